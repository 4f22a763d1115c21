// The find bar's query: how it reads and what it matches, as tables.
#include <gtest/gtest.h>

#include "model/WindowQuery.h"

namespace orvane {
namespace {

// Two windows of one process, a third of another.
const QueryFields kEditor{0x3066C, 4711, L"Untitled - Notepad", L"Notepad", L"notepad.exe"};
const QueryFields kEdit{0x30670, 4711, L"", L"Edit", L"notepad.exe", L"Hello World"};
const QueryFields kSave{0x100008001, 88, L"Save As 2024", L"#32770", L"explorer.exe"};

TEST(WindowQueryTest, MatchesWordsNumbersAndFields) {
  struct Case {
    const wchar_t* query;
    bool editor, edit, save;
  } cases[] = {
      {L"notepad", true, false, false},        // caption or class, case ignored
      {L"NOTEPAD untitled", true, false, false},  // every word
      {L"untitled save", false, false, false},
      {L"  edit  ", false, true, false},
      {L"198256", false, true, false},         // 0x30670 in decimal, as its label shows it
      {L"0x3066c", true, false, false},
      {L"$3066C", true, false, false},
      {L"4711", true, true, false},            // a process id
      {L"32769", false, false, true},          // the low 32 bits of a 64-bit handle
      {L"2024", false, false, true},           // a number in a caption still matches as text
      {L"class:edit", false, true, false},
      {L"class:notepad caption:notepad", true, false, false},
      {L"caption:\"save as\"", false, false, true},
      {L"\"As 2024\"", false, false, true},
      {L"pid:4711 class:edit", false, true, false},
      {L"pid:$58", false, false, true},        // 88 in hex
      {L"exe:NOTEPAD", true, true, false},
      {L"exe:explorer 32770", false, false, true},
      {L"C:\\temp", false, false, false},      // an unknown prefix is a plain word
      {L"text:WORLD", false, true, false},     // a control's text, case ignored
      {L"text:\"hello world\" class:edit", false, true, false},
      {L"hello", false, false, false},         // a plain word looks at the caption and class only
      {L"class:=edit", false, true, false},    // the whole value, case ignored
      {L"class:=edi", false, false, false},
      {L"=notepad", true, false, false},       // a plain word's whole caption or class
      {L"caption:=\"save as 2024\"", false, false, true},
      {L"exe:=notepad", false, false, false},  // the whole file name
      {L"exe:=NOTEPAD.EXE class:=Edit", false, true, false},
      {L"text:=\"hello world\"", false, true, false},
      {L"text:=hello", false, false, false},
      {L"Re: http://host", false, false, false},  // no field names: plain words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.query)));
    const WindowQuery query = ParseQuery(c.query);
    ASSERT_TRUE(query.Valid()) << ::testing::PrintToString(query.error);
    EXPECT_EQ(Matches(query, kEditor), c.editor);
    EXPECT_EQ(Matches(query, kEdit), c.edit);
    EXPECT_EQ(Matches(query, kSave), c.save);
  }
}

TEST(WindowQueryTest, UnreadableQueriesSaySoAndMatchNothing) {
  const wchar_t* unreadable[] = {L"pid:",          L"pid:notepad",    L"pid:0x1FFFFFFFF", L"class:",  L"caption:\"\"",
                                 L"text:",         L"\"open",         L"caption:\"open",  L"4294967296", L"0x100000000",
                                 L"class:=",       L"=",              L"claas:Edit",      L"event:destroyed"};
  for (const wchar_t* text : unreadable) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(text)));
    const WindowQuery query = ParseQuery(text);
    EXPECT_FALSE(query.Valid());
    EXPECT_FALSE(Matches(query, kEditor));
  }
  // An unknown field names the ones there are; event: is the journal's alone.
  EXPECT_NE(ParseQuery(L"claas:Edit").error.find(L"claas:"), std::wstring::npos);
  EXPECT_NE(ParseQuery(L"claas:Edit").error.find(L"class:"), std::wstring::npos);
  EXPECT_TRUE(ParseQuery(L"\"claas:Edit\"").Valid());
  EXPECT_TRUE(ParseQuery(L"event:destroyed", QueryFor::JournalEvents).Valid());
  EXPECT_NE(ParseQuery(L"evnt:x", QueryFor::JournalEvents).error.find(L"event:"), std::wstring::npos);
  // Blank is no error, and matches nothing either.
  const WindowQuery blank = ParseQuery(L" \t ");
  EXPECT_TRUE(blank.Valid());
  EXPECT_TRUE(blank.Empty());
  EXPECT_FALSE(Matches(blank, kEditor));
  // A process that is not known matches no pid: or exe: word.
  const QueryFields unknown{0x10, 0, L"x", L"y", L""};
  EXPECT_FALSE(Matches(ParseQuery(L"pid:0"), unknown));
  EXPECT_FALSE(Matches(ParseQuery(L"exe:x"), unknown));
}

TEST(WindowQueryTest, NextHitGoesOnFromTheSelectionAndWraps) {
  const std::vector<std::size_t> hits{3, 7, 12};
  struct Case {
    std::optional<std::size_t> current;
    bool forward;
    std::size_t expected;
  } cases[] = {
      {std::nullopt, true, 3}, {std::nullopt, false, 12}, {0, true, 3},   {3, true, 7},  {5, true, 7},
      {12, true, 3},           {20, true, 3},             {3, false, 12}, {7, false, 3}, {8, false, 7},
      {0, false, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextHit(hits, c.current, c.forward), c.expected)
        << (c.current ? static_cast<long>(*c.current) : -1L) << (c.forward ? " forward" : " backward");
  }
  EXPECT_EQ(NextHit({}, 3, true), std::nullopt);
  EXPECT_EQ(NextHit({5}, 5, true), 5u);
}

TEST(WindowQueryTest, TheFileNameOfAnImagePath) {
  struct Case {
    const wchar_t* path;
    const wchar_t* name;
  } cases[] = {
      {L"C:\\Windows\\notepad.exe", L"notepad.exe"},
      {L"\\\\?\\C:\\Very long\\tool.exe", L"tool.exe"},
      {L"/usr/bin/wine", L"wine"},  // as Wine may give a Unix path
      {L"tool.exe", L"tool.exe"},
      {L"C:\\folder\\", L""},
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace orvane
