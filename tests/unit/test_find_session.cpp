// What the find bar selects: Enter on a new query, Next and Previous from the tree's
// selection, wrapping, and hits whose windows have gone without news.
#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "FakeTree.h"
#include "IndexedRecord.h"
#include "find/FindSession.h"
#include "export/Locator.h"

namespace orvane {
namespace {


using testing::FakeDesktop;
using testing::FakeTree;

class FindSessionTest : public ::testing::Test {
 protected:
  FakeDesktop desktop;
  FakeTree tree;
  FindSession session{tree, [this](WindowHandle window) { return desktop.IsWindow(window); }};
  // Two top-level windows, shown in the tree in the order second, first.
  WindowHandle first = desktop.Add(L"First", L"Frame");
  WindowHandle firstEdit = desktop.Add(L"", L"Edit", first);
  WindowHandle second = desktop.Add(L"Second", L"Frame");
  WindowHandle secondEdit = desktop.Add(L"", L"Edit", second);
  WindowHandle secondOtherEdit = desktop.Add(L"", L"Edit", second);
  TreeNode secondNode = tree.Append(0, L"Second", second);
  TreeNode firstNode = tree.Append(0, L"First", first);

  void SetUp() override {
    for (WindowHandle top : {first, second}) {
      session.Index().Put(IndexedRecord(top, top, desktop[top].text, desktop[top].className));
    }
    for (WindowHandle child : {firstEdit, secondEdit, secondOtherEdit}) {
      session.Index().Put(IndexedRecord(child, desktop[child].parent, L"", L"Edit"));
    }
  }
  std::vector<WindowHandle> TreeOrder() { return {second, first}; }
  // Typing a query: Enter's choice.
  WindowHandle Type(const std::wstring& query) {
    session.ForgetCurrent();
    return session.Search(query, TreeOrder(), true);
  }
};

TEST_F(FindSessionTest, HitsFollowTheTreeOrderAndTypingGoesToTheFirstAfterTheSelection) {
  tree.Select(secondNode);
  EXPECT_EQ(Type(L"class:edit"), secondEdit);
  EXPECT_EQ(session.Hits(), (std::vector<WindowHandle>{secondEdit, secondOtherEdit, firstEdit}));
  EXPECT_EQ(session.CountText(false), L"1 of 3");
  EXPECT_EQ(session.CountText(true), L"1 of 3 (reading)");
  EXPECT_TRUE(session.IsHit(firstEdit));
  EXPECT_FALSE(session.IsHit(first));

  // The selection itself is a hit: it stays.
  tree.Select(firstNode);
  EXPECT_EQ(Type(L"First"), 0u);
  EXPECT_EQ(session.CountText(false), L"1 of 1");

  EXPECT_EQ(Type(L"nothing like it"), 0u);
  EXPECT_EQ(session.CountText(false), kNoMatch);
  EXPECT_EQ(Type(L"pid:"), 0u);
  EXPECT_EQ(session.CountText(false).rfind(L"cannot read: ", 0), 0u);
  EXPECT_TRUE(session.Hits().empty());
  EXPECT_EQ(Type(L""), 0u);
  EXPECT_EQ(session.CountText(false), L"");
}

TEST_F(FindSessionTest, NextAndPreviousWrapFromTheSelectionOrTheLastHitGoneTo) {
  tree.Select(secondNode);
  ASSERT_EQ(Type(L"class:edit"), secondEdit);
  // The tree selects what the bar goes to; here the selection stays on a non-hit, so the
  // bar goes on from the hit it went to last.
  EXPECT_EQ(session.Go(true), secondOtherEdit);
  EXPECT_EQ(session.Go(true), firstEdit);
  EXPECT_EQ(session.Go(true), secondEdit);  // wrapped
  EXPECT_EQ(session.Go(false), firstEdit);  // wrapped back
  EXPECT_EQ(session.CountText(false), L"3 of 3");
  // A hit selected in the tree counts as where the bar is.
  const TreeNode editNode = tree.Append(secondNode, L"Edit", secondOtherEdit);
  tree.Select(editNode);
  EXPECT_EQ(session.Go(false), secondEdit);
}

TEST_F(FindSessionTest, AHitWhoseWindowHasGoneLeavesAndTheOneAfterItIsGoneTo) {
  tree.Select(secondNode);
  ASSERT_EQ(Type(L"class:edit"), secondEdit);
  desktop.Destroy(secondOtherEdit);  // no news of it
  EXPECT_EQ(session.Go(true), firstEdit);
  EXPECT_EQ(session.Hits(), (std::vector<WindowHandle>{secondEdit, firstEdit}));
  EXPECT_FALSE(session.IsHit(secondOtherEdit));
  EXPECT_FALSE(session.Index().Contains(secondOtherEdit));
  EXPECT_EQ(session.CountText(false), L"2 of 2");

  // Every hit gone: nothing is gone to, and none is counted.
  desktop.Destroy(second);
  desktop.Destroy(first);
  EXPECT_EQ(session.Go(false), 0u);
  EXPECT_TRUE(session.Hits().empty());
  EXPECT_EQ(session.CountText(false), kNoMatch);
  EXPECT_EQ(session.Go(true), 0u);
}

TEST_F(FindSessionTest, ANewSearchKeepsTheHitGoneToAndClosingForgetsAll) {
  tree.Select(secondNode);
  ASSERT_EQ(Type(L"class:edit"), secondEdit);
  ASSERT_EQ(session.Go(true), secondOtherEdit);
  // The index grew (or news came): searched again without moving, the place is kept.
  session.Index().Put(IndexedRecord(0x999, first, L"", L"Edit"));
  EXPECT_EQ(session.Search(L"class:edit", TreeOrder(), false), 0u);
  EXPECT_EQ(session.CountText(false), L"2 of 4");
  session.Clear();
  EXPECT_TRUE(session.Hits().empty());
  EXPECT_FALSE(session.IsHit(secondEdit));
  EXPECT_FALSE(session.HaveCurrent());
}

// What a filling index asks of each new batch: whether a record would be a hit of the
// query last searched, without searching the whole index again.
TEST_F(FindSessionTest, ARecordMatchesTheQueryLastSearchedAndNoneMatchesAnEmptyOne) {
  tree.Select(secondNode);
  const WindowRecord edit = IndexedRecord(0x998, first, L"", L"Edit");
  EXPECT_FALSE(session.Matches(edit));  // nothing typed yet
  Type(L"class:edit");
  EXPECT_TRUE(session.Matches(edit));
  EXPECT_FALSE(session.Matches(IndexedRecord(0x997, first, L"edit", L"Button")));
  Type(L"pid:notanumber");
  EXPECT_FALSE(session.Matches(edit));
  Type(L"");
  EXPECT_FALSE(session.Matches(edit));
}

// A locator's hits are the windows it names on the live desktop, not the index's matches
// of its words; a query typed after it searches the index again.
TEST_F(FindSessionTest, ALocatorsHitsAreTheWindowsItNamesOnTheDesktop) {
  for (WindowHandle window : {first, firstEdit, second, secondEdit, secondOtherEdit})
    desktop[window].program = L"tool.exe";
  session.locate = [this](const std::wstring& text) { return ResolveIfLocator(desktop, text); };
  tree.Select(firstNode);
  EXPECT_EQ(Type(L"tool.exe/Frame/Edit[2]"), secondOtherEdit);  // only the second frame has two
  EXPECT_EQ(session.Hits(), std::vector<WindowHandle>{secondOtherEdit});
  EXPECT_EQ(session.CountText(false), L"1 of 1");
  EXPECT_FALSE(session.QueryEmpty());  // news of the desktop searches it again
  EXPECT_FALSE(session.Matches(IndexedRecord(0x998, first, L"tool.exe/frame/edit[2]", L"Edit")));

  desktop.Add(L"", L"Edit", first);  // the first frame gets a second edit too
  session.Search(L"tool.exe/Frame/Edit[2]", TreeOrder(), false);
  EXPECT_EQ(session.Hits().size(), 2u);
  EXPECT_EQ(Type(L"tool.exe/Frame[\"Third\"]"), 0u);
  EXPECT_EQ(session.CountText(false), kNoMatch);
  EXPECT_EQ(Type(L"class:edit"), secondEdit);  // a query again: the index's three edits
  EXPECT_EQ(session.Hits().size(), 3u);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Orvane's own windows (process 40, orvane.exe) stay out of the hits unless the query
// names its process or one of its windows by number.
TEST(FindSessionOwnWindows, LeftOutUnlessTheQueryNamesThem) {
  FakeTree tree;
  FindSession session{tree, [](WindowHandle) { return true; }};
  constexpr std::uint32_t kOwn = 40, kOther = 7;
  constexpr WindowHandle kOwnMain = 0x500, kOwnButton = 0x504, kOtherMain = 0x600, kOtherButton = 0x604;
  auto put = [&](WindowHandle window, WindowHandle top, const wchar_t* caption, const wchar_t* cls, std::uint32_t pid,
                 const wchar_t* image) {
    WindowRecord record = IndexedRecord(window, top, caption, cls, pid);
    record.imagePath = Fact<std::wstring>::Of(image);
    session.Index().Put(record);
  };
  put(kOwnMain, kOwnMain, L"Orvane", L"TOrvane", kOwn, L"C:\\dist\\Orvane.exe");
  put(kOwnButton, kOwnMain, L"Refresh 77", L"Button", kOwn, L"C:\\dist\\Orvane.exe");
  put(kOtherMain, kOtherMain, L"Tool", L"Frame", kOther, L"C:\\Tools\\tool.exe");
  put(kOtherButton, kOtherMain, L"OK", L"Button", kOther, L"C:\\Tools\\tool.exe");
  session.LeaveOutProcess(kOwn);

  const std::vector<WindowHandle> topLevels{kOwnMain, kOtherMain};
  const std::wstring ownMain = std::to_wstring(kOwnMain), ownButton = std::to_wstring(kOwnButton);
  const struct {
    std::wstring query;
    std::vector<WindowHandle> hits;
  } cases[] = {
      {L"class:button", {kOtherButton}},
      {L"button", {kOtherButton}},
      {L"77", {}},  // a number in an own caption names no own window
      {L"exe:orvane", {kOwnMain, kOwnButton}},
      {L"exe:orvane class:button", {kOwnButton}},
      {L"class:button pid:40", {kOwnButton}},
      {L"class:button 40", {kOwnButton}},
      {L"class:button pid:7", {kOtherButton}},
      {ownButton, {kOwnButton}},
      {ownMain, {kOwnMain}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.query.begin(), c.query.end()));
    session.Search(c.query, topLevels, false);
    EXPECT_EQ(session.Hits(), c.hits);
    EXPECT_EQ(session.IsHit(kOwnButton), std::find(c.hits.begin(), c.hits.end(), kOwnButton) != c.hits.end());
  }
  // The filler's news of an own window brings no hit either.
  session.Search(L"class:button", topLevels, false);
  EXPECT_FALSE(session.Matches(IndexedRecord(0x508, kOwnMain, L"", L"Button", kOwn)));
  EXPECT_TRUE(session.Matches(IndexedRecord(0x608, kOtherMain, L"", L"Button", kOther)));
}

}  // namespace
}  // namespace orvane
