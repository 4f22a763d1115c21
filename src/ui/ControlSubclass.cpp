#include "ui/ControlSubclass.h"

#include <utility>

#include "ui/ErrorReport.h"

namespace orvane {

namespace {
constexpr wchar_t kUnderneathProperty[] = L"OrvaneControlProcedure";
}  // namespace

bool ControlSubclass::Attach(HWND control, Handler handler) {
  Detach();
  if (control == nullptr) return false;
  handler_ = std::move(handler);
  // The object first: no message comes between the two calls (both are of this thread).
  SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  const auto underneath =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
  if (underneath == nullptr) {
    SetWindowLongPtrW(control, GWLP_USERDATA, 0);
    handler_ = nullptr;
    return false;
  }
  control_ = control;
  underneath_ = underneath;
  return true;
}

void ControlSubclass::Detach() {
  if (control_ != nullptr && IsWindow(control_) &&
      GetWindowLongPtrW(control_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(Procedure)) {
    SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(underneath_));
    SetWindowLongPtrW(control_, GWLP_USERDATA, 0);
  } else if (control_ != nullptr && IsWindow(control_)) {
    // Another procedure stands in front of ours, so ours stays in the chain: it passes
    // every message on, finding the control's procedure without this object.
    SetPropW(control_, kUnderneathProperty, reinterpret_cast<HANDLE>(underneath_));
    SetWindowLongPtrW(control_, GWLP_USERDATA, 0);
  }
  control_ = nullptr;
  underneath_ = nullptr;
  handler_ = nullptr;
}

LRESULT ControlSubclass::CallUnderneath(HWND control, UINT msg, WPARAM wParam, LPARAM lParam) const {
  return CallWindowProcW(underneath_, control, msg, wParam, lParam);
}

LRESULT CALLBACK ControlSubclass::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ControlSubclass*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) {
    const auto underneath = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kUnderneathProperty));
    if (msg == WM_NCDESTROY) RemovePropW(hwnd, kUnderneathProperty);
    return underneath != nullptr ? CallWindowProcW(underneath, hwnd, msg, wParam, lParam)
                                 : DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    const WNDPROC underneath = self->underneath_;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(underneath));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->control_ = nullptr;
    self->underneath_ = nullptr;
    return CallWindowProcW(underneath, hwnd, msg, wParam, lParam);
  }
  if (!self->handler_) return self->CallUnderneath(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  RunWindowHandler(hwnd, [&] { result = self->handler_(hwnd, msg, wParam, lParam); });
  return result;
}

}  // namespace orvane
