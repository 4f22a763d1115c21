// Locators: how they are written and read, and which windows of a desktop they name.
#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "export/Locator.h"

namespace orvane {
namespace {

using testing::FakeDesktop;

LocatorStep Step(std::wstring className, std::optional<std::wstring> caption = std::nullopt,
                 std::optional<std::int64_t> id = std::nullopt, std::optional<std::uint32_t> index = std::nullopt) {
  return {std::move(className), std::move(caption), id, index};
}

TEST(LocatorTest, WrittenTextReadsBackAsTheSameLocator) {
  struct Case {
    Locator locator;
    const wchar_t* text;
  } cases[] = {
      {{L"notepad.exe", {Step(L"Notepad", L"Untitled - Notepad"), Step(L"Edit", std::nullopt, 15)}},
       L"notepad.exe/Notepad[\"Untitled - Notepad\"]/Edit[id=15]"},
      {{L"winecfg.exe", {Step(L"#32770"), Step(L"SysTabControl32", std::nullopt, 1), Step(L"#32770", {}, {}, 2)}},
       L"winecfg.exe/#32770/SysTabControl32[id=1]/#32770[2]"},
      // Names with characters of the grammar, or spaces, go in quotes.
      {{L"my tool.exe", {Step(L"OrvaneTest]Brackets["), Step(L"a/b", std::nullopt, -1)}},
       L"\"my tool.exe\"/\"OrvaneTest]Brackets[\"/\"a/b\"[id=-1]"},
      // Every part at once, in its fixed order.
      {{L"x.exe", {Step(L"Main", L"one", 4, 3)}}, L"x.exe/Main[\"one\"][id=4][3]"},
      // Quotes, backslashes, line breaks and other control characters are escaped;
      // other characters stay as they are.
      {{L"x.exe", {Step(L"Main", L"say \"hi\" \\ [1]/(2)\n\r\t\x01\x7F end")}},
       L"x.exe/Main[\"say \\\"hi\\\" \\\\ [1]/(2)\\n\\r\\t\\x01\\x7F end\"]"},
      {{L"\u65e5\u672c.exe", {Step(L"OrvaneTest\u00dcnicode", L"\u65e5\u672c\u8a9e \u00e9\u00df")}},
       L"\u65e5\u672c.exe/OrvaneTest\u00dcnicode[\"\u65e5\u672c\u8a9e \u00e9\u00df\"]"},
      {{L"x.exe", {Step(L"Main", L"")}}, L"x.exe/Main[\"\"]"},  // an empty caption is still one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(LocatorText(c.locator), c.text);
    const ParsedLocator parsed = ParseLocator(c.text);
    ASSERT_TRUE(parsed.locator) << ::testing::PrintToString(parsed.error);
    EXPECT_EQ(*parsed.locator, c.locator);
  }
  // Spaces around the whole text are no part of it; a quoted name needs no quotes.
  const ParsedLocator typed = ParseLocator(L"  \"notepad.exe\"/Notepad/\"Edit\"[2] ");
  ASSERT_TRUE(typed.locator);
  EXPECT_EQ(*typed.locator, (Locator{L"notepad.exe", {Step(L"Notepad"), Step(L"Edit", {}, {}, 2)}}));
}

TEST(LocatorTest, TextThatIsNoLocatorGivesAReasonAndNoLocator) {
  const wchar_t* unreadable[] = {
      L"",
      L"notepad.exe",   // no window
      L"notepad.exe/",  // a step without a class
      L"notepad.exe//Edit",
      L"/Notepad",          // no program
      L"\"\"/Notepad",      // an empty one
      L"my tool.exe/Main",  // a space outside quotes
      L"notepad.exe/Notepad]",
      L"notepad.exe/Notepad[",
      L"notepad.exe/Edit[0]",  // indexes count from 1
      L"notepad.exe/Edit[-2]",
      L"notepad.exe/Edit[99999999999]",
      L"notepad.exe/Edit[id=]",
      L"notepad.exe/Edit[id=0x1F]",
      L"notepad.exe/Edit[id=1][id=2]",
      L"notepad.exe/Edit[1][2]",
      L"notepad.exe/Edit[\"a\"][\"b\"]",
      L"notepad.exe/Edit[\"open",
      L"notepad.exe/Edit[\"closed\"",
      L"notepad.exe/Edit[\"\\q\"]",  // no such escape
      L"notepad.exe/Edit[\"\\x4\"]",
      L"notepad.exe/Edit[\"\\",
      L"notepad.exe/Edit[caption]",
      L"notepad.exe/\"Edit\"x",
  };
  for (const wchar_t* text : unreadable) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(text)));
    ParsedLocator parsed;
    EXPECT_NO_THROW(parsed = ParseLocator(text));
    EXPECT_FALSE(parsed.locator);
    EXPECT_FALSE(parsed.error.empty());
  }
  // The reason says where.
  const std::wstring reason = ParseLocator(L"notepad.exe/Edit[0]").error;
  EXPECT_NE(reason.find(L"at character 18"), std::wstring::npos) << ::testing::PrintToString(reason);
}

