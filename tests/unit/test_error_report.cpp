#include <gtest/gtest.h>

#include "common/AppError.h"

namespace orvane {
namespace {

TEST(ErrorReport, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  struct Case {
    std::wstring message, shown;
  } cases[] = {
      {L"'x' is not a valid integer value", L"'x' is not a valid integer value."},
      {L"Done.", L"Done."},
      {L"Failed!", L"Failed!"},     // '!' sorts before '.'
      {L"Count: 5", L"Count: 5."},  // digits sort after '.'
      {L"Path /", L"Path /."},      // '/' is the character right after '.'
      {L"Range -", L"Range -"},     // '-' sorts before '.'
      {L"\u00e9", L"\u00e9."},
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorReportText(c.message), c.shown);
}

}  // namespace
}  // namespace orvane
