#pragma once
// The base of every control wrapper: the main window routes WM_COMMAND, WM_NOTIFY and
// WM_HSCROLL to the wrapper of the control id that sent them, and the wrapper raises
// the program's events from them.
#include <windows.h>
#include <commctrl.h>

namespace orvane {

class ControlWrapper {
 public:
  virtual ~ControlWrapper() = default;
  void Attach(HWND hwnd) {
    hwnd_ = hwnd;
    OnAttached();
  }
  HWND Handle() const { return hwnd_; }

  // From the parent's WM_COMMAND, with the notification code.
  virtual void OnCommand(int /*code*/) {}
  // From the parent's WM_NOTIFY; the result goes back to the control.
  virtual LRESULT OnNotify(const NMHDR& /*header*/) { return 0; }
  // From the parent's WM_HSCROLL or WM_VSCROLL.
  virtual void OnScroll() {}

 protected:
  virtual void OnAttached() {}
  HWND hwnd_ = nullptr;
};

}  // namespace orvane
