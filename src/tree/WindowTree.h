#pragma once
// The window tree: one node per window, labelled by WindowLabel. It lists the top-level
// windows on a rebuild and a window's descendants when its node is first expanded.
#include <functional>
#include <string>
#include <vector>

#include "tree/TreeControl.h"
#include "winsys/WindowSystem.h"

namespace orvane {

struct WindowEntry {
  std::wstring label;
  bool titled = false;
  bool hasChildren = false;
  WindowHandle window = 0;
};

// Sibling order: titled windows first, in the reverse of the reported order (each was
// put in front of all siblings), then the untitled ones in the reported order.
std::vector<WindowEntry> OrderSiblings(std::vector<WindowEntry> reported);

// Arranges for WindowTree::RunPosted to be called from the message loop, after the
// message being handled has returned (the main window posts itself a message).
class LaterQueue {
 public:
  virtual ~LaterQueue() = default;
  // False when the message could not be posted (the queue is full).
  virtual bool Post() = 0;
  // Calls RunPosted from a timer instead: a full queue takes no posted message, and a
  // timer needs no room in it.
  virtual void PostByTimer() = 0;
};

class WindowTree {
 public:
  // `inspect` is run after every selection change the tree makes and at the end of a
  // rebuild; the tree control raises it for its own selection changes too. Without
  // `later`, every rebuild runs at once.
  WindowTree(WindowSystem& windows, TreeControl& tree, MessagePump& pump, std::function<void()> inspect,
             LaterQueue* later = nullptr);

  // Lists every top-level window again and selects again the top-level window under
  // which the selection lay. Asked for while a rebuild runs, it returns at once. Asked
  // for while the tree control is inside a notification, it is put off until the
  // notification has returned (see NotificationDone); requests put off meanwhile make
  // one rebuild.
  void Rebuild();
  // Lists every descendant of the node's window directly under the node, replacing its
  // placeholder. A node that is already listed is left as it is.
  void Expand(TreeNode node);

  // The tree control's outermost notification is about to return: a rebuild put off
  // during it is posted to run later.
  void NotificationDone();
  // The posted call: runs the rebuild that was put off, unless one has run meanwhile.
  void RunPosted();
  bool RebuildPending() const { return rebuildPending_; }

  // Run after every rebuild that listed the windows again, before the inspector, with
  // how long the listing took in milliseconds (the pass over pending messages left out).
  std::function<void(std::uint32_t listingMs)> onRebuilt;

  // The selected node's window; 0 when nothing is selected.
  WindowHandle SelectedHandle();
  // Selects the first node in tree order whose label carries the handle; no change
  // when there is none.
  void SelectNodeByHandle(WindowHandle window);
  // The caption part of the selected node's label; empty when nothing is selected.
  std::wstring SelectedCaption();

 private:
  std::vector<WindowEntry> ReadWindows(const std::vector<WindowHandle>& reported);
  // Appends the nodes in order; gives the first node made for `wanted` (0: none).
  TreeNode AppendAll(TreeNode parent, const std::vector<WindowEntry>& ordered, WindowHandle wanted = 0);

  WindowSystem& windows_;
  TreeControl& tree_;
  MessagePump& pump_;
  std::function<void()> inspect_;
  LaterQueue* later_;
  bool rebuildPending_ = false;  // put off until the control's notification returns
  bool posted_ = false;          // a RunPosted call is on its way
};

}  // namespace orvane
