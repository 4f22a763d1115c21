// The Properties window below its controls: which call a switched bit makes, which switch
// is refused for Orvane's own windows, what the rows then say, the finder's pick, and what
// a row names or copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "FakeDesktop.h"
#include "properties/PropertiesSheet.h"

namespace orvane {
namespace {

using testing::FakeDesktop;

constexpr std::uint32_t kVisible = 0x10000000, kDisabled = 0x08000000, kTopmost = 0x8;

// The facts of the fake desktop's windows: the style word follows the window's state.
class FakeFacts : public WindowFacts {
 public:
  explicit FakeFacts(FakeDesktop& desktop) : desktop_(desktop) {}
  std::map<WindowHandle, WindowHandle> parents;

  WindowRecord Read(WindowHandle window) override {
    WindowRecord record;
    record.handle = window;
    record.exists = desktop_.Exists(window);
    if (!record.exists) return record;
    record.caption = desktop_[window].text;
    record.className = Fact<std::wstring>::Of(desktop_[window].className);
    record.parent = parents[window];
    record.style = Fact<std::uint32_t>::Of(*Style(window, StyleKind::Style));
    record.exStyle = Fact<std::uint32_t>::Of(*Style(window, StyleKind::ExStyle));
    return record;
  }
  std::optional<std::uint32_t> Style(WindowHandle window, StyleKind kind) override {
    if (!desktop_.Exists(window)) return std::nullopt;
    if (kind == StyleKind::ExStyle)
      return desktop_[window].exStyle | (desktop_[window].zOrder == ZOrder::Topmost ? kTopmost : 0);
    return (desktop_[window].style & ~(kVisible | kDisabled)) | (desktop_[window].visible ? kVisible : 0) |
           (desktop_[window].enabled ? 0 : kDisabled);
  }

 private:
  FakeDesktop& desktop_;
};

class PropertiesSheetTest : public ::testing::Test {
 protected:
  FakeDesktop desktop;
  FakeFacts facts{desktop};
  PropertiesSheet sheet{facts, desktop};
  WindowHandle frame = desktop.Add(L"Editor", L"Frame");
  WindowHandle button = desktop.Add(L"Go", L"Button", frame);

  void SetUp() override {
    desktop[frame].style = 0x00C00000;  // WS_CAPTION
    facts.parents[button] = frame;
  }
  int RowIndex(const std::wstring& name) {
    const auto& rows = sheet.Rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.name == name; });
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
  }
  const PropertyRow& Row(const std::wstring& name) {
    const int index = RowIndex(name);
    if (index < 0) throw std::runtime_error("no row");
    return sheet.Rows()[static_cast<std::size_t>(index)];
  }
  // Switches the bit of a row as a click on its check box does, then reads again.
  bool Switch(const std::wstring& rowName, bool on) {
    const PropertyRow row = Row(rowName);
    const bool called = sheet.SwitchBit(*row.bit, row.kind, on);
    sheet.Read();
    return called;
  }
};

TEST_F(PropertiesSheetTest, EachBitIsSwitchedByItsOwnCallAndTheRowShowsTheResult) {
  struct Case {
    const wchar_t* row;
    bool on;
    std::string desktopCall;  // what the window system is asked
    std::uint32_t styleAfter;   // the style word the window then has
  };
  const std::string h = "(" + std::to_string(frame) + ")";
  const Case cases[] = {
      {L"  WS_VISIBLE", false, "ShowWindow(SW_HIDE)" + h, 0x00C00000},
      {L"  WS_DISABLED", true, "EnableWindow(FALSE)" + h, 0x00C00000 | kVisible | kDisabled},
      {L"  WS_EX_TOPMOST", true, "SetZOrder" + h, 0x00C00000 | kVisible},
      // Written with the rest of the style as it is (visible).
      {L"  WS_CAPTION", false, "SetStyle(GWL_STYLE)" + h, kVisible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row, c.row + std::wcslen(c.row)));
    desktop[frame].visible = desktop[frame].enabled = true;
    desktop[frame].exStyle = 0;
    desktop[frame].style = 0x00C00000;
    desktop[frame].zOrder.reset();
    sheet.Show(frame);
    sheet.Read();
    desktop.calls.clear();
    EXPECT_TRUE(Switch(c.row, c.on));
    EXPECT_NE(std::find(desktop.calls.begin(), desktop.calls.end(), c.desktopCall), desktop.calls.end());
    EXPECT_EQ(facts.Style(frame, StyleKind::Style), c.styleAfter);
    EXPECT_EQ(Row(c.row).on, c.on);
    EXPECT_EQ(Row(c.row).note, L"");
  }
}

