// Snapshots as JSON: the round trip, what a reader refuses, and the differences.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "FakeDesktop.h"
#include "model/DesktopDocument.h"
#include "facts/DesktopReading.h"

namespace orvane {
namespace {

WindowRecord Window(std::uint32_t handle, std::wstring caption, std::wstring cls,
                    std::vector<WindowRecord> children = {}) {
  WindowRecord w;
  w.handle = handle;
  w.exists = true;
  w.caption = std::move(caption);
  w.className = Fact<std::wstring>::Of(std::move(cls));
  w.id = Fact<std::int64_t>::Of(-1);
  w.style = Fact<std::uint32_t>::Of(0x94C00000u);
  w.exStyle = Fact<std::uint32_t>::Of(0x100);
  w.windowRect = Fact<ScreenRect>::Of({-8, -8, 1928, 1048});
  w.clientRect = Fact<ScreenRect>::Of({0, 23, 1920, 1040});
  w.processId = Fact<std::uint32_t>::Of(4711);
  w.threadId = Fact<std::uint32_t>::Of(4712);
  w.imagePath = Fact<std::wstring>::Of(L"C:\\Program Files\\Tool\\tool.exe");
  w.visible = Fact<bool>::Of(true);
  w.enabled = Fact<bool>::Of(true);
  w.responding = Fact<bool>::Of(true);
  w.children = std::move(children);
  return w;
}

DesktopDocument Sample() {
  DesktopDocument d;
  d.time = "2026-12-15T12:00:00Z";
  d.dpi = 144;
  d.windows = {Window(198244, L"Tool \u00e9\u65e5\U0001F600 \"quoted\"\n", L"ToolFrame",
                      {Window(198246, L"", L"Edit"), Window(198248, L"OK", L"Button")}),
               Window(4294967295u, L"Last", L"#32770")};
  // The edit's content, which its caption does not hold.
  d.windows[0].children[0].text = Fact<std::wstring>::Of(L"Hello\r\n\u65e5\u672c");
  return d;
}

void ExpectSame(const WindowRecord& a, const WindowRecord& b) {
  EXPECT_EQ(a.handle, b.handle);
  EXPECT_EQ(a.caption, b.caption);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.className, b.className);
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.style, b.style);
  EXPECT_EQ(a.exStyle, b.exStyle);
  EXPECT_EQ(a.windowRect, b.windowRect);
  EXPECT_EQ(a.clientRect, b.clientRect);
  EXPECT_EQ(a.processId, b.processId);
  EXPECT_EQ(a.threadId, b.threadId);
  EXPECT_EQ(a.imagePath, b.imagePath);
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.enabled, b.enabled);
  EXPECT_EQ(a.responding, b.responding);
  ASSERT_EQ(a.children.size(), b.children.size());
  for (std::size_t i = 0; i < a.children.size(); ++i)
    ExpectSame(a.children[i], b.children[i]);
}

