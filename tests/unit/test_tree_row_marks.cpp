// The tree's row marks: checked at most once a second, repainted only when changed, the
// colours a row gets, and the window a row stands for.
#include <gtest/gtest.h>

#include <map>

#include "tree/TreeRowMarks.h"

namespace orvane {
namespace {

TEST(StatusMarksTest, AMarkIsCheckedAgainOnlyOnceItIsASecondOldAlsoAcrossTheTickWrap) {
  std::map<WindowHandle, StatusMark> now{{10, StatusMark::None}};
  int checks = 0;
  StatusMarks marks([&](WindowHandle w) {
    ++checks;
    return now[w];
  });
  const std::uint32_t nearWrap = 0xFFFFFF00u;
  EXPECT_EQ(marks.Of(10, nearWrap), StatusMark::None);
  now[10] = StatusMark::Hidden;
  EXPECT_EQ(marks.Of(10, nearWrap + 999), StatusMark::None);  // still fresh (the tick wrapped)
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(marks.Of(10, nearWrap + 1000), StatusMark::Hidden);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(marks.Of(0, 5), StatusMark::None);  // no window: nothing to check
  EXPECT_EQ(checks, 2);
}

TEST(StatusMarksTest, ARowIsRepaintedOnlyWhenItsDrawnMarkIsNoLongerItsOwn) {
  std::map<WindowHandle, StatusMark> now{{10, StatusMark::None}, {20, StatusMark::Hidden}};
  StatusMarks marks([&](WindowHandle w) { return now[w]; });
  marks.Painted(10, marks.Of(10, 0));
  marks.Painted(20, marks.Of(20, 0));
  EXPECT_FALSE(marks.NeedsRepaint(10, 2000));
  EXPECT_FALSE(marks.NeedsRepaint(30, 2000));  // never drawn
  now[10] = StatusMark::NotResponding;
  now[20] = StatusMark::None;
  EXPECT_TRUE(marks.NeedsRepaint(10, 4000));
  EXPECT_TRUE(marks.NeedsRepaint(20, 4000));
  marks.Painted(10, marks.Of(10, 4000));
  EXPECT_FALSE(marks.NeedsRepaint(10, 4500));
}

TEST(RowLookTest, TheSelectionHitsAndMarksHaveTheirColours) {
  struct Case {
    StatusMark mark;
    bool hit, selected, focused;
    RowLook look;
    bool pinned = false;
  };
  const Case cases[] = {
      {StatusMark::None, false, false, false, {}},
      {StatusMark::Hidden, false, false, true, {RowText::GreyText, RowBackground::Default}},
      {StatusMark::NotResponding, false, false, false, {RowText::NotResponding, RowBackground::Default}},
      {StatusMark::None, true, false, false, {RowText::Default, RowBackground::FindHit}},
      {StatusMark::Hidden, true, false, false, {RowText::GreyText, RowBackground::FindHit}},
      // A pin keeps the status's text colour; a find hit covers it while searching.
      {StatusMark::Hidden, false, false, false, {RowText::GreyText, RowBackground::Pinned}, true},
      {StatusMark::NotResponding, false, false, true, {RowText::NotResponding, RowBackground::Pinned}, true},
      {StatusMark::None, true, false, false, {RowText::Default, RowBackground::FindHit}, true},
      {StatusMark::None, false, true, false, {RowText::HighlightText, RowBackground::Highlight}, true},
      // The selection: the control's own colours while it has the focus, the same
      // highlight colours without it, whatever the row's marks.
      {StatusMark::NotResponding, true, true, true, {}},
      {StatusMark::Hidden, true, true, false, {RowText::HighlightText, RowBackground::Highlight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    EXPECT_EQ(LookOf(c.mark, c.hit, c.selected, c.focused, c.pinned), c.look);
  }
}

TEST(WindowOfRowTest, TheTagOrElseTheHandleOfTheLabel) {
  EXPECT_EQ(WindowOfRow(0x10086, L"Go (Button)[999]"), 0x10086u);
  EXPECT_EQ(WindowOfRow(0, L"Go (Button)[65670]"), 0x10086u);
  EXPECT_EQ(WindowOfRow(0, L"Please wait..."), 0u);  // a placeholder
  EXPECT_EQ(WindowOfRow(0, L"Odd [label] (X)[-5]"), 0u);
  EXPECT_EQ(WindowOfRow(0, L"Big (X)[99999999999]"), 0u);  // out of range: no window
  EXPECT_EQ(WindowOfRow(0, L""), 0u);
}

}  // namespace
}  // namespace orvane
