#include <gtest/gtest.h>

#include <algorithm>

#include "common/AppError.h"
#include "FakeDesktop.h"
#include "FakeTree.h"
#include "model/WindowLabel.h"
#include "tree/WindowTree.h"

namespace orvane {
namespace {

using testing::FakeDesktop;
using testing::FakeTree;

class Pump : public MessagePump {
 public:
  std::function<void()> pending;  // what arrives while the rebuild processes messages
  void ProcessPending() override {
    if (pending) pending();
  }
};

// The main window's message queue, as far as the tree's posted calls go.
class Later : public LaterQueue {
 public:
  int posted = 0;
  int timers = 0;
  bool full = false;  // the queue takes no more messages
  bool Post() override {
    if (full) return false;
    ++posted;
    return true;
  }
  void PostByTimer() override { ++timers; }
};

class WindowTreeTest : public ::testing::Test {
 protected:
  WindowTreeTest() {
    // Stands in for the inspector: a window that has gone makes the tree rebuild.
    tree.onChange = [this] { Inspect(); };
    tree.onClick = [this] { Inspect(); };
    tree.onExpanding = [this](TreeNode node) { windowTree.Expand(node); };
    tree.onNotificationDone = [this] { windowTree.NotificationDone(); };
  }
  void Inspect() {
    ++inspections;
    if (failInspection) throw AppError(L"inspector failed");
    if (tree.Selected() != 0 && !desktop.IsWindow(windowTree.SelectedHandle())) windowTree.Rebuild();
  }
  // The message loop: runs what was posted.
  void RunPosted() {
    while (later.posted > 0) {
      --later.posted;
      windowTree.RunPosted();
    }
  }
  std::wstring Label(WindowHandle h) { return WindowLabel(desktop[h].text, desktop[h].className, h); }
  long Count(const std::string& call) { return std::count(desktop.calls.begin(), desktop.calls.end(), call); }

  FakeDesktop desktop;
  FakeTree tree;
  Pump pump;
  Later later;
  int inspections = 0;
  bool failInspection = false;
  WindowTree windowTree{desktop, tree, pump, [this] { Inspect(); }, &later};
};

TEST(OrderSiblings, TitledFirstReversedThenUntitledInReportedOrder) {
  std::vector<WindowEntry> reported;
  for (auto [label, titled] : {std::pair{L"u1", false}, {L"t1", true}, {L"u2", false}, {L"t2", true}, {L"t3", true}}) {
    reported.push_back({label, titled, false});
  }
  std::vector<std::wstring> order;
  for (const WindowEntry& e : OrderSiblings(reported))
    order.push_back(e.label);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"t3", L"t2", L"t1", L"u1", L"u2"}));
}

TEST_F(WindowTreeTest, RebuildListsTopLevelWindowsWithPlaceholdersOnlyWhereThereAreChildren) {
  const WindowHandle untitled = desktop.Add(L"", L"Static");
  const WindowHandle first = desktop.Add(L"First", L"Frame");
  const WindowHandle ime = desktop.Add(L"Default IME", L"IME");
  const WindowHandle second = desktop.Add(L"Second", L"Frame");
  const WindowHandle child = desktop.Add(L"OK", L"Button", second);
  desktop.Add(L"", L"Edit", child);

  windowTree.Rebuild();

  EXPECT_EQ(tree.Texts(), (std::vector<std::wstring>{Label(second), Label(first), Label(untitled), Label(ime)}));
  EXPECT_EQ(tree.Texts(tree.Find(Label(second))), std::vector<std::wstring>{kPlaceholderText});
  for (WindowHandle h : {untitled, first, ime})
    EXPECT_TRUE(tree.Texts(tree.Find(Label(h))).empty());
  // "Has a child?" is asked directly; no window's descendants are all listed.
  EXPECT_EQ(desktop.enumerationsOfAllDescendants, 0);
  EXPECT_EQ(tree.Count(), 5u);
  EXPECT_TRUE(tree.IsShown());
  EXPECT_EQ(tree.updateDepth, 0);
}

TEST_F(WindowTreeTest, RebuildHidesProcessesMessagesReplacesNodesAndInspectsInOrder) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  windowTree.Rebuild();
  windowTree.SelectNodeByHandle(top);
  tree.events.clear();
  std::vector<std::string> seen;
  pump.pending = [&] { seen.push_back(tree.IsShown() ? "pump while shown" : "pump while hidden"); };
  const int before = inspections;

  windowTree.Rebuild();

  EXPECT_EQ(seen, std::vector<std::string>{"pump while hidden"});
  // Clearing drops the selection; selecting the window again raises a change; then
  // the final inspection.
  EXPECT_EQ(tree.events, (std::vector<std::string>{"Hide", "Clear", "Select", "Show"}));
  EXPECT_EQ(inspections - before, 3);
}

