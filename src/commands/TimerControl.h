#pragma once
// The caption-pin timer as the pin commands use it. No <windows.h>: the main window's
// timer implements it, a fake does in tests.

namespace orvane {

class TimerControl {
 public:
  virtual ~TimerControl() = default;
  virtual bool Enabled() = 0;
  // Enabling a running timer does not restart it.
  virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace orvane
