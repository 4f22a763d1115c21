#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/StyleBits.h"

namespace orvane {
namespace {

const StyleBit& Named(std::span<const StyleBit> bits, std::wstring_view name) {
  for (const StyleBit& bit : bits)
    if (bit.name == name) return bit;
  throw std::runtime_error("no such bit");
}

TEST(StyleBits, DecodesWindowStylesWithCombinationsAndScope) {
  struct Case {
    std::uint32_t style;
    std::wstring className;
    std::wstring expected;
  } cases[] = {
      // WS_OVERLAPPEDWINDOW | WS_VISIBLE: the caption named once, the boxes of a top-level window.
      {0x10CF0000, L"OrvaneTestFrame",
       L"WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX"},
      // The same two bits on a child are the group and tab stop.
      {0x50030000, L"OrvaneTestPanel", L"WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP"},
      // Half of the caption is its own bit.
      {0x00800000, L"X", L"WS_BORDER"},
      // A class no table knows: its low word as hex.
      {0x40001234, L"X", L"WS_CHILD | 0x00001234"},
      {0, L"X", L"0"},
      // A button: the 0 choice of the type field is named, the alignment field decoded.
      {0x50010000, L"Button", L"WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON"},
      {0x50010303, L"button", L"WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_CENTER"},
      {0x5000C000, L"Static", L"WS_CHILD | WS_VISIBLE | SS_LEFT | SS_WORDELLIPSIS"},
      {0x50000001, L"SysListView32", L"WS_CHILD | WS_VISIBLE | LVS_REPORT"},
      // Bits of a control that its table does not name.
      {0x40000400, L"msctls_progress32", L"WS_CHILD | 0x00000400"},
      {0x40000000, L"Edit", L"WS_CHILD | ES_LEFT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeWindowStyle(c.style, c.className), c.expected) << HexText(c.style) << L" " << c.className;
  }
}

TEST(StyleBits, DecodesExtendedAndClassStyles) {
  EXPECT_EQ(DecodeStyle(0x00080088, ExtendedStyleBits(), 0), L"WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED");
  EXPECT_EQ(DecodeStyle(0x10000002, ExtendedStyleBits(), 0), L"0x10000002");
  EXPECT_EQ(DecodeStyle(0x4008, ClassStyleBits(), 0), L"CS_DBLCLKS | CS_GLOBALCLASS");
}

// What a diff says of a style that changed: the names that came and went.
TEST(StyleBits, NamesTheBitsThatCameAndWent) {
  struct Case {
    std::uint32_t before, after;
    std::wstring className;
    std::wstring expected;
  } cases[] = {
      {0x10CF0000, 0x10CF0000, L"X", L""},
      {0x10CF0000, 0x00CF0000, L"X", L"-WS_VISIBLE"},
      // A whole combination is named once; half of one by its part.
      {0x100F0000, 0x10CF0000, L"X", L"+WS_CAPTION"},
      {0x10CF0000, 0x104F0000, L"X", L"-WS_BORDER"},
      // The same bit is the tab stop on a child and the maximize box elsewhere.
      {0x50000000, 0x50010000, L"X", L"+WS_TABSTOP"},
      {0x10000000, 0x10010000, L"X", L"+WS_MAXIMIZEBOX"},
      // A field names the choice that came and the one that went; unnamed bits as hex.
      {0x50000000, 0x50000303, L"Button", L"-BS_PUSHBUTTON +BS_AUTOCHECKBOX +BS_CENTER"},
      {0x50000300, 0x50000100, L"Button", L"-BS_CENTER +BS_LEFT"},
      {0x40001200, 0x40000034, L"X", L"+0x00000034 -0x00001200"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowStyleChange(c.before, c.after, c.className), c.expected)
        << HexText(c.before) << L" -> " << HexText(c.after);
  }
  EXPECT_EQ(StyleChange(0x00000110, 0x00080110, ExtendedStyleBits()), L"+WS_EX_LAYERED");
  EXPECT_EQ(StyleChange(0x00080008, 0x10000000, ExtendedStyleBits()), L"-WS_EX_TOPMOST -WS_EX_LAYERED +0x10000000");
}

TEST(StyleBits, SwitchesBitsCombinationsAndFieldChoices) {
  const auto general = WindowStyleBits();
  EXPECT_EQ(WithBit(0x10CF0000, Named(general, L"WS_CAPTION"), false), 0x100F0000u);
  EXPECT_EQ(WithBit(0x100F0000, Named(general, L"WS_CAPTION"), true), 0x10CF0000u);
  EXPECT_EQ(WithBit(0x10000000, Named(general, L"WS_VISIBLE"), false), 0u);

  const auto button = ControlStylesFor(L"BUTTON")->bits;
  // Choosing a type replaces the one before; switching a choice off goes back to 0.
  EXPECT_EQ(WithBit(0x50000003, Named(button, L"BS_RADIOBUTTON"), true), 0x50000004u);
  EXPECT_EQ(WithBit(0x50000303, Named(button, L"BS_AUTOCHECKBOX"), false), 0x50000300u);
  EXPECT_EQ(WithBit(0x50000003, Named(button, L"BS_PUSHBUTTON"), false), 0x50000003u);
  EXPECT_EQ(WithBit(0x50000103, Named(button, L"BS_RIGHT"), true), 0x50000203u);
}

TEST(StyleBits, TablesHaveOneEntryPerNameAndValuesInsideTheirField) {
  auto check = [](std::span<const StyleBit> bits, std::uint32_t allowed) {
    std::set<std::wstring_view> names;
    for (const StyleBit& bit : bits) {
      EXPECT_TRUE(names.insert(bit.name).second) << std::wstring(bit.name);
      EXPECT_EQ(bit.value & ~bit.mask, 0u) << std::wstring(bit.name);
      EXPECT_EQ(bit.mask & ~allowed, 0u) << std::wstring(bit.name);
    }
  };
  check(WindowStyleBits(), 0xFFFF0000);
  check(ExtendedStyleBits(), 0xFFFFFFFF);
  check(ClassStyleBits(), 0xFFFFFFFF);
  for (const ControlStyles& control : AllControlStyles()) {
    check(control.bits, 0x0000FFFF);  // class-specific bits live in the low word
    EXPECT_EQ(ControlStylesFor(control.className), &control);
  }
  EXPECT_EQ(ControlStylesFor(L"OrvaneTestFrame"), nullptr);
  EXPECT_EQ(ControlStylesFor(L"ComboLBox")->bits.data(), ControlStylesFor(L"ListBox")->bits.data());
}

}  // namespace
}  // namespace orvane