TEST_F(WindowTreeTest, RefreshKeepsTheTopLevelWindowOfTheSelection) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle child = desktop.Add(L"", L"Panel", top);
  const WindowHandle grandchild = desktop.Add(L"", L"Panel", child);
  const WindowHandle deepest = desktop.Add(L"Go", L"Button", grandchild);
  desktop.Add(L"Other", L"Frame");

  // Nothing selected: nothing selected after.
  windowTree.Rebuild();
  EXPECT_EQ(tree.Selected(), 0u);

  // A node three levels deep: its top-level window is selected after.
  windowTree.Expand(tree.Find(Label(top)));
  TreeNode childNode = tree.Find(Label(child), tree.Find(Label(top)));
  windowTree.Expand(childNode);
  const TreeNode grandchildNode = tree.Find(Label(grandchild), childNode);
  windowTree.Expand(grandchildNode);
  tree.Select(tree.Find(Label(deepest), grandchildNode));
  ASSERT_EQ(windowTree.SelectedHandle(), deepest);
  tree.events.clear();
  windowTree.Rebuild();
  EXPECT_EQ(windowTree.SelectedHandle(), top);
  EXPECT_EQ(tree.Parent(tree.Selected()), 0u);
  // One selection step per level up, each raising the change event, then the reselection.
  EXPECT_EQ(std::count(tree.events.begin(), tree.events.end(), "Select"), 3 + 1);

  // The top-level window has closed: nothing is selected after.
  desktop.Destroy(top);
  windowTree.Rebuild();
  EXPECT_EQ(tree.Selected(), 0u);
  EXPECT_TRUE(tree.IsShown());
}

TEST_F(WindowTreeTest, ExpansionListsEveryDescendantDirectlyUnderTheNode) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle panel = desktop.Add(L"", L"Panel", top);
  const WindowHandle ok = desktop.Add(L"OK", L"Button", panel);
  const WindowHandle edit = desktop.Add(L"text", L"Edit", top);
  windowTree.Rebuild();
  const TreeNode topNode = tree.Find(Label(top));

  desktop.calls.clear();
  windowTree.Expand(topNode);

  EXPECT_EQ(windowTree.SelectedHandle(), top);
  // Only the expanded window's own parent is read: its descendants' wait for an update.
  EXPECT_EQ(std::count_if(desktop.calls.begin(), desktop.calls.end(),
                          [](const std::string& c) { return c.rfind("ParentOf(", 0) == 0; }),
            1);
  // Reported depth first: panel, ok, edit; titled ones in front, reversed.
  EXPECT_EQ(tree.Texts(topNode), (std::vector<std::wstring>{Label(edit), Label(ok), Label(panel)}));
  const TreeNode panelNode = tree.Find(Label(panel), topNode);
  EXPECT_EQ(tree.Texts(panelNode), std::vector<std::wstring>{kPlaceholderText});

  // The grandchild shows under its parent too, once that is expanded.
  windowTree.Expand(panelNode);
  EXPECT_EQ(tree.Texts(panelNode), std::vector<std::wstring>{Label(ok)});

  // A second expansion of a listed node neither duplicates nor deletes nodes.
  windowTree.Expand(topNode);
  EXPECT_EQ(tree.Texts(topNode), (std::vector<std::wstring>{Label(edit), Label(ok), Label(panel)}));
}

TEST_F(WindowTreeTest, ExpandingAWindowThatLostItsChildrenLeavesItChildless) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle child = desktop.Add(L"", L"Panel", top);
  windowTree.Rebuild();
  desktop.Destroy(child);

  windowTree.Expand(tree.Find(Label(top)));

  EXPECT_TRUE(tree.Texts(tree.Find(Label(top))).empty());
}

