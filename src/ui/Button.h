#pragma once
// A push button.
#include <windows.h>

#include <functional>

#include "controls/Controls.h"
#include "ui/ControlWrapper.h"

namespace orvane {

class Button : public ControlWrapper, public EnableControl {
 public:
  std::function<void()> onClick;

  bool Enabled() override { return IsWindowEnabled(hwnd_) != FALSE; }
  void SetEnabled(bool enabled) override { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
  void OnCommand(int code) override {
    if (code == BN_CLICKED && onClick) onClick();
  }
};

}  // namespace orvane
