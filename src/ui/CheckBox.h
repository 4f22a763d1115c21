#pragma once
// A two-state check box whose click event is also raised by a change made in code.
#include <windows.h>

#include <functional>

#include "controls/Controls.h"
#include "ui/ControlWrapper.h"

namespace orvane {

class CheckBox : public ControlWrapper, public CheckControl {
 public:
  std::function<void()> onClick;

  bool Checked() override { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Raises onClick at once, and only when the state changes.
  void SetChecked(bool checked) override {
    if (checked == Checked()) return;
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (onClick) onClick();
  }
  // BN_CLICKED: the box has toggled itself (BS_AUTOCHECKBOX).
  void OnCommand(int code) override {
    if (code == BN_CLICKED && onClick) onClick();
  }
};

}  // namespace orvane