TEST_F(WindowTreeTest, ARebuildAskedForInsideANotificationRunsAfterItHasReturned) {
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  desktop.Add(L"", L"Panel", gone);
  const WindowHandle stays = desktop.Add(L"Stays", L"Frame");
  windowTree.Rebuild();
  const TreeNode goneNode = tree.Find(Label(gone));
  desktop.Destroy(gone);

  // The user expands the node of a window that has gone: the expansion selects it, the
  // inspector asks for a rebuild inside the selection change, inside the expansion.
  tree.UserExpand(goneNode);

  EXPECT_EQ(tree.itemsUsedAfterDeletion, 0);
  EXPECT_EQ(Count("EnumTopLevel"), 1);                 // not yet
  EXPECT_EQ(desktop.enumerationsOfAllDescendants, 0);  // the doomed node is left alone
  EXPECT_EQ(later.posted, 1);
  RunPosted();
  EXPECT_EQ(tree.Texts(), std::vector<std::wstring>{Label(stays)});
  EXPECT_EQ(tree.Selected(), 0u);
  EXPECT_EQ(Count("EnumTopLevel"), 2);
  EXPECT_TRUE(tree.reported.empty());
}

TEST_F(WindowTreeTest, RequestsPutOffDuringNotificationsMakeOneRebuild) {
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  desktop.Add(L"Stays", L"Frame");
  windowTree.Rebuild();
  const TreeNode goneNode = tree.Find(Label(gone));
  desktop.Destroy(gone);

  tree.Select(goneNode);  // the selection change asks for one
  tree.UserClick();       // and the click on it for another
  EXPECT_EQ(tree.itemsUsedAfterDeletion, 0);
  EXPECT_TRUE(windowTree.RebuildPending());
  EXPECT_EQ(later.posted, 1);
  RunPosted();
  EXPECT_EQ(Count("EnumTopLevel"), 2);
  EXPECT_FALSE(windowTree.RebuildPending());

  // One asked for from a command, outside any notification, runs at once; a posted
  // call that finds it done does nothing.
  windowTree.Rebuild();
  EXPECT_EQ(Count("EnumTopLevel"), 3);
  windowTree.RunPosted();
  EXPECT_EQ(Count("EnumTopLevel"), 3);
}

TEST_F(WindowTreeTest, APostedRebuildThatArrivesInsideAnotherNotificationWaitsForItsEnd) {
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  const WindowHandle other = desktop.Add(L"Other", L"Frame");
  windowTree.Rebuild();
  const TreeNode goneNode = tree.Find(Label(gone));
  desktop.Destroy(gone);
  tree.Select(goneNode);
  ASSERT_EQ(later.posted, 1);

  // A modal loop inside the next selection change (an error report, say) dispatches
  // the posted call: it must neither rebuild there nor post itself again at once.
  tree.onChange = [this] { RunPosted(); };
  tree.Select(tree.Find(Label(other)));
  EXPECT_EQ(Count("EnumTopLevel"), 1);
  EXPECT_EQ(tree.itemsUsedAfterDeletion, 0);
  // That notification's end posts it again; then it runs.
  EXPECT_EQ(later.posted, 1);
  tree.onChange = nullptr;
  RunPosted();
  EXPECT_EQ(Count("EnumTopLevel"), 2);
}

TEST_F(WindowTreeTest, AFullQueueDoesNotStopDeferredRebuilds) {
  const WindowHandle first = desktop.Add(L"First", L"Frame");
  const WindowHandle second = desktop.Add(L"Second", L"Frame");
  desktop.Add(L"Stays", L"Frame");
  windowTree.Rebuild();
  const std::wstring firstLabel = Label(first), secondLabel = Label(second);
  const TreeNode firstNode = tree.Find(firstLabel);
  desktop.Destroy(first);

  later.full = true;
  tree.Select(firstNode);  // asks for a rebuild; posting it fails
  EXPECT_EQ(later.posted, 0);
  ASSERT_EQ(later.timers, 1);
  // The timer fires: the rebuild runs.
  later.timers = 0;
  windowTree.RunPosted();
  EXPECT_EQ(Count("EnumTopLevel"), 2);
  EXPECT_EQ(tree.Find(firstLabel), 0u);

  // Later deferred rebuilds are posted again once the queue has room.
  later.full = false;
  desktop.Destroy(second);
  tree.Select(tree.Find(secondLabel));
  EXPECT_EQ(later.posted, 1);
  RunPosted();
  EXPECT_EQ(Count("EnumTopLevel"), 3);
  EXPECT_EQ(tree.Find(secondLabel), 0u);
}