TEST(DesktopDocumentTest, RoundTripKeepsEveryFieldAndTheText) {
  const DesktopDocument original = Sample();
  const std::string text = ToJson(original);
  // Exact UTF-8 in the file, escapes only where JSON needs them.
  EXPECT_NE(text.find("\"Tool \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80 \\\"quoted\\\"\\n\""), std::string::npos) << text;
  EXPECT_EQ(text.rfind("{\n  \"format\": \"orvane-snapshot\",\n  \"version\": 1,", 0), 0u) << text;
  const DesktopDocument back = FromJson(text);
  EXPECT_EQ(back.version, 1);
  EXPECT_EQ(back.time, original.time);
  EXPECT_EQ(back.dpi, 144u);
  ASSERT_EQ(back.windows.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    ExpectSame(back.windows[i], original.windows[i]);
}

// A window's members come in the documented order, whatever order the facts are listed in
// elsewhere; the status is written as text and read back to the same fact.
TEST(DesktopDocumentTest, AWindowsMembersAndStatusAsTheFormatHasThem) {
  const std::vector<std::string> order = {"handle",   "caption",    "class",      "id",        "style",
                                          "exStyle",  "windowRect", "clientRect", "processId", "image",
                                          "threadId", "visible",    "enabled",    "status",    "children"};
  struct Case {
    Fact<bool> responding;
    const char* status;
  } cases[] = {
      {Fact<bool>::Of(true), "responding"},
      {Fact<bool>::Of(false), "not responding"},
      {Fact<bool>::Refused(L"asked just now, no answer yet"), "unknown"},
  };
  for (const Case& c : cases) {
    DesktopDocument document = Sample();
    document.windows.resize(1);
    document.windows[0].children.clear();
    document.windows[0].responding = c.responding;
    const std::string text = ToJson(document);
    const auto window = nlohmann::ordered_json::parse(text)["windows"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : window.items())
      keys.push_back(key);
    EXPECT_EQ(keys, order);
    EXPECT_EQ(window["status"], c.status);
    EXPECT_EQ(FromJson(text).windows[0].responding.value, c.responding.value);
  }
}

TEST(DesktopDocumentTest, TextConversionReplacesWhatIsNotText) {
  EXPECT_EQ(FromUtf8("a\xC3\xA9" "b"), L"a\u00e9b");
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), L"\U0001F600");
  EXPECT_EQ(FromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");  // an overlong '/'
  EXPECT_EQ(FromUtf8("\xED\xA0\x80"), L"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_EQ(FromUtf8("x\xE6\x97"), L"x\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");  // a lone surrogate
}

TEST(DesktopDocumentTest, AReaderRefusesWhatIsNoSnapshotWithAReason) {
  const std::string good = ToJson(Sample());
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "not valid JSON"},
      {good.substr(0, good.size() / 2), "not valid JSON"},
      {"[1,2]", "no object at its top"},
      {R"({"format":"other","version":1,"windows":[]})", "\"format\""},
      {R"({"format":"orvane-snapshot","version":2,"windows":[]})", "version 2"},
      {R"({"format":"orvane-snapshot","version":"1","windows":[]})", "\"version\" is not an integer"},
      {R"({"format":"orvane-snapshot","version":1})", "\"windows\" is missing"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[7]})", "windows[0]: a window is not an object"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"caption":"x"}]})", "\"handle\" is missing"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":4294967296}]})", "out of range"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":-1}]})", "out of range"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":1,"children":[{"handle":2,"visible":1}]}]})",
       "windows[0].children[0]: \"visible\" is not true or false"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":1,"windowRect":{"left":0}}]})",
       "windows[0].windowRect: \"top\" is missing"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested too deeply"},
      // A handle names one window: a second copy is damage, whichever of the two a diff kept.
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":7},{"handle":8},{"handle":7}]})",
       "window 7 appears twice (windows[0] and windows[2])"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":7,"children":[{"handle":7}]}]})",
       "window 7 appears twice (windows[0] and windows[0].children[0])"},
      {R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":1,"children":[{"handle":4294967295}]},)"
       R"({"handle":2,"children":[{"handle":3},{"handle":4294967295}]}]})",
       "window 4294967295 appears twice (windows[0].children[0] and windows[1].children[1])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 120));
    try {
      FromJson(c.text);
      ADD_FAILURE() << "read as a snapshot";
    } catch (const SnapshotError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// The text follows the caption where it says more than the caption, and is left out where
// it is the caption or was not read: a text that could not be read is no empty text.
TEST(DesktopDocumentTest, TheTextIsKeptWhereItSaysMoreThanTheCaption) {
  DesktopDocument document = Sample();
  WindowRecord& frame = document.windows[0];
  frame.text = Fact<std::wstring>::Of(L"");
  frame.children[1].text = Fact<std::wstring>::Refused(L"no answer in 1 s");
  document.windows[1].text = Fact<std::wstring>::Of(L"Last");  // its caption
  const std::string text = ToJson(document);
  const nlohmann::ordered_json root = nlohmann::ordered_json::parse(text);
  const nlohmann::ordered_json& top = root["windows"][0];
  EXPECT_EQ(top["text"], "");
  EXPECT_EQ(top["children"][0]["text"], "Hello\r\n\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_FALSE(top["children"][1].contains("text"));
  EXPECT_FALSE(root["windows"][1].contains("text"));
  std::vector<std::string> keys;
  for (const auto& item : top["children"][0].items())
    keys.push_back(item.key());
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[1], "caption");
  EXPECT_EQ(keys[2], "text");

  const DesktopDocument back = FromJson(text);
  EXPECT_EQ(back.windows[0].text, Fact<std::wstring>::Of(L""));
  EXPECT_EQ(back.windows[0].children[0].text, document.windows[0].children[0].text);
  EXPECT_FALSE(back.windows[0].children[1].text.value);
  EXPECT_FALSE(back.windows[1].text.value);

  try {
    FromJson(R"({"format":"orvane-snapshot","version":1,"windows":[{"handle":2,"text":5}]})");
    ADD_FAILURE() << "read a text that is a number";
  } catch (const SnapshotError& e) {
    EXPECT_EQ(std::string(e.what()), "windows[0]: \"text\" is not a string");
  }
}

// A diff names the style bits that came and went, and compares the text, also where one
// of the two snapshots could not read it.
TEST(DesktopDocumentTest, DiffNamesStyleBitsAndComparesTheText) {
  const DesktopDocument before = Sample();
  DesktopDocument after = Sample();
  WindowRecord& frame = after.windows[0];
  frame.exStyle = Fact<std::uint32_t>::Of(0x00080100);  // layered
  frame.style = Fact<std::uint32_t>::Of(0x84C00000);    // hidden
  frame.children[0].text = Fact<std::wstring>::Of(L"Hello world");
  frame.children[1].text = Fact<std::wstring>::Of(L"Pressed");  // not read before
  after.windows[1].text = Fact<std::wstring>::Refused(L"no answer in 1 s");

  const DocumentDiff diff = DiffDocuments(before, after);
  ASSERT_EQ(diff.changed.size(), 3u);
  const std::string text = DiffText(diff);
  EXPECT_NE(text.find("    style: 0x94C00000 -> 0x84C00000 (-WS_VISIBLE)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    exStyle: 0x00000100 -> 0x00080100 (+WS_EX_LAYERED)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    text: \"Hello\\r\\n\xE6\x97\xA5\xE6\x9C\xAC\" -> \"Hello world\"\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("changed   OK(Button)[198248]\n    text: null -> \"Pressed\"\n"), std::string::npos) << text;
  // Neither snapshot read the last window's text: nothing changed there.
  EXPECT_EQ(text.find("Last(#32770)"), std::string::npos) << text;
}

TEST(DesktopDocumentTest, DiffListsCreatedDestroyedAndChangedFields) {
  const DesktopDocument before = Sample();
  DesktopDocument after = Sample();
  after.windows[0].caption = L"Renamed";
  after.windows[0].children.erase(after.windows[0].children.begin());     // the edit goes
  after.windows[0].children.push_back(Window(198250, L"New", L"Static"));  // a static comes
  after.windows[1].visible = Fact<bool>::Of(false);
  after.windows[1].windowRect.value->right += 10;
  // The button moves to the top level.
  after.windows.push_back(after.windows[0].children[0]);
  after.windows[0].children.erase(after.windows[0].children.begin());

  const DocumentDiff diff = DiffDocuments(before, after);
  ASSERT_EQ(diff.created.size(), 1u);
  EXPECT_EQ(diff.created[0]->handle, 198250u);
  ASSERT_EQ(diff.destroyed.size(), 1u);
  EXPECT_EQ(diff.destroyed[0]->handle, 198246u);
  ASSERT_EQ(diff.changed.size(), 3u);
  EXPECT_EQ(diff.changed[0].after->handle, 198244u);
  ASSERT_EQ(diff.changed[0].fields.size(), 1u);
  EXPECT_EQ(diff.changed[0].fields[0].field, "caption");
  EXPECT_EQ(diff.changed[0].fields[0].after, "\"Renamed\"");
  std::vector<std::string> fields;
  for (const FieldChange& f : diff.changed[1].fields) fields.push_back(f.field);
  EXPECT_EQ(diff.changed[1].after->handle, 4294967295u);
  EXPECT_EQ(fields, (std::vector<std::string>{"windowRect", "visible"}));
  EXPECT_EQ(diff.changed[2].after->handle, 198248u);
  ASSERT_EQ(diff.changed[2].fields.size(), 1u);
  EXPECT_EQ(diff.changed[2].fields[0].field, "parent");
  EXPECT_EQ(diff.changed[2].fields[0].before, "198244");
  EXPECT_EQ(diff.changed[2].fields[0].after, "0");

  const std::string text = DiffText(diff);
  EXPECT_NE(text.find("created   New(Static)[198250]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("destroyed (Edit)[198246]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    caption: \"Tool"), std::string::npos) << text;
  EXPECT_TRUE(DiffDocuments(before, before).Empty());
}

// Facts read from the fake desktop; `onRead` runs first, as if the desktop changed just then.
struct FakeFacts : WindowFacts {
  testing::FakeDesktop& desktop;
  std::function<void(WindowHandle)> onRead;
  explicit FakeFacts(testing::FakeDesktop& d) : desktop(d) {}
  WindowRecord Read(WindowHandle window) override {
    if (onRead) onRead(window);
    WindowRecord sheet;
    sheet.handle = window;
    sheet.exists = desktop.Exists(window);
    if (sheet.exists) {
      sheet.caption = desktop[window].text;
      sheet.parent = desktop[window].parent;
    }
    return sheet;
  }
  std::optional<std::uint32_t> Style(WindowHandle, StyleKind) override { return std::nullopt; }
};

// Windows re-parented while the desktop is read are met twice, under the parent they
// left and the one they joined; the snapshot lists each once, so its own reader takes it.
TEST(DesktopDocumentTest, AWindowMovedDuringTheReadIsListedOnce) {
  testing::FakeDesktop desktop;
  const WindowHandle a = desktop.Add(L"A", L"Frame");
  const WindowHandle x = desktop.Add(L"X", L"Panel", a);
  const WindowHandle y = desktop.Add(L"Y", L"Button", x);
  const WindowHandle b = desktop.Add(L"B", L"Frame");
  const WindowHandle c = desktop.Add(L"C", L"Frame");
  FakeFacts facts(desktop);
  facts.onRead = [&](WindowHandle window) {
    if (window != b || desktop[x].parent == b) return;
    desktop.SetParent(x, b);  // read under A already: met again under B
    desktop.SetParent(c, b);  // still to come as a top-level window
  };
  DesktopDocument document;
  document.windows = ReadWindows(desktop, facts, {});
  std::map<std::uint32_t, int> count;
  std::function<void(const std::vector<WindowRecord>&)> tally = [&](const std::vector<WindowRecord>& ws) {
    for (const WindowRecord& w : ws) {
      ++count[static_cast<std::uint32_t>(w.handle)];
      tally(w.children);
    }
  };
  tally(document.windows);
  for (const WindowHandle h : {a, x, y, b, c})
    EXPECT_EQ(count[static_cast<std::uint32_t>(h)], 1) << h;
  EXPECT_EQ(count.size(), 5u);
  EXPECT_NO_THROW(FromJson(ToJson(document)));
}

}  // namespace
}  // namespace orvane
