#include "tree/WindowTree.h"

#include <algorithm>

#include "tree/WindowLabel.h"

namespace orvane {

namespace {

// A batch of edits during which the control need not repaint.
struct UpdateBatch {
  explicit UpdateBatch(TreeControl& t) : tree(t) { tree.BeginUpdate(); }
  ~UpdateBatch() { tree.EndUpdate(); }
  UpdateBatch(const UpdateBatch&) = delete;
  UpdateBatch& operator=(const UpdateBatch&) = delete;
  TreeControl& tree;
};

}  // namespace

std::vector<WindowEntry> OrderSiblings(std::vector<WindowEntry> reported) {
  // A stable partition keeps both groups in reported order; then the titled group turns.
  auto firstUntitled =
      std::stable_partition(reported.begin(), reported.end(), [](const WindowEntry& e) { return e.titled; });
  std::reverse(reported.begin(), firstUntitled);
  return reported;
}

WindowTree::WindowTree(WindowSystem& windows, TreeControl& tree, MessagePump& pump, std::function<void()> inspect,
                       LaterQueue* later)
    : windows_(windows), tree_(tree), pump_(pump), inspect_(std::move(inspect)), later_(later) {}

std::vector<WindowEntry> WindowTree::ReadWindows(const std::vector<WindowHandle>& reported) {
  std::vector<WindowEntry> entries;
  entries.reserve(reported.size());
  for (WindowHandle window : reported) {
    std::wstring caption = windows_.WindowText(window);
    std::wstring className = windows_.ClassName(window);
    WindowEntry entry;
    entry.window = window;
    entry.titled = IsTitled(caption, className);
    entry.label = WindowLabel(caption, className, window);
    entry.hasChildren = windows_.HasChildWindow(window);
    entries.push_back(std::move(entry));
  }
  return entries;
}

TreeNode WindowTree::AppendAll(TreeNode parent, const std::vector<WindowEntry>& ordered, WindowHandle wanted) {
  // Appending in final order keeps the insertion linear; putting titled nodes in front
  // one by one is quadratic in some tree views (Wine's among them).
  UpdateBatch batch(tree_);
  TreeNode found = 0;
  for (const WindowEntry& entry : ordered) {
    const TreeNode node = tree_.Append(parent, entry.label);
    if (found == 0 && wanted != 0 && entry.window == wanted) found = node;
    // A failed insertion gives no node: its placeholder would land among the roots.
    if (node != 0 && entry.hasChildren) tree_.Append(node, kPlaceholderText);
  }
  return found;
}

void WindowTree::Rebuild() {
  if (!tree_.IsShown()) return;  // a rebuild is already running
  if (later_ != nullptr && tree_.InNotification()) {
    // Clearing now would delete the items the control is still working on.
    rebuildPending_ = true;
    return;
  }
  rebuildPending_ = false;  // this rebuild covers any that was put off
  tree_.SetShown(false);    // uncovers the "Updating list..." notice
  struct ShowAgain {
    TreeControl& tree;
    ~ShowAgain() { tree.SetShown(true); }
  } showAgain{tree_};

  pump_.ProcessPending();

  for (TreeNode node = tree_.Selected(); node != 0 && tree_.Parent(node) != 0; node = tree_.Selected()) {
    tree_.Select(tree_.Parent(node));
  }
  const WindowHandle selected = SelectedHandle();

  const std::uint32_t listingStart = windows_.TickCount();
  tree_.Clear();
  std::vector<WindowHandle> reported;
  windows_.EnumTopLevel([&](WindowHandle window) {
    reported.push_back(window);
    return true;
  });
  // Right after a rebuild the nodes are the top-level windows and their placeholders,
  // so the first node in tree order that carries the handle is the one made for it:
  // no need to read every label back.
  const TreeNode again = AppendAll(0, OrderSiblings(ReadWindows(reported)), selected);
  const std::uint32_t listingMs = windows_.TickCount() - listingStart;
  if (again != 0) tree_.Select(again);
  if (onRebuilt) onRebuilt(listingMs);
  if (inspect_) inspect_();
}

void WindowTree::Expand(TreeNode node) {
  const TreeNode placeholder = tree_.FirstChild(node);
  if (placeholder == 0 || tree_.Text(placeholder) != kPlaceholderText) return;

  const std::uint64_t generation = tree_.Generation();
  tree_.Select(node);
  // Selecting runs the inspector, which asks for a rebuild when the window has gone:
  // the node is about to go (or has gone), so it is left alone.
  if (rebuildPending_ || tree_.Generation() != generation || tree_.Selected() != node) return;

  std::vector<WindowHandle> reported;
  windows_.EnumDescendants(SelectedHandle(), [&](WindowHandle window) {
    reported.push_back(window);
    return true;
  });
  // The placeholder goes in the same batch, so the control lays the children out once.
  UpdateBatch batch(tree_);
  AppendAll(node, OrderSiblings(ReadWindows(reported)));
  tree_.Delete(placeholder);
}

void WindowTree::NotificationDone() {
  if (rebuildPending_ && !posted_ && later_ != nullptr) {
    posted_ = true;
    // The hook application posts every mouse move: a full queue must not stop deferred
    // rebuilds for good.
    if (!later_->Post()) later_->PostByTimer();
  }
}

void WindowTree::RunPosted() {
  posted_ = false;
  // Dispatched by a modal loop inside another notification (an error report, say):
  // the end of that notification posts it again.
  if (!rebuildPending_ || tree_.InNotification()) return;
  Rebuild();
}

WindowHandle WindowTree::SelectedHandle() {
  const TreeNode node = tree_.Selected();
  if (node == 0) return 0;
  return HandleFromText(HandleTextOfLabel(tree_.Text(node)));
}

void WindowTree::SelectNodeByHandle(WindowHandle window) {
  const std::wstring wanted = HandleText(window);
  // Tree order: a node before its children, over all nodes, expanded or not.
  TreeNode node = tree_.FirstChild(0);
  while (node != 0) {
    if (HandleTextOfLabel(tree_.Text(node)) == wanted) {
      tree_.Select(node);
      return;
    }
    TreeNode next = tree_.FirstChild(node);
    while (next == 0 && node != 0) {
      next = tree_.NextSibling(node);
      if (next == 0) node = tree_.Parent(node);
    }
    node = next;
  }
}

std::wstring WindowTree::SelectedCaption() {
  const TreeNode node = tree_.Selected();
  if (node == 0) return {};
  return CaptionFromLabel(tree_.Text(node), SelectedHandle());
}

}  // namespace orvane
