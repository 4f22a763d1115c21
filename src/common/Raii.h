#pragma once
// Owners for the raw Windows resources the program holds: each releases its resource
// once, when it goes. Windows side only (the platform-free core does not include this).
// Handles, hooks and windows have their owners in contract/Owners.h, shared with the hook
// application; the drawing ones are the program's own.
#include <windows.h>

#include "contract/Owners.h"

namespace orvane {

struct FontTraits {
  using Type = HFONT;
  static void Close(HFONT f) { ::DeleteObject(f); }
};
using UniqueFont = Unique<FontTraits>;
struct BrushTraits {
  using Type = HBRUSH;
  static void Close(HBRUSH b) { ::DeleteObject(b); }
};
using UniqueBrush = Unique<BrushTraits>;
struct PenTraits {
  using Type = HPEN;
  static void Close(HPEN p) { ::DeleteObject(p); }
};
using UniquePen = Unique<PenTraits>;

// A window's painting, from BeginPaint until EndPaint (WM_PAINT).
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = ::BeginPaint(window, &paint_); }
  ~PaintScope() { ::EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};

// A window's device context, from GetDC until ReleaseDC.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDC() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context, until the previous one is selected back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (old_ != nullptr && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A window timer, from SetTimer until KillTimer.
class WindowTimer {
 public:
  WindowTimer() = default;
  ~WindowTimer() { Stop(); }
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  bool Start(HWND window, UINT_PTR id, UINT intervalMs) {
    Stop();
    if (::SetTimer(window, id, intervalMs, nullptr) == 0) return false;
    window_ = window;
    id_ = id;
    return true;
  }
  void Stop() {
    if (window_ != nullptr) ::KillTimer(window_, id_);
    window_ = nullptr;
  }
  bool Running() const { return window_ != nullptr; }

 private:
  HWND window_ = nullptr;
  UINT_PTR id_ = 0;
};

}  // namespace orvane
