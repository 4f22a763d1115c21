// The find bar's index: what a search finds, in tree order, as windows come and go.
#include <gtest/gtest.h>

#include "IndexedRecord.h"
#include "model/DesktopIndex.h"

namespace orvane {
namespace {

TEST(DesktopIndexTest, FindsInTreeOrderAndFollowsChanges) {
  DesktopIndex index;
  index.Put(IndexedRecord(10, 10, L"Editor", L"Frame"));
  index.Put(IndexedRecord(11, 10, L"", L"Edit"));
  index.Put(IndexedRecord(12, 10, L"", L"Edit"));
  index.Put(IndexedRecord(20, 20, L"Other", L"Frame", 8));
  WindowRecord filled = IndexedRecord(21, 20, L"", L"Edit", 8);
  filled.text = Fact<std::wstring>::Of(L"Hello");  // the edit's content, not its caption
  index.Put(filled);
  // The tree shows 20's top-level node before 10's; a window whose top is not listed comes last.
  auto position = [](WindowHandle top) -> std::size_t { return top == 20 ? 0 : top == 10 ? 1 : 99; };
  EXPECT_EQ(index.Find(ParseQuery(L"class:edit"), position), (std::vector<WindowHandle>{21, 11, 12}));
  EXPECT_EQ(index.Find(ParseQuery(L"class:edit pid:7"), position), (std::vector<WindowHandle>{11, 12}));
  // The record keeps the image's full path; a query looks at its file name only.
  EXPECT_EQ(index.Find(ParseQuery(L"exe:tool.exe class:frame"), position), (std::vector<WindowHandle>{20, 10}));
  EXPECT_TRUE(index.Find(ParseQuery(L"exe:tools"), position).empty());
  EXPECT_EQ(index.Find(ParseQuery(L"text:hello"), position), (std::vector<WindowHandle>{21}));

  index.SetCaption(12, L"Renamed");
  EXPECT_EQ(index.Find(ParseQuery(L"renamed"), position), (std::vector<WindowHandle>{12}));
  index.Put(IndexedRecord(11, 10, L"Renamed too", L"Edit"));  // read again: keeps its place
  EXPECT_EQ(index.Find(ParseQuery(L"renamed"), position), (std::vector<WindowHandle>{11, 12}));

  index.Remove(12);
  EXPECT_EQ(index.Find(ParseQuery(L"class:edit"), position), (std::vector<WindowHandle>{21, 11}));
  index.Remove(20);  // a top-level window takes its descendants with it
  EXPECT_EQ(index.Size(), 2u);
  EXPECT_FALSE(index.Contains(21));
  EXPECT_TRUE(index.Find(ParseQuery(L"pid:"), position).empty());  // an unreadable query finds nothing
}

// Batches read before a window went must not bring it back; news of a window wins over
// any batch, and a handle made again after it went is a window again.
TEST(DesktopIndexTest, ABatchReadBeforeAWindowWentDoesNotBringItBack) {
  DesktopIndex index;
  index.BeginFill();
  index.Put(IndexedRecord(30, 30, L"New", L"Frame"));  // created while filling: the event's entry stays
  index.Remove(10);                                    // went while its batch was on the way
  index.Remove(20);                                    // a top-level window: its children's batch entries too
  index.PutRead(IndexedRecord(10, 10, L"Gone", L"Frame"));
  index.PutRead(IndexedRecord(21, 20, L"", L"Edit"));
  index.PutRead(IndexedRecord(30, 30, L"Old", L"Frame"));
  index.PutRead(IndexedRecord(40, 40, L"Kept", L"Frame"));
  auto position = [](WindowHandle) -> std::size_t { return 0; };
  EXPECT_FALSE(index.Contains(10));
  EXPECT_FALSE(index.Contains(21));
  EXPECT_TRUE(index.Find(ParseQuery(L"gone"), position).empty());
  EXPECT_EQ(index.Find(ParseQuery(L"new"), position), (std::vector<WindowHandle>{30}));
  EXPECT_TRUE(index.Contains(40));
  index.Put(IndexedRecord(10, 10, L"Again", L"Frame"));  // the handle reused by a new window
  EXPECT_TRUE(index.Contains(10));
  index.EndFill();
  index.Remove(40);
  index.BeginFill();
  index.PutRead(IndexedRecord(40, 40, L"Kept", L"Frame"));  // a new fill reads the desktop afresh
  EXPECT_TRUE(index.Contains(40));
}

}  // namespace
}  // namespace orvane
