#pragma once
// Owners for the raw Windows resources both programs hold: each releases its resource
// once, when it goes. Windows side only.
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
using UniqueHook = Unique<HookTraits>;
using UniqueWinEventHook = Unique<WinEventHookTraits>;
using UniqueWindow = Unique<WindowTraits>;

}  // namespace orvane