TEST_F(PropertiesSheetTest, SwitchesThatTakeOrvanesOwnWindowAwayAreRefusedOthersAreMade) {
  desktop.ownWindows = {frame};
  sheet.Show(frame);
  sheet.Read();
  desktop.calls.clear();
  EXPECT_FALSE(Switch(L"  WS_VISIBLE", false));
  EXPECT_FALSE(Switch(L"  WS_DISABLED", true));
  EXPECT_TRUE(std::none_of(desktop.calls.begin(), desktop.calls.end(), [](const std::string& c) {
    return c.starts_with("ShowWindow") || c.starts_with("EnableWindow");
  }));
  EXPECT_TRUE(desktop.IsWindowVisible(frame));
  EXPECT_TRUE(desktop.IsWindowEnabled(frame));
  EXPECT_EQ(Row(L"  WS_VISIBLE").note, kNoteOwnWindow);
  EXPECT_EQ(Row(L"  WS_DISABLED").note, kNoteOwnWindow);
  // Giving it back, or a bit that takes nothing, is made as for any window.
  EXPECT_TRUE(Switch(L"  WS_EX_TOPMOST", true));
  EXPECT_EQ(Row(L"  WS_EX_TOPMOST").on, true);
  // Another program's window: the same switch is made.
  sheet.Show(button);
  sheet.Read();
  EXPECT_TRUE(Switch(L"  WS_VISIBLE", false));
  EXPECT_FALSE(desktop[button].visible);
}

// The text comes from a worker: "reading..." until the shown window's arrives, the last
// one kept while it is read again, and one of a window no longer shown dropped.
TEST_F(PropertiesSheetTest, TheTextIsReadingUntilTheShownWindowsComes) {
  sheet.Show(button);
  sheet.Read();
  EXPECT_EQ(Row(L"Text").value, kTextReading);
  EXPECT_FALSE(sheet.TextRead(frame, Fact<std::wstring>::Of(L"Frame text")));
  EXPECT_TRUE(sheet.TextRead(button, Fact<std::wstring>::Of(L"Hello")));
  sheet.Read();
  EXPECT_EQ(Row(L"Text").value, L"Hello");
  sheet.Read();  // a refresh keeps it while the worker reads it again
  EXPECT_EQ(Row(L"Text").value, L"Hello");
  EXPECT_TRUE(sheet.TextRead(button, Fact<std::wstring>::Refused(kTextNoAnswer)));
  sheet.Read();
  EXPECT_EQ(Row(L"Text").value, std::wstring(kUnavailablePrefix) + kTextNoAnswer);

  sheet.Show(frame);
  sheet.Read();
  EXPECT_EQ(Row(L"Text").value, kTextReading);
  sheet.Show(button);  // back again: its text is read anew
  sheet.Read();
  EXPECT_EQ(Row(L"Text").value, kTextReading);
}

TEST_F(PropertiesSheetTest, ANoteStaysWithItsWindowUntilAnotherIsShown) {
  desktop.unanswering = {button};
  sheet.Show(button);
  sheet.Read();
  EXPECT_TRUE(Switch(L"  WS_VISIBLE", false));
  EXPECT_EQ(Row(L"  WS_VISIBLE").note, kNoteNotAnswered);
  sheet.Show(button);  // the same window again: the note stays
  sheet.Read();
  EXPECT_EQ(Row(L"  WS_VISIBLE").note, kNoteNotAnswered);
  sheet.Show(frame);
  sheet.Show(button);
  sheet.Read();
  EXPECT_EQ(Row(L"  WS_VISIBLE").note, L"");
}

TEST_F(PropertiesSheetTest, NoWindowShownSwitchesNothing) {
  sheet.Show(button);
  sheet.Read();
  const PropertyRow row = Row(L"  WS_VISIBLE");
  sheet.Show(0);
  desktop.calls.clear();
  EXPECT_FALSE(sheet.SwitchBit(*row.bit, row.kind, false));
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_TRUE(desktop[button].visible);
}

