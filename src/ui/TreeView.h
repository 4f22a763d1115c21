#pragma once
// The Win32 tree view with the semantics the window tree relies on: every selection
// change, also one made by code or by deletion, raises onChange synchronously, and
// onExpanding runs before every expansion, while the node is still collapsed (nodes put
// under it then cost the control no repainting of the rows below). The handlers run inside the control's notification;
// InNotification says so, and onNotificationDone runs as the outermost one returns.
// It also decodes, once, what the tools on the tree act on: the drawing of each row, the
// context menu (right click, menu key, Shift+F10) and keys.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <vector>

#include "controls/TreeControl.h"
#include "ui/ControlSubclass.h"
#include "ui/ControlWrapper.h"

namespace orvane {

// One row about to be drawn; the handler may give it colours of its own.
struct TreeRowDraw {
  TreeNode node = 0;
  WindowHandle tag = 0;
  bool selected = false;
  bool treeFocused = false;  // the tree has the keyboard focus (found for the selected row only)
  std::optional<COLORREF> text, background;
};

class TreeView : public ControlWrapper, public TreeControl {
 public:
  TreeView() = default;
  explicit TreeView(HWND hwnd) { hwnd_ = hwnd; }

  std::function<void()> onChange;
  std::function<void()> onClick;
  std::function<void(TreeNode)> onExpanding;
  std::function<void()> onNotificationDone;
  // Each row as it is drawn (custom draw).
  std::function<void(TreeRowDraw&)> onDrawRow;
  // The context menu of a row, at a screen point: a right click on the row, or the menu
  // key or Shift+F10 at the selected row. Without a handler the control's own behaviour stays.
  std::function<void(TreeNode node, POINT screen)> onContextMenu;
  // A key went down (alt: held with Alt); true when handled, then the control does not see it.
  std::function<bool(UINT key, bool alt)> onKeyDown;
  // A timer set on the control went off; true when it was the handler's.
  std::function<bool(UINT_PTR id)> onTimer;

  // From the parent's WM_NOTIFY for this control.
  LRESULT OnNotify(const NMHDR& header) override;
  bool InNotification() override { return notificationDepth_ > 0; }

  bool IsShown() override;
  void SetShown(bool shown) override;
  TreeNode Selected() override;
  void Select(TreeNode node) override;
  TreeNode Parent(TreeNode node) override;
  TreeNode FirstChild(TreeNode node) override;
  TreeNode NextSibling(TreeNode node) override;
  std::wstring Text(TreeNode node) override;
  void Clear() override;
  std::uint64_t Generation() override { return generation_; }
  WindowHandle Tag(TreeNode node) override;
  void SetText(TreeNode node, const std::wstring& text) override;
  TreeNode Insert(TreeNode parent, TreeNode after, const std::wstring& text, WindowHandle tag) override;
  void Delete(TreeNode node) override;
  TreeNode FirstVisible() override;
  void SetFirstVisible(TreeNode node) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  bool IsExpanded(TreeNode node) override;
  void Expand(TreeNode node) override;

  // Whether the node is still in the tree.
  bool Has(TreeNode node);
  void EnsureVisible(TreeNode node);
  // The rows on screen, top to bottom (with the one partly shown at the bottom).
  std::vector<TreeNode> VisibleNodes();
  // Has one row, or every row, drawn again.
  void RepaintNode(TreeNode node);
  void Repaint();
  // Draws into a buffer first: no flicker while rows are updated in place.
  void DrawBuffered();
  // The indent of each level, in pixels.
  void SetIndent(int pixels);

 protected:
  void OnAttached() override;

 private:
  TreeNode Next(TreeNode node, UINT relation);
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);
  bool ItemRect(TreeNode node, bool textOnly, RECT& r);
  LRESULT DrawRow(NMTVCUSTOMDRAW& draw);
  // `where`: a screen point as WM_CONTEXTMENU gives it, or -1 for the selected row.
  void RaiseContextMenu(LPARAM where);
  LRESULT OnControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  ControlSubclass subclass_;
  bool menuKeyDown_ = false;  // no menu yet for the menu key that went down
  bool sysKeyHandled_ = false;  // its WM_SYSCHAR is not passed on either (no beep)

  std::uint64_t generation_ = 0;
  int notificationDepth_ = 0;
  bool hadFocus_ = false;  // when it was hidden
  int updateDepth_ = 0;
  bool repaintAfterUpdate_ = false;
};

}  // namespace orvane
