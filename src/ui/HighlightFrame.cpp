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
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

LRESULT HighlightFrame::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(); return 0;
    case WM_DESTROY: RemoveOwnOverlay(hwnd_); return 0;
    case WM_TIMER:
      if (wParam == kFlashTimer) FlashStep();
      return 0;
    default: return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

void HighlightFrame::Paint() {
  PaintScope paint(hwnd_);
  RECT r;
  GetClientRect(hwnd_, &r);
  const UniqueBrush frame(CreateSolidBrush(kFrameColour));
  const UniqueBrush key(CreateSolidBrush(kKeyColour));
  FillRect(paint.Get(), &r, frame.Get());
  InflateRect(&r, -kThickness, -kThickness);
  FillRect(paint.Get(), &r, key.Get());
}

void HighlightFrame::FlashStep() {
  if (--flashesLeft_ <= 0 || !IsWindow(flashing_)) {
    KillTimer(hwnd_, kFlashTimer);
    Hide();
  } else if (flashesLeft_ % 2 == 0) {
    Surround(flashing_);
  } else {
    ShowWindow(hwnd_, SW_HIDE);
  }
}

bool HighlightFrame::Make() {
  if (hwnd_ != nullptr) return true;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.lpszClassName = kHighlightClass;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  if (!RegisterClassOnce(wc)) return false;
  CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST,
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
