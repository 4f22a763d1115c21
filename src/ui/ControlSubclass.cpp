#include "ui/ControlSubclass.h"

#include <utility>

#include "ui/ErrorReport.h"

namespace orvane {

namespace {
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

bool ControlSubclass::Attach(HWND control, Handler handler) {
  Detach();
  if (control == nullptr) return false;
  const auto underneath = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  if (!SetWindowSubclass(control, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) return false;
  control_ = control;
  underneath_ = underneath;
  handler_ = std::move(handler);
  return true;
}

void ControlSubclass::Detach() {
  if (control_ != nullptr && IsWindow(control_)) RemoveWindowSubclass(control_, Procedure, kSubclassId);
  control_ = nullptr;
  underneath_ = nullptr;
}

LRESULT CALLBACK ControlSubclass::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR selfData) {
  auto* self = reinterpret_cast<ControlSubclass*>(selfData);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, Procedure, kSubclassId);
    self->control_ = nullptr;
    self->underneath_ = nullptr;
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  if (!self->handler_) return DefSubclassProc(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  RunWindowHandler(hwnd, [&] { result = self->handler_(hwnd, msg, wParam, lParam); });
  return result;
}

}  // namespace orvane
