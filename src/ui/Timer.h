#pragma once
// A window timer as a control: disabled or enabled, with a fixed interval, raising
// onTimer on every tick. The owner window routes WM_TIMER with the timer's id to OnTick.
#include <windows.h>

#include <functional>

#include "controls/Controls.h"
#include "common/Raii.h"

namespace orvane {

class Timer : public EnableControl {
 public:
  std::function<void()> onTimer;

  // The window whose WM_TIMER carries the ticks, the timer's id and its interval.
  void Attach(HWND owner, UINT_PTR id, UINT intervalMs) {
    owner_ = owner;
    id_ = id;
    intervalMs_ = intervalMs;
  }
  UINT_PTR Id() const { return id_; }

  bool Enabled() override { return timer_.Running(); }
  void SetEnabled(bool enabled) override {
    if (enabled == timer_.Running()) return;
    if (enabled) {
      timer_.Start(owner_, id_, intervalMs_);
    } else {
      timer_.Stop();
    }
  }
  void OnTick() {
    if (timer_.Running() && onTimer) onTimer();
  }

 private:
  HWND owner_ = nullptr;
  UINT_PTR id_ = 0;
  UINT intervalMs_ = 0;
  WindowTimer timer_;
};

}  // namespace orvane