TEST_F(PropertiesSheetTest, TheFinderShowsWhatItPassesOverAndPicksOrGoesBack) {
  sheet.Show(frame);
  sheet.StartFinding();
  EXPECT_TRUE(sheet.FinderOver(button));
  EXPECT_EQ(sheet.Window(), button);
  EXPECT_FALSE(sheet.FinderOver(button));  // still over it: nothing to read again
  EXPECT_EQ(sheet.EndFinding(false), 0u);  // cancelled
  EXPECT_EQ(sheet.Window(), frame);

  sheet.StartFinding();
  EXPECT_EQ(sheet.EndFinding(true), 0u);  // let go before reaching any window
  EXPECT_EQ(sheet.Window(), frame);

  sheet.StartFinding();
  sheet.FinderOver(button);
  EXPECT_EQ(sheet.EndFinding(true), button);
}

TEST_F(PropertiesSheetTest, RowsNameWindowsAndCopyTheirValues) {
  sheet.Show(button);
  sheet.Read();
  const int parent = RowIndex(L"Parent");
  const int caption = RowIndex(L"Caption");
  ASSERT_GE(parent, 0);
  ASSERT_GE(caption, 0);
  EXPECT_EQ(sheet.LinkAt(parent), frame);
  EXPECT_EQ(sheet.LinkAt(caption), 0u);
  EXPECT_EQ(sheet.LinkAt(-1), 0u);
  EXPECT_EQ(sheet.LinkAt(static_cast<int>(sheet.Rows().size())), 0u);

  const std::wstring parentValue = sheet.Rows()[static_cast<std::size_t>(parent)].value;
  const std::wstring captionValue = sheet.Rows()[static_cast<std::size_t>(caption)].value;
  EXPECT_EQ(sheet.ValuesOf({caption}), captionValue);
  EXPECT_EQ(sheet.ValuesOf({parent, caption}), parentValue + L"\r\n" + captionValue);
  EXPECT_EQ(sheet.ValuesOf({-1, 100000, caption}), captionValue);  // rows gone with a new read
  EXPECT_EQ(sheet.Title(L"Properties"), L"Properties - " + sheet.Rows().front().value);
  sheet.Show(0);
  EXPECT_EQ(sheet.Title(L"Properties"), L"Properties");
}

TEST_F(PropertiesSheetTest, ThePinAndTheAlphaFollowTheCaption) {
  struct Case {
    std::optional<std::wstring> pin;
    std::uint32_t exStyle;
    std::optional<std::uint8_t> alpha;
    std::wstring pinRow, alphaRow;
  };
  const Case cases[] = {
      {std::nullopt, 0, std::nullopt, L"none", L"255 (not layered)"},
      {L"Held", 0x00080000, 128, L"\"Held\", set again every 10 ms", L"128 of 255 (50%)"},
      {L"", 0x00080000, 0, L"\"\", set again every 10 ms", L"0 of 255 (0%)"},
      {std::nullopt, 0x00080000, std::nullopt, L"none", L"unavailable: layered, but its alpha cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    sheet.pinnedCaption = [&](WindowHandle window) { return window == frame ? c.pin : std::nullopt; };
    desktop[frame].exStyle = c.exStyle;
    desktop[frame].alpha = c.alpha;
    sheet.Show(frame);
    sheet.Read();
    const int text = RowIndex(L"Text");
    ASSERT_EQ(text, RowIndex(L"Caption") + 1);
    EXPECT_EQ(RowIndex(L"Caption pin"), text + 1);
    EXPECT_EQ(RowIndex(L"Alpha"), text + 2);
    EXPECT_EQ(Row(L"Caption pin").value, c.pinRow);
    EXPECT_EQ(Row(L"Alpha").value, c.alphaRow);
  }
  sheet.Show(0);
  sheet.Read();
  EXPECT_EQ(RowIndex(L"Alpha"), -1);  // no window: no state of it
}

TEST_F(PropertiesSheetTest, ACopiedRowKeepsItsNote) {
  desktop.unanswering = {button};
  sheet.Show(button);
  sheet.Read();
  Switch(L"  WS_VISIBLE", false);
  EXPECT_EQ(sheet.ValuesOf({RowIndex(L"  WS_VISIBLE")}), L"on [" + std::wstring(kNoteNotAnswered) + L"]");
  EXPECT_EQ(sheet.ValuesOf({RowIndex(L"Caption")}), L"Go");  // no note: the value alone
}

}  // namespace
}  // namespace orvane
