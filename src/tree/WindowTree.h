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
};

// Sibling order: titled windows first, in the reverse of the reported order (each was
// put in front of all siblings), then the untitled ones in the reported order.
std::vector<WindowEntry> OrderSiblings(std::vector<WindowEntry> reported);

class WindowTree {
 public:
  // `inspect` is run after every selection change the tree makes and at the end of a
  // rebuild; the tree control raises it for its own selection changes too.
  WindowTree(WindowSystem& windows, TreeControl& tree, MessagePump& pump,
             std::function<void()> inspect);

  // Lists every top-level window again and selects again the top-level window under
  // which the selection lay. Asked for while a rebuild runs, it returns at once.
  void Rebuild();
  // Lists every descendant of the node's window directly under the node, replacing its
  // placeholder. A node that is already listed is left as it is.
  void Expand(TreeNode node);

  // The selected node's window; 0 when nothing is selected.
  WindowHandle SelectedHandle();
  // Selects the first node in tree order whose label carries the handle; no change
  // when there is none.
  void SelectNodeByHandle(WindowHandle window);
  // The caption part of the selected node's label; empty when nothing is selected.
  std::wstring SelectedCaption();

 private:
  std::vector<WindowEntry> ReadWindows(const std::vector<WindowHandle>& reported);
  void AppendAll(TreeNode parent, const std::vector<WindowEntry>& ordered);

  WindowSystem& windows_;
  TreeControl& tree_;
  MessagePump& pump_;
  std::function<void()> inspect_;
};

}  // namespace orvane
