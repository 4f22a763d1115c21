#pragma once
// Owners for the raw Windows resources the program holds: each releases its resource
// once, when it goes. Windows side only (the platform-free core does not include this).
#include <windows.h>

#include <utility>

namespace orvane {

// Owns one resource of a kind described by Traits: `Type`, `static void Close(Type)`.
// A null value owns nothing.
template <typename Traits>
class Unique {
 public:
  using Type = typename Traits::Type;

  Unique() = default;
  explicit Unique(Type value) : value_(value) {}
  ~Unique() { Reset(); }
  Unique(Unique&& other) noexcept : value_(other.Release()) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;

  Type Get() const { return value_; }
  explicit operator bool() const { return value_ != Type{}; }
  // Gives up ownership without releasing.
  Type Release() { return std::exchange(value_, Type{}); }
  void Reset(Type value = Type{}) {
    if (value_ != Type{}) Traits::Close(value_);
    value_ = value;
  }

 private:
  Type value_{};
};

// The functions are called from inline members rather than passed as template
// arguments: the address of a dllimport function is no constant for every compiler.
struct HandleTraits {
  using Type = HANDLE;
  static void Close(HANDLE h) { ::CloseHandle(h); }
};
struct FontTraits {
  using Type = HFONT;
  static void Close(HFONT f) { ::DeleteObject(f); }
};
struct HookTraits {
  using Type = HHOOK;
  static void Close(HHOOK h) { ::UnhookWindowsHookEx(h); }
};
struct WinEventHookTraits {
  using Type = HWINEVENTHOOK;
  static void Close(HWINEVENTHOOK h) { ::UnhookWinEvent(h); }
};
struct WindowTraits {
  using Type = HWND;
  static void Close(HWND w) { ::DestroyWindow(w); }
};

using UniqueHandle = Unique<HandleTraits>;  // process, thread, event: not file handles
using UniqueFont = Unique<FontTraits>;
using UniqueHook = Unique<HookTraits>;
using UniqueWinEventHook = Unique<WinEventHookTraits>;
using UniqueWindow = Unique<WindowTraits>;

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
