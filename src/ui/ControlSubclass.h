#pragma once
// The one way a control's messages are seen before its own procedure: the handler takes
// the control's place as its procedure, with the same handler guard as every window of
// the program (an error a handler raises ends that message, which gives 0, and goes to the
// error report). The handler passes a message on with CallUnderneath, changed or not, or
// answers it itself. Not comctl32's subclass chain: it looks the chain up with GetPropW
// on every message, which Wine answers from its server (about 0.1 ms a message), and a
// tree view sees hundreds of messages (sizing, scroll bars, paint) in one refresh.
#include <windows.h>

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
  // The control's user data holds this object while it is attached.
  bool Attach(HWND control, Handler handler);
  // Takes it off while the control lives; the control's end takes it off by itself.
  void Detach();
  bool Attached() const { return control_ != nullptr; }
  // The control's procedure under the handler, for messages the program sends to the
  // control and the handler has no part in; nullptr when not attached.
  WNDPROC Underneath() const { return underneath_; }
  // Passes a message on to the control's own procedure.
  LRESULT CallUnderneath(HWND control, UINT msg, WPARAM wParam, LPARAM lParam) const;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND control_ = nullptr;
  WNDPROC underneath_ = nullptr;
  Handler handler_;
};

}  // namespace orvane