TEST_F(WindowTreeTest, ExpansionOfAWindowThatHasGoneLeavesTheRebuiltTreeAlone) {
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  desktop.Add(L"", L"Panel", gone);
  const WindowHandle stays = desktop.Add(L"Stays", L"Frame");
  windowTree.Rebuild();
  const TreeNode goneNode = tree.Find(Label(gone));
  desktop.Destroy(gone);

  windowTree.Expand(goneNode);  // the inspector asks for a rebuild: goneNode is doomed
  RunPosted();

  EXPECT_EQ(tree.Texts(), std::vector<std::wstring>{Label(stays)});
  EXPECT_EQ(tree.Selected(), 0u);
  EXPECT_EQ(desktop.enumerationsOfAllDescendants, 0);
}

TEST_F(WindowTreeTest, AFailedInsertionAddsNoPlaceholderAmongTheRoots) {
  const WindowHandle failing = desktop.Add(L"Failing", L"Frame");
  desktop.Add(L"", L"Panel", failing);
  const WindowHandle fine = desktop.Add(L"Fine", L"Frame");
  desktop.Add(L"", L"Panel", fine);
  tree.failAppendOf = Label(failing);

  windowTree.Rebuild();

  EXPECT_EQ(tree.Texts(), std::vector<std::wstring>{Label(fine)});
  EXPECT_EQ(tree.Texts(tree.Find(Label(fine))), std::vector<std::wstring>{kPlaceholderText});
  EXPECT_EQ(tree.Count(), 2u);
}

TEST_F(WindowTreeTest, ARebuildAskedForDuringARebuildReturnsAtOnce) {
  desktop.Add(L"Top", L"Frame");
  int asked = 0;
  pump.pending = [&] {
    ++asked;
    windowTree.Rebuild();  // e.g. a window-created event from the watcher
    windowTree.Rebuild();
  };

  windowTree.Rebuild();

  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Count("EnumTopLevel"), 1);
  EXPECT_TRUE(tree.IsShown());
}

TEST_F(WindowTreeTest, SelectNodeByHandleFindsTheFirstNodeInTreeOrder) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle panel = desktop.Add(L"", L"Panel", top);
  const WindowHandle ok = desktop.Add(L"OK", L"Button", panel);
  windowTree.Rebuild();
  const TreeNode topNode = tree.Find(Label(top));
  windowTree.Expand(topNode);
  const TreeNode panelNode = tree.Find(Label(panel), topNode);
  windowTree.Expand(panelNode);
  tree.Select(0);

  windowTree.SelectNodeByHandle(ok);
  // "OK" stands under Top itself (before Panel, being titled) and under Panel.
  EXPECT_EQ(tree.Selected(), tree.Find(Label(ok), topNode));

  windowTree.SelectNodeByHandle(0);
  windowTree.SelectNodeByHandle(0xDEAD0);
  EXPECT_EQ(tree.Selected(), tree.Find(Label(ok), topNode));
}

TEST_F(WindowTreeTest, HandlesAboveTheSignedRangeReadBack) {
  const WindowHandle high =
      desktop.AddAt(static_cast<WindowHandle>(static_cast<std::intptr_t>(std::int32_t{-65520})), L"High", L"Frame");
  windowTree.Rebuild();
  windowTree.SelectNodeByHandle(high);
  ASSERT_NE(tree.Selected(), 0u);
  EXPECT_EQ(windowTree.SelectedHandle(), high);

  windowTree.Rebuild();
  EXPECT_EQ(windowTree.SelectedHandle(), high);
  EXPECT_EQ(windowTree.SelectedCaption(), L"High");
}

TEST_F(WindowTreeTest, HandlerErrorsAreReportedAndARebuildThatFailsStillShowsTheTree) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  desktop.Add(L"", L"Panel", top);
  windowTree.Rebuild();
  windowTree.Expand(tree.Find(Label(top)));
  tree.Select(tree.FirstChild(tree.Find(Label(top))));

  // An error in a selection change ends that handler only, as the window procedure
  // reports it: the rebuild goes on. The last inspection is the rebuild's own call,
  // so its error ends the rebuild, which still shows the tree again.
  failInspection = true;
  EXPECT_THROW(windowTree.Rebuild(), AppError);
  EXPECT_EQ(tree.reported, (std::vector<std::wstring>(3, L"inspector failed")));
  EXPECT_TRUE(tree.IsShown());
  EXPECT_EQ(windowTree.SelectedHandle(), top);

  failInspection = false;
  windowTree.Rebuild();
  EXPECT_EQ(windowTree.SelectedHandle(), top);
}

}  // namespace
}  // namespace orvane
