#include "ui/HighlightFrame.h"

#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

constexpr int kThickness = 3;
constexpr COLORREF kFrameColour = RGB(255, 0, 0);
// Drawn inside the frame and made see-through by the colour key: Wine does not blend
// LWA_ALPHA, but it does honour a colour key.
constexpr COLORREF kKeyColour = RGB(255, 0, 255);
constexpr UINT_PTR kFlashTimer = 1;
constexpr UINT kFlashMs = 250;
constexpr int kFlashes = 6;  // shown and hidden, three times

}  // namespace

HighlightFrame::~HighlightFrame() {
  if (hwnd_ != nullptr) {
    RemoveOwnOverlay(hwnd_);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK HighlightFrame::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<HighlightFrame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
      break;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH frame = CreateSolidBrush(kFrameColour);
      HBRUSH key = CreateSolidBrush(kKeyColour);
      FillRect(dc, &r, frame);
      InflateRect(&r, -kThickness, -kThickness);
      FillRect(dc, &r, key);
      DeleteObject(frame);
      DeleteObject(key);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_TIMER:
      if (self != nullptr && wParam == kFlashTimer) {
        if (--self->flashesLeft_ <= 0 || !IsWindow(self->flashing_)) {
          KillTimer(hwnd, kFlashTimer);
          self->Hide();
        } else if (self->flashesLeft_ % 2 == 0) {
          self->Surround(self->flashing_);
        } else {
          ShowWindow(hwnd, SW_HIDE);
        }
      }
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool HighlightFrame::Make() {
  if (hwnd_ != nullptr) return true;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.lpszClassName = kHighlightClass;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(instance, kHighlightClass, &existing) && !RegisterClassExW(&wc)) return false;
  hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST,
                          kHighlightClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, this);
  if (hwnd_ == nullptr) return false;
  AddOwnOverlay(hwnd_);
  SetLayeredWindowAttributes(hwnd_, kKeyColour, 0, LWA_COLORKEY);
  return true;
}

void HighlightFrame::Surround(HWND window) {
  RECT r;
  if (!IsWindow(window) || !GetWindowRect(window, &r) || !Make()) {
    Hide();
    return;
  }
  InflateRect(&r, kThickness, kThickness);
  SetWindowPos(hwnd_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
}

void HighlightFrame::Flash(HWND window) {
  Surround(window);
  if (hwnd_ == nullptr || !IsWindowVisible(hwnd_)) return;
  flashing_ = window;
  flashesLeft_ = kFlashes;
  SetTimer(hwnd_, kFlashTimer, kFlashMs, nullptr);
}

void HighlightFrame::Hide() {
  if (hwnd_ == nullptr) return;
  KillTimer(hwnd_, kFlashTimer);
  flashesLeft_ = 0;
  ShowWindow(hwnd_, SW_HIDE);
}

bool HighlightFrame::IsShown() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }

}  // namespace orvane
