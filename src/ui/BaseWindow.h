#pragma once
// A window class whose procedure forwards to a C++ object: `this` is captured at
// WM_NCCREATE (passed as the creation parameter) and unbound at WM_NCDESTROY, so no
// message after that reaches the object. Derived classes implement HandleMessage.
// Every message runs through the handler guard here: an error a handler raises ends that
// message and goes to the application's error report; nothing leaves the procedure.
#include <windows.h>

#include "ui/ErrorReport.h"

namespace orvane {

template <typename Derived>
class BaseWindow {
 public:
  HWND Handle() const { return hwnd_; }

 protected:
  BaseWindow() = default;
  ~BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  // Registers the class once per process; the procedure below serves every instance.
  static bool RegisterClassOnce(WNDCLASSEXW wc) {
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) return true;
    return RegisterClassExW(&wc) != 0;
  }

  // A tool window's class: this program's, the arrow cursor, the dialog colour.
  static bool RegisterToolClass(const wchar_t* className) {
    WNDCLASSEXW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    return RegisterClassOnce(wc);
  }

  // Pass `this` as lpParam of CreateWindowExW.
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Derived* self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<Derived*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // A tool window's errors are shown over the main window that owns it.
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
      RunWindowHandler(hwnd, [&] { self->OnDestroyed(); });
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    RunWindowHandler(hwnd, [&] { result = self->HandleMessage(msg, wParam, lParam); });
    return result;
  }

  // After the window is gone (WM_NCDESTROY); the object may still live on.
  virtual void OnDestroyed() {}

  HWND hwnd_ = nullptr;
};

}  // namespace orvane
