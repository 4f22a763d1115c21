#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/IntegerText.h"

namespace orvane {
namespace {

struct Case {
  const wchar_t* text;
  std::optional<std::int32_t> value;  // nothing: not integer text
};

void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ParseIntegerText(c.text), c.value) << "text: " << ::testing::PrintToString(std::wstring(c.text));
  }
}

TEST(IntegerTextTest, DecimalWithLeadingZerosAndOneSign) {
  ExpectCases({{L"0", 0}, {L"7", 7}, {L"273", 273}, {L"010", 10}, {L"-0", 0}, {L"+5", 5}, {L"-16", -16},
               {L"0000000000000000000042", 42}, {L"+-1", std::nullopt}, {L"--1", std::nullopt},
               {L"- 1", std::nullopt}, {L"1-", std::nullopt}, {L"1.5", std::nullopt}, {L"1e3", std::nullopt},
               // Full-width and other non-ASCII digits are not digits here.
               {L"\uff11", std::nullopt}, {L"\u0661", std::nullopt}});
}

TEST(IntegerTextTest, OnlyLeadingSpacesAreSkipped) {
  ExpectCases({{L" 7", 7}, {L"   -7", -7}, {L"  $1f", 31}, {L"7 ", std::nullopt}, {L"\t7", std::nullopt},
               {L"\n7", std::nullopt}, {L"\u00a07", std::nullopt}, {L" 7 ", std::nullopt},
               {L"7\t", std::nullopt}});
}

TEST(IntegerTextTest, EmptySpacesSignOrPrefixAloneAreInvalid) {
  ExpectCases({{L"", std::nullopt}, {L"   ", std::nullopt}, {L"+", std::nullopt}, {L"-", std::nullopt},
               {L"$", std::nullopt}, {L"x", std::nullopt}, {L"X", std::nullopt}, {L"0x", std::nullopt},
               {L"0X", std::nullopt}, {L"-$", std::nullopt}, {L" +0x", std::nullopt}});
}

TEST(IntegerTextTest, EveryHexPrefixCaseIgnoredInDigits) {
  ExpectCases({{L"x1F", 31}, {L"0X1f", 31}, {L"$1f", 31}, {L"X1f", 31}, {L"0x1F", 31}, {L"$000C", 12},
               {L"$111", 273}, {L"$0400", 1024}, {L"+$10", 16}, {L"$0", 0}, {L"0", 0},
               {L"$-1", std::nullopt}, {L"$ 1", std::nullopt}, {L"$1g", std::nullopt}, {L"0x0x1", std::nullopt},
               {L"00x1", std::nullopt}, {L"x$1", std::nullopt}, {L"$$1", std::nullopt}, {L"1x", std::nullopt}});
}

TEST(IntegerTextTest, DecimalRangeIsCheckedNotWrapped) {
  ExpectCases({{L"2147483647", 2147483647}, {L"-2147483648", INT32_MIN}, {L"2147483648", std::nullopt},
               {L"-2147483649", std::nullopt}, {L"4294967295", std::nullopt}, {L"4294967296", std::nullopt},
               {L"99999999999999999999999999", std::nullopt}, {L"+2147483647", 2147483647},
               {L"00000000002147483647", 2147483647}});
}

TEST(IntegerTextTest, HexIsA32BitPatternOfAtMostEightSignificantDigits) {
  ExpectCases({{L"$FFFFFFFF", -1}, {L"$80000000", INT32_MIN}, {L"$7FFFFFFF", INT32_MAX},
               {L"$0000000000FFFFFFFF", -1}, {L"$100000000", std::nullopt}, {L"x1FFFFFFFF", std::nullopt},
               {L"$000000001", 1}});
}

TEST(IntegerTextTest, MinusBeforeHexNegatesModulo2To32) {
  ExpectCases({{L"-$10", -16}, {L"-$FFFFFFFF", 1}, {L"-$80000000", INT32_MIN}, {L"-$1", -1}, {L"-0x0", 0},
               {L" -X7FFFFFFF", -INT32_MAX}});
}

TEST(IntegerTextTest, InvalidTextCountsAsZero) {
  EXPECT_EQ(IntegerTextValue(L"7 "), 0);
  EXPECT_EQ(IntegerTextValue(L"WM_SETT"), 0);
  EXPECT_EQ(IntegerTextValue(L"-1"), -1);
}

}  // namespace
}  // namespace orvane
