#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "model/PropertyRows.h"

namespace orvane {
namespace {

WindowRecord Sheet() {
  WindowRecord sheet;
  sheet.handle = 0x10086;
  sheet.exists = true;
  sheet.caption = L"Go";
  sheet.className = Fact<std::wstring>::Of(L"Button");
  sheet.parent = 0x2002A;
  sheet.owner = Fact<WindowHandle>::Of(0);
  sheet.windowRect = Fact<ScreenRect>::Of({10, 20, 60, 40});
  sheet.style = Fact<std::uint32_t>::Of(0x50010003);  // child, visible, tab stop, auto check box
  sheet.exStyle = Fact<std::uint32_t>::Of(0x8);
  sheet.windowProcedure = Fact<std::uintptr_t>::Refused(L"Access denied (error 5)");
  sheet.properties = Fact<std::vector<WindowProperty>>::Of({{L"#43281", 0x1}});
  return sheet;
}

const PropertyRow& Row(const std::vector<PropertyRow>& rows, const std::wstring& name) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.name == name; });
  if (it == rows.end()) throw std::runtime_error("no row");
  return *it;
}

TEST(PropertyRows, ShowsValuesLinksAndReasonsNeverZeroForRefused) {
  const auto rows = MakePropertyRows(Sheet());
  EXPECT_EQ(Row(rows, L"Handle").value, L"65670 (0x00010086)");
  EXPECT_EQ(Row(rows, L"Parent").value, L"131114 (0x0002002A)");
  EXPECT_EQ(Row(rows, L"Parent").link, 0x2002Au);
  EXPECT_EQ(Row(rows, L"Owner").value, L"none");
  EXPECT_EQ(Row(rows, L"Owner").link, 0u);
  EXPECT_EQ(Row(rows, L"Window rectangle").value, L"(10, 20) - (60, 40), 50 x 20");
  EXPECT_EQ(Row(rows, L"Window procedure").value, L"unavailable: Access denied (error 5)");
  // Never read at all is still said to be unavailable, not shown as 0.
  EXPECT_EQ(Row(rows, L"DPI").value, L"unavailable: unknown");
  EXPECT_EQ(Row(rows, L"Style").value, L"0x50010003 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX");
  EXPECT_EQ(Row(rows, L"Property #43281").value.substr(0, 2), L"0x");

  // Bit rows: the child's meaning of 0x10000, the control's own bits marked as read at creation.
  EXPECT_TRUE(Row(rows, L"  WS_TABSTOP").on);
  EXPECT_THROW(Row(rows, L"  WS_MAXIMIZEBOX"), std::runtime_error);
  EXPECT_TRUE(Row(rows, L"  BS_AUTOCHECKBOX").on);
  EXPECT_TRUE(Row(rows, L"  BS_AUTOCHECKBOX").readAtCreation);
  EXPECT_FALSE(Row(rows, L"  WS_CAPTION").readAtCreation);
  EXPECT_TRUE(Row(rows, L"  WS_EX_TOPMOST").on);
  EXPECT_EQ(Row(rows, L"  WS_EX_TOPMOST").kind, StyleKind::ExStyle);

  const std::wstring text = RowsAsText(rows);
  EXPECT_NE(text.find(L"Caption\tGo\r\n"), std::wstring::npos);
}

// Pointer-sized values are written at the width of the window's program, whichever build
// reads them; a value a 32-bit build could only read cut says so instead.
TEST(PropertyRows, PointerValuesTakeTheirProgramsWidthAndCutOnesAreNotShown) {
  struct Case {
    std::optional<int> bits;
    std::uintptr_t instance;
    const wchar_t* shown;
  } cases[] = {
      {32, 0x400000, L"0x00400000"},
      {64, 0x400000, L"0x0000000000400000"},
      {std::nullopt, 0x400000, L"0x00400000"},
  };
  for (const Case& c : cases) {
    WindowRecord sheet = Sheet();
    sheet.bits = c.bits ? Fact<int>::Of(*c.bits) : Fact<int>::Refused(L"Access denied (error 5)");
    sheet.instance = Fact<std::uintptr_t>::Of(c.instance);
    const auto rows = MakePropertyRows(sheet);
    EXPECT_EQ(Row(rows, L"Instance").value, c.shown);
    EXPECT_EQ(Row(rows, L"Property #43281").value.size(), std::wstring(c.shown).size());
  }
  WindowRecord cut = Sheet();
  cut.bits = Fact<int>::Of(64);
  cut.properties = Fact<std::vector<WindowProperty>>::Of({{L"Data", 42, false}});
  EXPECT_EQ(Row(MakePropertyRows(cut), L"Property Data").value, std::wstring(kUnavailablePrefix) + kCutValueReason);
}

