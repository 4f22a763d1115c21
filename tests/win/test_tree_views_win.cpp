// The tree's layouts against the windows of another process: nested, each control once
// under its parent; by process, a node for the target's process over its windows; each
// following the target's changes in place.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "model/WindowLabel.h"

namespace orvane::testing {
namespace {

class TreeViewsWin : public FormTest {
 protected:
  TreeView& Lst() { return form->treePanel.Lst; }
  WindowTree& Tree() { return form->treePanel.tree; }
  std::vector<TreeNode> ChildrenOf(TreeNode parent) {
    std::vector<TreeNode> nodes;
    for (TreeNode n = Lst().FirstChild(parent); n != 0; n = Lst().NextSibling(n))
      nodes.push_back(n);
    return nodes;
  }
  TreeNode ChildFor(TreeNode parent, HWND window) {
    for (TreeNode n : ChildrenOf(parent)) {
      if (Lst().Tag(n) == FromHwnd(window)) return n;
    }
    return 0;
  }
  // Every node standing for the window, anywhere in the tree.
  int NodesFor(HWND window, TreeNode parent = 0) {
    int count = 0;
    for (TreeNode n : ChildrenOf(parent))
      count += (Lst().Tag(n) == FromHwnd(window) ? 1 : 0) + NodesFor(window, n);
    return count;
  }
  // Expands a node as the keyboard does, so the control raises its expansion event.
  void ExpandAsUser(TreeNode node) {
    Lst().Select(node);
    SendMessageW(Lst().Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    Drain();
  }
  // The target's process node: its label begins with the image's name and its id.
  TreeNode ProcessNode() {
    const std::wstring start = L"orvane_target.exe (" + std::to_wstring(target.Id()) + L", ";
    for (TreeNode n : ChildrenOf(0)) {
      if (Lst().Text(n).rfind(start, 0) == 0) return n;
    }
    return 0;
  }
  // The node that lists the target's top-level windows: the root, or its process's node.
  TreeNode TopOfTarget() {
    if (Tree().Layout() != TreeLayout::ByProcess) return 0;
    const TreeNode process = ProcessNode();
    ExpandAsUser(process);
    return process;
  }

  TargetProcess target;
  HWND frame = target.Frame();
  HWND panel = GetWindow(frame, GW_CHILD);
  HWND go = GetWindow(panel, GW_CHILD);
};

TEST_F(TreeViewsWin, NestedListsTheControlsOnceUnderTheirParent) {
  ASSERT_NE(go, nullptr);
  Tree().SetLayout(TreeLayout::Nested);
  Drain();
  const TreeNode frameNode = ChildFor(0, frame);
  ASSERT_NE(frameNode, 0u);
  ExpandAsUser(frameNode);
  // The button stands under its panel, not beside it.
  const TreeNode panelNode = ChildFor(frameNode, panel);
  ASSERT_NE(panelNode, 0u);
  EXPECT_EQ(ChildFor(frameNode, go), 0u);
  ExpandAsUser(panelNode);
  EXPECT_NE(ChildFor(panelNode, go), 0u);
  EXPECT_EQ(NodesFor(go), 1);
  EXPECT_EQ(NodesFor(panel), 1);

  // Listed again: the expanded frame lists every descendant directly.
  Tree().SetLayout(TreeLayout::Listed);
  Drain();
  ExpandAsUser(ChildFor(0, frame));
  EXPECT_NE(ChildFor(ChildFor(0, frame), go), 0u);
}

TEST_F(TreeViewsWin, ByProcessShowsTheTargetsProcessOverItsTopLevelWindowsAndNoWindowForIt) {
  Tree().SetLayout(TreeLayout::ByProcess);
  Drain();
  const TreeNode process = ProcessNode();
  ASSERT_NE(process, 0u);
  const std::wstring label = Lst().Text(process);
  EXPECT_EQ(label.substr(label.size() - 5), L"-bit)") << ::testing::PrintToString(label);
  EXPECT_EQ(Lst().Tag(process), 0u);

  std::vector<HWND> listed;
  for (TreeNode n : ChildrenOf(process))
    listed.push_back(ToHwnd(Lst().Tag(n)));
  std::vector<HWND> tops = TopLevelWindowsOf(target.Id(), nullptr);
  std::sort(listed.begin(), listed.end());
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(listed, tops);
  // No other process's node holds one of them.
  for (HWND top : tops)
    EXPECT_EQ(NodesFor(top), 1);

  // Selected, the process's node is no window to act on: the inspector shows none, the
  // commands do nothing and list nothing again.
  Tree().SelectNodeByHandle(FromHwnd(frame));
  Drain();
  ASSERT_EQ(form->statePanel.Cap.Text(), kFrameCaption);
  Lst().Select(process);
  Drain();
  const std::uint64_t generation = Lst().Generation();
  EXPECT_EQ(Tree().SelectedHandle(), 0u);
  EXPECT_EQ(form->statePanel.Cap.Text(), L"");
  ASSERT_TRUE(IsWindowEnabled(frame));
  form->commands.WEnClick();  // the box is clear: it would disable the window acted on
  Drain();
  EXPECT_EQ(Lst().Generation(), generation);
  EXPECT_TRUE(IsWindowEnabled(frame));

  // Refresh keeps the process's node selected; a window under it, its top-level window.
  form->RefBtnClick();
  Drain();
  EXPECT_EQ(Lst().Text(Lst().Selected()), label);
  ExpandAsUser(ProcessNode());
  ExpandAsUser(ChildFor(ProcessNode(), frame));
  Lst().Select(ChildFor(ChildFor(ProcessNode(), frame), panel));
  form->RefBtnClick();
  Drain();
  EXPECT_EQ(Tree().SelectedHandle(), FromHwnd(frame));
}

TEST_F(TreeViewsWin, EveryLayoutFollowsTheTargetsNewAndGoneControlsInPlace) {
  for (const TreeLayout layout : {TreeLayout::Listed, TreeLayout::Nested, TreeLayout::ByProcess}) {
    SCOPED_TRACE(static_cast<int>(layout));
    Tree().SetLayout(layout);
    Drain();
    const TreeNode frameNode = ChildFor(TopOfTarget(), frame);
    ASSERT_NE(frameNode, 0u);
    ExpandAsUser(frameNode);
    // Where the panel's children are listed: under the frame, or under the panel.
    TreeNode listing = frameNode;
    if (layout != TreeLayout::Listed) {
      listing = ChildFor(frameNode, panel);
      ExpandAsUser(listing);
    }
    Lst().Select(frameNode);
    Drain();
    const std::uint64_t generation = Lst().Generation();

    PostMessageW(frame, kMakeChildMessage, reinterpret_cast<WPARAM>(panel), 0);
    HWND made = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (made = FindWindowExW(panel, nullptr, L"Static", L"Made child")) != nullptr; }));
    Tree().Queue({DesktopEvent::Kind::Created, FromHwnd(made), FromHwnd(panel), DesktopEvent::Place::Child});
    Tree().ApplyEvents();
    EXPECT_NE(ChildFor(listing, made), 0u);
    EXPECT_EQ(NodesFor(made), 1);

    PostMessageW(frame, kDestroyOwnMessage, reinterpret_cast<WPARAM>(made), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(made); }));
    Tree().Queue({DesktopEvent::Kind::Destroyed, FromHwnd(made), FromHwnd(panel), DesktopEvent::Place::Child});
    Tree().ApplyEvents();
    EXPECT_EQ(NodesFor(made), 0);
    // In place: never listed again, the selection kept.
    EXPECT_EQ(Lst().Generation(), generation);
    EXPECT_EQ(Lst().Selected(), frameNode);
  }
}

}  // namespace
}  // namespace orvane::testing
