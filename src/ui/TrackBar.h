#pragma once
// A horizontal track bar whose change event is also raised by a change made in code.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "controls/Controls.h"
#include "ui/ControlWrapper.h"

namespace orvane {

class TrackBar : public ControlWrapper, public PositionControl {
 public:
  std::function<void()> onChange;

  int Position() override { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }
  int Min() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMIN, 0, 0)); }
  int Max() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0)); }
  void SetRange(int min, int max) {
    SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
  }
  // Clamps to the range; raises onChange at once, and only when the position changes.
  void SetPosition(int position) override {
    position = position < Min() ? Min() : position > Max() ? Max() : position;
    if (position == Position()) return;
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, position);
    UpdateValueTip();
    if (onChange) onChange();
  }
  // Every WM_HSCROLL from the user: the bar has moved itself; the handler reads the
  // position back.
  void OnScroll() override {
    UpdateValueTip();
    if (onChange) onChange();
  }

  // A tip over the bar saying its position, "<name>: 200 of 255", kept as it moves (the
  // bar has no room beside it for a number).
  void ShowValueTip(std::wstring name);
  HWND ValueTip() const { return tip_; }

 private:
  void UpdateValueTip();

  HWND tip_ = nullptr;  // owned by the bar's parent, which destroys it
  std::wstring tipName_;
};

}  // namespace orvane
