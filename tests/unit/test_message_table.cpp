#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "commands/IntegerText.h"
#include "commands/MessageTable.h"

namespace orvane {
namespace {

std::wstring_view Name(std::wstring_view item) { return item.substr(0, item.find(L'=')); }

TEST(MessageTableTest, ItemsStandInTheirOrderUnsorted) {
  ASSERT_EQ(kMessageItems.size(), 364u);
  EXPECT_EQ(kMessageItems[0], L"WM_NULL=$0000");
  EXPECT_EQ(kMessageItems[10], L"WM_SETTEXT=$000C");
  EXPECT_EQ(kMessageItems[146], L"WM_SIZING=532");
  EXPECT_EQ(kMessageItems[151], L"WM_IME_STARTCOMPOSITION=$010D");  // after WM_DEVICECHANGE=537
  EXPECT_EQ(kMessageItems[226], L"WM_APP=$8000");
  EXPECT_EQ(kMessageItems[227], L"WM_USER=$0400=1024");
  EXPECT_EQ(kMessageItems[228], L"BM_GETCHECK=$00F0");
  EXPECT_EQ(kMessageItems[359], L"DM_GETDEFID=1024");
  EXPECT_EQ(kMessageItems[363], L"PSM_SHEETINFO=1125");
}

TEST(MessageTableTest, NumberIsThePartAfterTheLastEquals) {
  EXPECT_EQ(MessageNumberText(L"WM_USER=$0400=1024"), L"1024");
  EXPECT_EQ(MessageNumberText(L"WM_SETTEXT=$000C"), L"$000C");
  EXPECT_EQ(MessageNumberText(L"273"), L"273");
  EXPECT_EQ(MessageNumberText(L"=5"), L"5");
  EXPECT_EQ(MessageNumberText(L"5="), L"");
  EXPECT_EQ(MessageNumberText(L"a=b"), L"b");
  EXPECT_EQ(IntegerTextValue(MessageNumberText(L"5=")), 0);
  EXPECT_EQ(IntegerTextValue(MessageNumberText(L"a=b")), 0);
}

// Every item is a name, "=", and either "$" with four upper-case hex digits or decimal
// digits; the number sent is the one the text carries.
TEST(MessageTableTest, EveryItemParsesToTheNumberItCarries) {
  int hex = 0, decimal = 0;
  std::set<std::wstring_view> names;
  for (std::wstring_view item : kMessageItems) {
    SCOPED_TRACE(std::string(item.begin(), item.end()));
    const std::wstring_view number = MessageNumberText(item);
    ASSERT_FALSE(number.empty());
    unsigned long expected = 0;
    if (number[0] == L'$') {
      ASSERT_EQ(number.size(), 5u);
      for (wchar_t c : number.substr(1)) ASSERT_TRUE((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'));
      expected = std::stoul(std::wstring(number.substr(1)), nullptr, 16);
      ++hex;
    } else {
      for (wchar_t c : number) ASSERT_TRUE(c >= L'0' && c <= L'9');
      expected = std::stoul(std::wstring(number), nullptr, 10);
      ++decimal;
    }
    EXPECT_EQ(ParseIntegerText(number), static_cast<std::int32_t>(expected));
    EXPECT_TRUE(names.insert(Name(item)).second) << "name listed twice";
    // Typed numbers are never completed because no item starts like one.
    EXPECT_TRUE(item[0] >= L'A' && item[0] <= L'Z' && item[0] != L'X');
  }
  EXPECT_EQ(hex, 323);
  EXPECT_EQ(decimal, 40 + 1);  // WM_USER carries both forms; its last part is decimal
}

TEST(MessageTableTest, SharedNumbers) {
  std::map<std::wstring_view, std::int32_t> number;
  for (std::wstring_view item : kMessageItems) number[Name(item)] = IntegerTextValue(MessageNumberText(item));
  const std::tuple<const wchar_t*, const wchar_t*, std::int32_t> shared[] = {
      {L"WM_WININICHANGE", L"WM_SETTINGCHANGE", 0x1A}, {L"WM_KEYFIRST", L"WM_KEYDOWN", 0x100},
      {L"WM_MOUSEFIRST", L"WM_MOUSEMOVE", 0x200},      {L"WM_MOUSEWHEEL", L"WM_MOUSELAST", 0x20A},
      {L"WM_IME_COMPOSITION", L"WM_IME_KEYLAST", 0x10F}, {L"WM_DDE_FIRST", L"WM_DDE_INITIATE", 0x3E0},
      {L"WM_DDE_EXECUTE", L"WM_DDE_LAST", 0x3E8},      {L"EM_LIMITTEXT", L"EM_SETLIMITTEXT", 0xC5},
      {L"WM_USER", L"DM_GETDEFID", 1024}};
  for (const auto& [a, b, value] : shared) {
    EXPECT_EQ(number.at(a), value) << ::testing::PrintToString(std::wstring(a));
    EXPECT_EQ(number.at(b), value) << ::testing::PrintToString(std::wstring(b));
  }
  // Values of older headers that belong to the table.
  EXPECT_EQ(number.at(L"WM_KEYLAST"), 0x108);
  EXPECT_EQ(number.at(L"LB_MSGMAX"), 432);
  EXPECT_EQ(number.at(L"CB_MSGMAX"), 354);
  EXPECT_EQ(number.at(L"WM_COALESCE_LAST"), 0x39F);
}

}  // namespace
TEST(MessageTableTest, AnItemIsFoundByItsNameWithCaseIgnored) {
  EXPECT_EQ(MessageItemNamed(L"WM_GETTEXTLENGTH"), std::optional<std::wstring_view>(L"WM_GETTEXTLENGTH=$000E"));
  EXPECT_EQ(MessageItemNamed(L"wm_settext"), std::optional<std::wstring_view>(L"WM_SETTEXT=$000C"));
  EXPECT_EQ(MessageItemNamed(L"WM_SETT"), std::nullopt);  // whole names only
  EXPECT_EQ(MessageItemNamed(L"273"), std::nullopt);
}

}  // namespace orvane