TEST(LocatorTest, OnlyTextStartingWithAProgramFileLooksLikeALocator) {
  struct Case {
    const wchar_t* text;
    bool locator;
  } cases[] = {
      {L"notepad.exe/Notepad", true},
      {L"\"my tool.EXE\"/Main[\"x\"]", true},
      {L"app.scr/Main", true},
      {L"notepad", false},
      {L"notepad.exe", false},
      {L"class:Edit", false},
      {L"caption:\"a/b\"", false},
      {L"a/b", false},            // a word with a slash, no program file
      {L"notepad./Main", false},  // no extension
      {L"0x3066C", false},
      {L"notepad.exe/Edit[", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(LooksLikeLocator(c.text), c.locator);
  }
}

// Two main windows of one program told apart by caption, one of another program, a tool
// window and two windows alike in everything.
class LocatorDesktop : public ::testing::Test {
 protected:
  struct Main {
    WindowHandle top, edit, one, two, firstStatic, secondStatic, panel, deep;
  };
  Main AddMain(const wchar_t* program, const wchar_t* caption) {
    Main m;
    m.top = Add(program, caption, L"Main", 0, 0);
    m.edit = Add(program, L"", L"Edit", m.top, 15);
    m.one = Add(program, L"One", L"Button", m.top, 0);
    m.two = Add(program, L"Two", L"Button", m.top, 0);
    m.firstStatic = Add(program, L"", L"Static", m.top, 40);  // the same id twice
    m.secondStatic = Add(program, L"", L"Static", m.top, 40);
    m.panel = Add(program, L"", L"Panel", m.top, 0);
    m.deep = Add(program, L"Deep", L"Button", m.panel, 7);
    return m;
  }
  WindowHandle Add(const wchar_t* program, const wchar_t* caption, const wchar_t* className, WindowHandle parent,
                   std::int64_t id) {
    const WindowHandle h = desktop.Add(caption, className, parent);
    desktop[h].program = program;
    desktop[h].id = id;
    return h;
  }
  std::wstring Locate(WindowHandle window) {
    const LocatedWindow located = LocateWindow(desktop, window);
    EXPECT_FALSE(located.gone);
    EXPECT_TRUE(located.error.empty()) << ::testing::PrintToString(located.error);
    return located.locator ? LocatorText(*located.locator) : L"";
  }
  std::vector<WindowHandle> Resolve(const wchar_t* text) {
    const ParsedLocator parsed = ParseLocator(text);
    EXPECT_TRUE(parsed.locator) << ::testing::PrintToString(parsed.error);
    return parsed.locator ? ResolveLocator(desktop, *parsed.locator) : std::vector<WindowHandle>{};
  }

  FakeDesktop desktop;
  Main first = AddMain(L"app.exe", L"First");
  Main second = AddMain(L"app.exe", L"Second");
  Main other = AddMain(L"other.exe", L"First");
  WindowHandle tool = Add(L"app.exe", L"Tools", L"Tool", 0, 0);
  WindowHandle sameA = Add(L"app.exe", L"Same", L"Twin", 0, 0);
  WindowHandle sameB = Add(L"app.exe", L"Same", L"Twin", 0, 0);
};

TEST_F(LocatorDesktop, EachWindowGetsTheLocatorThatNamesItAlone) {
  struct Case {
    WindowHandle window;
    const wchar_t* text;
  } cases[] = {
      {first.edit, L"app.exe/Main[\"First\"]/Edit[id=15]"},  // a unique id
      {first.one, L"app.exe/Main[\"First\"]/Button[1]"},     // no id: the place among its class
      {first.two, L"app.exe/Main[\"First\"]/Button[2]"},
      {first.secondStatic, L"app.exe/Main[\"First\"]/Static[2]"},  // a shared id: the place too
      {first.panel, L"app.exe/Main[\"First\"]/Panel"},             // alone of its class
      {first.deep, L"app.exe/Main[\"First\"]/Panel/Button[id=7]"},
      {second.two, L"app.exe/Main[\"Second\"]/Button[2]"},
      {other.two, L"other.exe/Main/Button[2]"},  // the only Main of its program: no caption
      {tool, L"app.exe/Tool"},
      {sameA, L"app.exe/Twin[\"Same\"][1]"},  // alike in everything: their order now
      {sameB, L"app.exe/Twin[\"Same\"][2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(Locate(c.window), c.text);
    EXPECT_EQ(Resolve(c.text), std::vector<WindowHandle>{c.window});
  }
}

TEST_F(LocatorDesktop, ALocatorFindsTheSameControlAfterItsProgramStartsAgain) {
  const std::wstring text = Locate(first.two);
  const std::wstring deepText = Locate(first.deep);
  for (WindowHandle top : {first.top, second.top})
    desktop.Destroy(top);
  const Main again = AddMain(L"app.exe", L"First");  // new handles, the same windows
  AddMain(L"app.exe", L"Second");
  EXPECT_EQ(Resolve(text.c_str()), std::vector<WindowHandle>{again.two});
  EXPECT_EQ(Resolve(deepText.c_str()), std::vector<WindowHandle>{again.deep});
}

TEST_F(LocatorDesktop, ALooserLocatorFindsEveryWindowItNames) {
  using Handles = std::vector<WindowHandle>;
  EXPECT_EQ(Resolve(L"app.exe/Main/Button"), (Handles{first.one, first.two, second.one, second.two}));
  EXPECT_EQ(Resolve(L"app.exe/Main/Button[2]"), (Handles{first.two, second.two}));  // the place under each parent
  EXPECT_EQ(Resolve(L"APP.EXE/main/EDIT"), (Handles{first.edit, second.edit}));     // names with case ignored
  EXPECT_EQ(Resolve(L"app.exe/Main/Button[\"Two\"]"), (Handles{first.two, second.two}));
  EXPECT_EQ(Resolve(L"app.exe/Main[\"first\"]"), Handles{});  // captions are exact
  EXPECT_EQ(Resolve(L"app.exe/Main/Button[3]"), Handles{});
  EXPECT_EQ(Resolve(L"app.exe/Main/Static[id=40][2]"), (Handles{first.secondStatic, second.secondStatic}));
  EXPECT_EQ(Resolve(L"app.exe/Main/Panel/Button/Button"), Handles{});
  EXPECT_EQ(Resolve(L"notepad.exe/Main"), Handles{});
}

TEST_F(LocatorDesktop, AGoneWindowOrAnUnknownProgramGivesNoLocator) {
  desktop.Destroy(first.two);
  const LocatedWindow gone = LocateWindow(desktop, first.two);
  EXPECT_TRUE(gone.gone);
  EXPECT_FALSE(gone.locator);
  EXPECT_TRUE(LocateWindow(desktop, 0).gone);

  desktop[tool].program.clear();  // the system would not say
  const LocatedWindow unknown = LocateWindow(desktop, tool);
  EXPECT_FALSE(unknown.gone);
  EXPECT_FALSE(unknown.locator);
  EXPECT_FALSE(unknown.error.empty());
}

}  // namespace
}  // namespace orvane
