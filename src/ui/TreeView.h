#pragma once
// The Win32 tree view with the semantics the window tree relies on: every selection
// change, also one made by code or by deletion, raises onChange synchronously, and
// onExpanded runs on every expansion. The handlers run inside the control's notification;
// InNotification says so, and onNotificationDone runs as the outermost one returns.
#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "tree/TreeControl.h"
#include "ui/ControlWrapper.h"

namespace orvane {

class TreeView : public ControlWrapper, public TreeControl {
 public:
  TreeView() = default;
  explicit TreeView(HWND hwnd) { hwnd_ = hwnd; }

  std::function<void()> onChange;
  std::function<void()> onClick;
  std::function<void(TreeNode)> onExpanded;
  std::function<void()> onNotificationDone;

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

 private:
  TreeNode Next(TreeNode node, UINT relation);

  std::uint64_t generation_ = 0;
  int notificationDepth_ = 0;
  bool hadFocus_ = false;  // when it was hidden
  int updateDepth_ = 0;
  bool repaintAfterUpdate_ = false;
};

}  // namespace orvane
