#pragma once
// The tree view as the window tree uses it. Node 0 is "none" and, as a parent, the root.
#include <cstdint>
#include <string>

#include "winsys/WindowSystem.h"

namespace orvane {

using TreeNode = std::uintptr_t;

// As the node to insert after: at the end of the list. 0 puts a node first.
inline constexpr TreeNode kLastNode = ~TreeNode{0};

class TreeControl {
 public:
  virtual ~TreeControl() = default;

  virtual bool IsShown() = 0;
  virtual void SetShown(bool shown) = 0;

  virtual TreeNode Selected() = 0;
  // Selects the node (0: none) and raises the selection-change event synchronously when
  // the selection changes.
  virtual void Select(TreeNode node) = 0;

  virtual TreeNode Parent(TreeNode node) = 0;
  virtual TreeNode FirstChild(TreeNode node) = 0;  // 0: first root node
  virtual TreeNode NextSibling(TreeNode node) = 0;
  virtual std::wstring Text(TreeNode node) = 0;
  // The window the node stands for (the item's tag); 0 for a placeholder.
  virtual WindowHandle Tag(TreeNode node) = 0;
  virtual void SetText(TreeNode node, const std::wstring& text) = 0;

  // Removes every node. Selection changes that this causes are raised like any other.
  virtual void Clear() = 0;
  // Changes with every Clear, so a caller can tell that the nodes it held are gone.
  virtual std::uint64_t Generation() = 0;
  // Adds a node among the parent's children (parent 0: a root node) after `after`: 0
  // puts it first, kLastNode last. Gives 0 when the control could not add it.
  virtual TreeNode Insert(TreeNode parent, TreeNode after, const std::wstring& text, WindowHandle tag) = 0;
  TreeNode Append(TreeNode parent, const std::wstring& text, WindowHandle tag = 0) {
    return Insert(parent, kLastNode, text, tag);
  }
  virtual void Delete(TreeNode node) = 0;

  virtual bool IsExpanded(TreeNode node) = 0;
  // Expands the node as the user does: the expansion handler runs first.
  virtual void Expand(TreeNode node) = 0;

  // The node shown at the top of the list (0: none), and scrolling it back there.
  virtual TreeNode FirstVisible() = 0;
  virtual void SetFirstVisible(TreeNode node) = 0;

  // Brackets a batch of edits during which the control need not repaint.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;

  // Whether the control is inside one of its notifications (selection change,
  // expansion, click): it goes on working on its items once the handlers return, so
  // they must not be deleted under it.
  virtual bool InNotification() = 0;
};

}  // namespace orvane
