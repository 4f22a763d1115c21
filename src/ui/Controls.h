#pragma once
// Check box and track bar with the semantics the program relies on: a change made by
// code raises the control's event at once, exactly when the value changes.
#include <windows.h>
#include <commctrl.h>

#include <functional>

namespace orvane {

class CheckBox {
 public:
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  HWND Handle() const { return hwnd_; }
  std::function<void()> onClick;

  bool Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) {
    if (checked == Checked()) return;
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (onClick) onClick();
  }
  // BN_CLICKED from the parent's WM_COMMAND: the box has toggled itself (BS_AUTOCHECKBOX).
  void HandleClicked() {
    if (onClick) onClick();
  }

 private:
  HWND hwnd_ = nullptr;
};

class TrackBar {
 public:
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  HWND Handle() const { return hwnd_; }
  std::function<void()> onChange;

  int Position() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }
  int Min() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMIN, 0, 0)); }
  int Max() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0)); }
  void SetPosition(int position) {
    position = position < Min() ? Min() : position > Max() ? Max() : position;
    if (position == Position()) return;
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, position);
    if (onChange) onChange();
  }
  // WM_HSCROLL from the user: the bar has moved itself.
  void HandleScroll() {
    if (onChange) onChange();
  }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace orvane
