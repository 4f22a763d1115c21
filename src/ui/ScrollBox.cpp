#include "ui/ScrollBox.h"

namespace orvane {

bool ScrollBox::Register(HINSTANCE instance) {
  WNDCLASSEXW box{};
  box.hInstance = instance;
  box.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  box.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  box.lpszClassName = kScrollBoxClass;
  return RegisterClassOnce(box);
}

LRESULT ScrollBox::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_SIZE:
      if (HWND label = GetWindow(hwnd_, GW_CHILD)) {
        MoveWindow(label, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      }
      return 0;
    default: return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

}  // namespace orvane
