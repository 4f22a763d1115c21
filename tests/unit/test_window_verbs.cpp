#include <gtest/gtest.h>

#include <algorithm>

#include "FakeDesktop.h"
#include "commands/StyleSwitch.h"
#include "commands/WindowVerbs.h"

namespace orvane {
namespace {

using testing::FakeDesktop;

std::string Call(const char* name, WindowHandle h) { return std::string(name) + "(" + std::to_string(h) + ")"; }

// Every verb on a live window makes its calls after one check; on a gone one, the check only.
TEST(Execute, EachVerbChecksTheWindowOnceThenMakesItsCallsAndAGoneWindowGetsNone) {
  struct Case {
    Verb verb;
    VerbArgs args;
    std::vector<const char*> calls;  // after IsWindow, on a live window
    std::function<bool(FakeDesktop::Window&)> took;
  } cases[] = {
      {Verb::Show, {}, {"ShowWindow(SW_SHOW)"}, [](auto& w) { return w.visible; }},
      {Verb::Hide, {}, {"ShowWindow(SW_HIDE)"}, [](auto& w) { return !w.visible; }},
      {Verb::Enable, {}, {"EnableWindow(TRUE)"}, [](auto& w) { return w.enabled; }},
      {Verb::Disable, {}, {"EnableWindow(FALSE)"}, [](auto& w) { return !w.enabled; }},
      {Verb::SetCaption,
       CaptionArgs(L"New \u65e5"),
       {"SetWindowText"},
       [](auto& w) { return w.text == L"New \u65e5"; }},
      {Verb::SetAlpha,
       AlphaArgs(80),
       {"GetExStyle", "SetExStyle", "SetLayeredAlpha"},
       [](auto& w) {
         return w.alpha == std::optional<std::uint8_t>(80) && (w.exStyle & 0x80000) && (w.exStyle & 0x8);
       }},
      {Verb::SetAlpha,
       AlphaArgs(255),
       {"GetExStyle", "SetExStyle", "SetLayeredAlpha"},
       [](auto& w) { return w.exStyle == 0x8; }},  // opaque: out of layered mode, other bits kept
      {Verb::SetAlpha,
       AlphaArgs(400),
       {"GetExStyle", "SetExStyle", "SetLayeredAlpha"},
       [](auto& w) {
         return w.alpha == std::optional<std::uint8_t>(255);  // clamped, not wrapped
       }},
      {Verb::MakeTopmost, {}, {"SetZOrder"}, [](auto& w) { return w.zOrder == ZOrder::Topmost; }},
      {Verb::EndTopmost, {}, {"SetZOrder"}, [](auto& w) { return w.zOrder == ZOrder::NotTopmost; }},
      {Verb::SetStyle,
       StyleArgs(StyleKind::Style, 0x10CF0000),
       {"SetStyle(GWL_STYLE)"},
       [](auto& w) { return w.style == 0x10CF0000; }},
      {Verb::SetStyle,
       StyleArgs(StyleKind::ExStyle, 0x100),
       {"SetStyle(GWL_EXSTYLE)"},
       [](auto& w) { return w.exStyle == 0x100; }},
  };
  int i = 0;
  for (const Case& c : cases) {
    FakeDesktop desktop;
    const WindowHandle live = desktop.Add(L"Old", L"F");
    desktop[live].exStyle = 0x8 | 0x80000;  // WS_EX_TOPMOST | WS_EX_LAYERED
    desktop[live].visible = c.verb != Verb::Show;
    desktop[live].enabled = c.verb != Verb::Enable;
    EXPECT_EQ(Execute(desktop, c.verb, live, c.args), VerbResult::Done) << i;
    std::vector<std::string> expected{Call("IsWindow", live)};
    for (const char* name : c.calls)
      expected.push_back(Call(name, live));
    EXPECT_EQ(desktop.calls, expected) << i;
    EXPECT_TRUE(c.took(desktop[live])) << i;

    const WindowHandle gone = desktop.Add(L"Gone", L"F");
    desktop.Destroy(gone);
    desktop.calls.clear();
    EXPECT_EQ(Execute(desktop, c.verb, gone, c.args), VerbResult::Gone) << i;
    EXPECT_EQ(desktop.calls, std::vector<std::string>{Call("IsWindow", gone)}) << i;
    desktop.calls.clear();
    EXPECT_EQ(Execute(desktop, c.verb, 0, c.args), VerbResult::Gone) << i;
    EXPECT_TRUE(desktop.calls.empty()) << i;
    ++i;
  }
}

TEST(Execute, AWindowThatDoesNotAnswerIsSaidSoAndTheAlphaIsNotAskedAfterItsStyle) {
  const Verb verbs[] = {Verb::Enable, Verb::SetCaption, Verb::SetAlpha, Verb::MakeTopmost, Verb::SetStyle};
  for (Verb verb : verbs) {
    FakeDesktop desktop;
    const WindowHandle hung = desktop.Add(L"Hung", L"F");
    desktop.unanswering.insert(hung);
    EXPECT_EQ(Execute(desktop, verb, hung, AlphaArgs(10)), VerbResult::NotAnswered) << static_cast<int>(verb);
    EXPECT_EQ(std::count(desktop.calls.begin(), desktop.calls.end(), Call("SetLayeredAlpha", hung)), 0);
  }
}

TEST(Execute, ACaptionWaitsAsLongAsItsCallerSays) {
  FakeDesktop desktop;
  const WindowHandle h = desktop.Add(L"W", L"F");
  Execute(desktop, Verb::SetCaption, h, CaptionArgs(L"x"));
  EXPECT_EQ(desktop.lastTextTimeoutMs, kAnswerTimeoutMs);
  Execute(desktop, Verb::SetCaption, h, CaptionArgs(L"y", 100));
  EXPECT_EQ(desktop.lastTextTimeoutMs, 100u);
}

TEST(Execute, WithoutTheLayeredFunctionTheAlphaAsksNothingEvenOfAGoneWindow) {
  FakeDesktop desktop;
  desktop.hasLayeredFunctions = false;
  const WindowHandle h = desktop.Add(L"W", L"F");
  EXPECT_EQ(Execute(desktop, Verb::SetAlpha, h, AlphaArgs(10)), VerbResult::Unsupported);
  EXPECT_EQ(Execute(desktop, Verb::SetAlpha, h + 4, AlphaArgs(10)), VerbResult::Unsupported);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(Execute(desktop, Verb::Show, h), VerbResult::Done);  // the other verbs still act
}

// The style words as the Properties window reads them.
struct DesktopFacts : WindowFacts {
  explicit DesktopFacts(FakeDesktop& d) : desktop(d) {}
  WindowRecord Read(WindowHandle) override { return {}; }
  std::optional<std::uint32_t> Style(WindowHandle window, StyleKind kind) override {
    if (!desktop.Exists(window)) return std::nullopt;
    return kind == StyleKind::Style ? desktop[window].style : desktop[window].exStyle;
  }
  FakeDesktop& desktop;
};

const StyleBit& BitNamed(StyleKind kind, std::wstring_view name) {
  const auto bits = kind == StyleKind::Style ? WindowStyleBits() : ExtendedStyleBits();
  return *std::find_if(bits.begin(), bits.end(), [&](const StyleBit& b) { return b.name == name; });
}

TEST(SwitchStyleBit, StateBitsGoThroughTheirVerbsAndOtherBitsRewriteTheirWord) {
  struct Case {
    StyleKind kind;
    std::wstring_view bit;
    bool on;
    const char* call;
    std::function<bool(FakeDesktop::Window&)> took;
  } cases[] = {
      {StyleKind::Style, L"WS_VISIBLE", false, "ShowWindow(SW_HIDE)", [](auto& w) { return !w.visible; }},
      {StyleKind::Style, L"WS_VISIBLE", true, "ShowWindow(SW_SHOW)", [](auto& w) { return w.visible; }},
      {StyleKind::Style, L"WS_DISABLED", true, "EnableWindow(FALSE)", [](auto& w) { return !w.enabled; }},
      {StyleKind::Style, L"WS_DISABLED", false, "EnableWindow(TRUE)", [](auto& w) { return w.enabled; }},
      {StyleKind::ExStyle, L"WS_EX_TOPMOST", true, "SetZOrder", [](auto& w) { return w.zOrder == ZOrder::Topmost; }},
      {StyleKind::ExStyle, L"WS_EX_TOPMOST", false, "SetZOrder",
       [](auto& w) { return w.zOrder == ZOrder::NotTopmost; }},
      {StyleKind::Style, L"WS_CAPTION", false, "SetStyle(GWL_STYLE)",
       [](auto& w) { return w.style == 0x10000000; }},  // the rest of the word kept
      {StyleKind::ExStyle, L"WS_EX_ACCEPTFILES", true, "SetStyle(GWL_EXSTYLE)",
       [](auto& w) { return w.exStyle == (0x100u | 0x10u); }},
  };
  for (const Case& c : cases) {
    FakeDesktop desktop;
    DesktopFacts facts(desktop);
    const WindowHandle h = desktop.Add(L"W", L"F");
    desktop[h].style = 0x10C00000;  // WS_VISIBLE | WS_CAPTION
    desktop[h].exStyle = 0x100;     // WS_EX_WINDOWEDGE
    desktop[h].visible = !c.on;
    desktop[h].enabled = c.on;
    const StyleBit& bit = BitNamed(c.kind, c.bit);
    EXPECT_EQ(SwitchStyleBit(desktop, facts, h, c.kind, bit, c.on), VerbResult::Done) << c.call;
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{Call("IsWindow", h), Call(c.call, h)}));
    EXPECT_TRUE(c.took(desktop[h])) << c.call;

    desktop.Destroy(h);
    desktop.calls.clear();
    EXPECT_EQ(SwitchStyleBit(desktop, facts, h, c.kind, bit, c.on), VerbResult::Gone) << c.call;
    EXPECT_TRUE(std::none_of(desktop.calls.begin(), desktop.calls.end(), [](const std::string& call) {
      return call.rfind("Is", 0) != 0;
    })) << c.call;
  }
}

}  // namespace
}  // namespace orvane
