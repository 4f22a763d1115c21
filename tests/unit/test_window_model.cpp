#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "model/WindowModel.h"

namespace orvane {
namespace {

using testing::FakeDesktop;

TEST(WindowModel, ASnapshotRecordsTheTopLevelAndTheDescendantsAskedFor) {
  FakeDesktop desktop;
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle panel = desktop.Add(L"", L"Panel", top);
  const WindowHandle ok = desktop.Add(L"OK", L"Button", panel);
  const WindowHandle ime = desktop.Add(L"Default IME", L"IME");

  const Snapshot shallow = Snapshot::Read(desktop);
  EXPECT_EQ(shallow.Children(0), (std::vector<WindowHandle>{top, ime}));
  EXPECT_EQ(shallow.Find(panel), nullptr);
  const WindowRecord& topRecord = *shallow.Find(top);
  EXPECT_EQ(topRecord.caption, L"Top");
  EXPECT_EQ(topRecord.className, L"Frame");
  EXPECT_TRUE(topRecord.titled);
  EXPECT_TRUE(topRecord.hasChildren);
  EXPECT_FALSE(shallow.Find(ime)->titled);  // input-method windows count as untitled

  const Snapshot deep = Snapshot::Read(desktop, {top});
  EXPECT_EQ(deep.Size(), 4u);
  EXPECT_EQ(deep.Find(ok)->parent, panel);
  EXPECT_EQ(deep.Children(panel), std::vector<WindowHandle>{ok});
  EXPECT_FALSE(deep.Find(ok)->hasChildren);
}

TEST(WindowModel, TheDifferenceOfTwoSnapshots) {
  FakeDesktop desktop;
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle panel = desktop.Add(L"", L"Panel", top);
  const WindowHandle ok = desktop.Add(L"OK", L"Button", panel);
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  const Snapshot before = Snapshot::Read(desktop, {top});
  EXPECT_TRUE(Diff(before, before).Empty());

  desktop.Destroy(gone);
  desktop[ok].text = L"Cancel";
  desktop.SetParent(ok, top);
  const WindowHandle made = desktop.Add(L"New", L"Frame");
  const WindowHandle madeChild = desktop.Add(L"", L"Edit", made);
  const Snapshot after = Snapshot::Read(desktop, {top, made});

  const SnapshotDiff diff = Diff(before, after);
  EXPECT_EQ(diff.created, (std::vector<WindowHandle>{made, madeChild}));  // parents first
  EXPECT_EQ(diff.destroyed, std::vector<WindowHandle>{gone});
  EXPECT_EQ(diff.captionChanged, std::vector<WindowHandle>{ok});
  EXPECT_EQ(diff.reparented, std::vector<WindowHandle>{ok});
  (void)panel;
}

}  // namespace
}  // namespace orvane
