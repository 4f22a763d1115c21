#pragma once
// The tree view as the window tree uses it. Node 0 is "none" and, as a parent, the root.
#include <cstdint>
#include <string>

namespace orvane {

using TreeNode = std::uintptr_t;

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

  // Removes every node. Selection changes that this causes are raised like any other.
  virtual void Clear() = 0;
  // Changes with every Clear, so a caller can tell that the nodes it held are gone.
  virtual std::uint64_t Generation() = 0;
  // Adds a last child (parent 0: a last root node).
  virtual TreeNode Append(TreeNode parent, const std::wstring& text) = 0;
  virtual void Delete(TreeNode node) = 0;

  // Brackets a batch of edits during which the control need not repaint.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;

  // Whether the control is inside one of its notifications (selection change,
  // expansion, click): it goes on working on its items once the handlers return, so
  // they must not be deleted under it.
  virtual bool InNotification() = 0;
};

}  // namespace orvane