// Every fact has its line, in this order, whatever it holds; a style is followed by its bits.
TEST(PropertyRows, ListsEveryFactInItsPlace) {
  std::vector<std::wstring> names;
  for (const PropertyRow& row : MakePropertyRows(Sheet())) {
    if (row.bit == nullptr) names.push_back(row.name);
  }
  const std::vector<std::wstring> expected = {L"Handle",
                                              L"Caption",
                                              L"Text",
                                              L"Class",
                                              L"Class atom",
                                              L"Window id",
                                              L"Instance",
                                              L"Parent",
                                              L"Owner",
                                              L"Top-level window",
                                              L"Window rectangle",
                                              L"Client rectangle",
                                              L"Normal rectangle",
                                              L"Show state",
                                              L"DPI awareness",
                                              L"DPI",
                                              L"Process id",
                                              L"Thread id",
                                              L"Image path",
                                              L"Bits",
                                              L"Elevated",
                                              L"Responding",
                                              L"Window procedure",
                                              L"Class icon",
                                              L"Cloaked",
                                              L"Style",
                                              L"Extended style",
                                              L"Class style",
                                              L"Property #43281"};
  EXPECT_EQ(names, expected);
  const auto rows = MakePropertyRows(Sheet());
  const auto style = std::find_if(rows.begin(), rows.end(), [](const PropertyRow& r) { return r.name == L"Style"; });
  ASSERT_NE(style + 1, rows.end());
  EXPECT_NE(style[1].bit, nullptr);
  EXPECT_EQ(style[1].kind, StyleKind::Style);
}

// A control's text on one line, nothing hidden; while it is read, and when its program did
// not answer, the row says so.
TEST(PropertyRows, TextShowsEveryCharacterOrWhyThereIsNone) {
  struct Case {
    Fact<std::wstring> text;
    std::wstring shown;
  } cases[] = {
      {Fact<std::wstring>::Of(L"Hello \u65e5\u672c"), L"Hello \u65e5\u672c"},
      {Fact<std::wstring>::Of(L"a\r\nb\tc\\d\x01"), L"a\\r\\nb\\tc\\\\d\\x01"},
      {Fact<std::wstring>::Of(L""), L""},
      {Fact<std::wstring>::Refused(kTextReading), L"reading..."},
      {Fact<std::wstring>::Refused(kTextNoAnswer), L"unavailable: no answer in 1 s"},
  };
  for (const Case& c : cases) {
    WindowRecord record = Sheet();
    record.text = c.text;
    const auto rows = MakePropertyRows(record);
    EXPECT_EQ(Row(rows, L"Text").value, c.shown);
  }
}

TEST(PropertyRows, RespondingSaysYesNoOrWhyUnknown) {
  struct Case {
    Fact<bool> responding;
    const wchar_t* text;
  } cases[] = {
      {Fact<bool>::Of(true), L"yes"},
      {Fact<bool>::Of(false), L"no (hung)"},
      {Fact<bool>::Refused(L"asked just now, no answer yet"), L"unavailable: asked just now, no answer yet"},
  };
  for (const Case& c : cases) {
    WindowRecord record = Sheet();
    record.responding = c.responding;
    EXPECT_EQ(Row(MakePropertyRows(record), L"Responding").value, c.text);
  }
}

TEST(PropertyRows, AGoneWindowSaysSo) {
  WindowRecord sheet;
  sheet.handle = 42;
  const auto rows = MakePropertyRows(sheet);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].value, L"unavailable: the window no longer exists");
}

TEST(PropertyRows, ChoosesTheCallForEachBit) {
  struct Case {
    StyleKind kind;
    std::wstring_view name;
    StyleCall call;
  } cases[] = {
      {StyleKind::Style, L"WS_VISIBLE", StyleCall::Show},
      {StyleKind::Style, L"WS_DISABLED", StyleCall::Enable},
      {StyleKind::ExStyle, L"WS_EX_TOPMOST", StyleCall::Topmost},
      {StyleKind::Style, L"WS_CAPTION", StyleCall::WriteStyle},
      {StyleKind::ExStyle, L"WS_EX_LAYERED", StyleCall::WriteStyle},
  };
  for (const Case& c : cases) {
    const auto bits = c.kind == StyleKind::Style ? WindowStyleBits() : ExtendedStyleBits();
    auto bit = std::find_if(bits.begin(), bits.end(), [&](const StyleBit& b) { return b.name == c.name; });
    ASSERT_NE(bit, bits.end());
    EXPECT_EQ(CallFor(c.kind, *bit), c.call) << std::wstring(c.name);
  }
}

