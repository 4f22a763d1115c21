#pragma once
// The one way a control's messages are seen before its own procedure: comctl32's subclass
// chain, with the same handler guard as every window of the program (an error a handler
// raises ends that message, which gives 0, and goes to the error report). The handler
// passes a message on with DefSubclassProc, changed or not, or answers it itself.
#include <windows.h>
#include <commctrl.h>

#include <functional>

namespace orvane {

class ControlSubclass {
 public:
  using Handler = std::function<LRESULT(HWND control, UINT msg, WPARAM wParam, LPARAM lParam)>;

  ControlSubclass() = default;
  ~ControlSubclass() { Detach(); }
  ControlSubclass(const ControlSubclass&) = delete;
  ControlSubclass& operator=(const ControlSubclass&) = delete;

  // Puts the handler in front of the control's procedure (any earlier one is taken off).
  bool Attach(HWND control, Handler handler);
  // Takes it off while the control lives; the control's end takes it off by itself.
  void Detach();
  bool Attached() const { return control_ != nullptr; }
  // The control's procedure under the handler, for messages the program sends to the
  // control and the handler has no part in; nullptr when not attached.
  WNDPROC Underneath() const { return underneath_; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);

  HWND control_ = nullptr;
  WNDPROC underneath_ = nullptr;
  Handler handler_;
};

}  // namespace orvane
