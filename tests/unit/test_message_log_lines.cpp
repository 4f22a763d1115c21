#include <gtest/gtest.h>

#include <vector>

#include "log/MessageLogLines.h"

namespace orvane {
namespace {

LoggedMessage Message(std::uint32_t number, msglog::Kind kind = msglog::Kind::Sent) {
  LoggedMessage m;
  m.message = number;
  m.kind = kind;
  return m;
}

std::vector<std::uint32_t> ShownNumbers(const LogLines& lines) {
  std::vector<std::uint32_t> numbers;
  for (std::size_t i = 0; i < lines.ShownCount(); ++i)
    numbers.push_back(lines.Shown(i).message);
  return numbers;
}

constexpr std::uint32_t kSetText = 0x000C, kGetText = 0x000D, kMouseMove = 0x0200, kLButtonDown = 0x0201,
                        kUser5 = 0x0405;

TEST(LogLinesTest, FilterByNamesNumbersPrefixesKindsAndOrvanesOwn) {
  struct Case {
    LogFilter filter;
    std::vector<std::uint32_t> shown;
  } cases[] = {
      // The WM_GETTEXT is Orvane's own: left out unless asked for.
      {{}, {kSetText, kMouseMove, kLButtonDown, kUser5, kSetText}},
      {{.orvanes = true}, {kSetText, kGetText, kMouseMove, kLButtonDown, kUser5, kSetText}},
      {{.include = L"WM_GETTEXT"}, {}},
      {{.include = L"WM_GETTEXT", .orvanes = true}, {kGetText}},
      {{.include = L"wm_settext"}, {kSetText, kSetText}},
      {{.include = L"WM_SETTEXT, WM_GETTEXT"}, {kSetText, kSetText}},
      {{.include = L"WM_MOUSE*"}, {kMouseMove}},
      {{.exclude = L"WM_MOUSEMOVE WM_LBUTTONDOWN"}, {kSetText, kUser5, kSetText}},
      {{.include = L"0x405"}, {kUser5}},
      {{.include = L"$0C;1029"}, {kSetText, kUser5, kSetText}},
      {{.include = L"WM_USER+5"}, {kUser5}},
      {{.include = L"WM_SETTEXT", .exclude = L"WM_SETTEXT"}, {}},
      {{.sent = false}, {kMouseMove, kLButtonDown, kUser5, kSetText}},
      {{.posted = false, .returned = false}, {kSetText}},
  };
  for (const Case& c : cases) {
    LogLines lines;
    LoggedMessage own = Message(kGetText);
    own.byOrvane = true;
    std::vector<LoggedMessage> batch = {Message(kSetText),
                                        own,
                                        Message(kMouseMove, msglog::Kind::Posted),
                                        Message(kLButtonDown, msglog::Kind::Posted),
                                        Message(kUser5, msglog::Kind::Posted),
                                        Message(kSetText, msglog::Kind::Returned)};
    lines.SetFilter(c.filter);
    lines.Add(batch);
    EXPECT_EQ(ShownNumbers(lines), c.shown) << c.filter.include << L" / " << c.filter.exclude;
    // The same filter set after the lines came shows the same.
    lines.SetFilter(c.filter);
    EXPECT_EQ(ShownNumbers(lines), c.shown) << c.filter.include << L" / " << c.filter.exclude;
  }
}

TEST(LogLinesTest, KeepsTheLastLinesWithinItsLimitAndCountsWhatWent) {
  LogLines lines(3);
  lines.SetFilter({.include = L"WM_SETTEXT"});
  std::vector<LoggedMessage> first = {Message(kSetText), Message(kGetText), Message(kSetText)};
  lines.Add(first);
  std::vector<LoggedMessage> second = {Message(kGetText), Message(kSetText)};
  second[1].wParam = 99;
  lines.Add(second);
  EXPECT_EQ(lines.Count(), 3u);
  EXPECT_EQ(lines.LetGo(), 2u);
  ASSERT_EQ(lines.ShownCount(), 2u);  // the first WM_SETTEXT went with its line
  EXPECT_EQ(lines.ShownLetGo(), 1u);  // a view's rows moved up by one
  EXPECT_EQ(lines.Shown(1).wParam, 99u);

  lines.SetFilter({});
  EXPECT_EQ(ShownNumbers(lines), (std::vector<std::uint32_t>{kSetText, kGetText, kSetText}));
  lines.Clear();
  EXPECT_EQ(lines.ShownCount(), 0u);
  EXPECT_EQ(lines.LetGo(), 0u);
  std::vector<LoggedMessage> third = {Message(kUser5)};
  lines.Add(third);
  EXPECT_EQ(ShownNumbers(lines), (std::vector<std::uint32_t>{kUser5}));
}

}  // namespace
}  // namespace orvane