TEST(PropertyRows, NotesWhatBecameOfEachSwitch) {
  auto rows = MakePropertyRows(Sheet());
  NoteSwitches(rows, {
                         {StyleKind::Style, L"WS_CAPTION", true},        // asked on, still off
                         {StyleKind::ExStyle, L"WS_EX_TOPMOST", true},   // took
                         {StyleKind::Style, L"BS_AUTOCHECKBOX", true},   // took, control's own bit
                         {StyleKind::Style, L"WS_BORDER", true, false},  // no answer
                         {StyleKind::Style, L"BS_PUSHBUTTON", false},    // a 0 choice
                         {StyleKind::ExStyle, L"WS_VISIBLE", false},     // wrong table: no row
                     });
  EXPECT_EQ(Row(rows, L"  WS_CAPTION").note, kNoteNotTaken);
  EXPECT_EQ(Row(rows, L"  WS_EX_TOPMOST").note, L"");
  EXPECT_EQ(Row(rows, L"  BS_AUTOCHECKBOX").note, kNoteCreationOnly);
  EXPECT_EQ(Row(rows, L"  WS_BORDER").note, kNoteNotAnswered);
  EXPECT_EQ(Row(rows, L"  BS_PUSHBUTTON").note, kNoteZeroChoice);
  EXPECT_EQ(Row(rows, L"  WS_VISIBLE").note, L"");
  EXPECT_NE(RowsAsText(rows).find(L"  WS_CAPTION\toff [did not take]\r\n"), std::wstring::npos);
}

const StyleBit& BitNamed(StyleKind kind, std::wstring_view name) {
  const auto bits = kind == StyleKind::Style ? WindowStyleBits() : ExtendedStyleBits();
  auto bit = std::find_if(bits.begin(), bits.end(), [&](const StyleBit& b) { return b.name == name; });
  if (bit == bits.end()) throw std::runtime_error("no bit");
  return *bit;
}

TEST(PropertyRows, RefusesForOwnWindowsTheSwitchesThatTakeThemFromTheUser) {
  struct Case {
    StyleKind kind;
    std::wstring_view name;
    bool on;
    bool takesAway;
  } cases[] = {
      {StyleKind::Style, L"WS_DISABLED", true, true},
      {StyleKind::Style, L"WS_DISABLED", false, false},
      {StyleKind::Style, L"WS_VISIBLE", false, true},
      {StyleKind::Style, L"WS_VISIBLE", true, false},
      {StyleKind::Style, L"WS_CHILD", true, true},
      {StyleKind::Style, L"WS_CHILD", false, true},
      {StyleKind::Style, L"WS_POPUP", true, true},
      {StyleKind::Style, L"WS_POPUP", false, true},
      {StyleKind::Style, L"WS_MINIMIZE", true, true},
      {StyleKind::ExStyle, L"WS_EX_LAYERED", true, true},
      {StyleKind::ExStyle, L"WS_EX_TRANSPARENT", true, true},
      {StyleKind::ExStyle, L"WS_EX_NOACTIVATE", true, true},
      {StyleKind::ExStyle, L"WS_EX_MDICHILD", true, true},
      // Changes that leave the window in reach.
      {StyleKind::Style, L"WS_CAPTION", false, false},
      {StyleKind::Style, L"WS_MAXIMIZE", true, false},
      {StyleKind::ExStyle, L"WS_EX_TOPMOST", true, false},
      {StyleKind::ExStyle, L"WS_EX_LAYERED", false, false},
      {StyleKind::ExStyle, L"WS_EX_TOOLWINDOW", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TakesOwnWindowAway(c.kind, BitNamed(c.kind, c.name), c.on), c.takesAway)
        << std::wstring(c.name) << (c.on ? L" on" : L" off");
  }
  // A control's own bits (the low word) never disable, hide or re-parent it.
  const ControlStyles* buttons = ControlStylesFor(L"Button");
  ASSERT_NE(buttons, nullptr);
  for (const StyleBit& bit : buttons->bits) {
    EXPECT_FALSE(TakesOwnWindowAway(StyleKind::Style, bit, true)) << std::wstring(bit.name);
  }
  // The row says why its check box did not move.
  auto rows = MakePropertyRows(Sheet());
  NoteSwitches(rows, {{StyleKind::Style, L"WS_VISIBLE", false, true, true}});
  EXPECT_TRUE(Row(rows, L"  WS_VISIBLE").on);
  EXPECT_EQ(Row(rows, L"  WS_VISIBLE").note, kNoteOwnWindow);
}

}  // namespace
}  // namespace orvane
