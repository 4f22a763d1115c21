#pragma once
// The global hot keys as a state machine fed by the watcher's key and activation
// events. Platform-free: it says what to do; the main window does it.
#include <cstdint>

#include "winsys/WindowSystem.h"

namespace orvane {

inline constexpr std::int32_t kVkShift = 0x10;
inline constexpr std::int32_t kVkControl = 0x11;
inline constexpr std::int32_t kVkToggleMain = 0xC0;  // VK_OEM_3, "~" on a US layout
inline constexpr std::int32_t kVkHideLast = 0x31;    // "1" of the main keyboard
inline constexpr std::int32_t kVkShowHidden = 0x32;  // "2" of the main keyboard
inline constexpr std::int32_t kVkPickWindow = 0x33;  // "3" of the main keyboard

struct HotKeyAction {
  // PickWindow: the window under the mouse pointer, found by the main window.
  enum class Kind { None, ToggleMainWindow, HideWindow, ShowWindow, PickWindow };
  Kind kind = Kind::None;
  WindowHandle window = 0;  // for HideWindow and ShowWindow; may be 0 (nothing to act on)
  friend bool operator==(const HotKeyAction&, const HotKeyAction&) = default;
};

class HotKeys {
 public:
  // Ctrl and Shift as last reported by key events with the generic codes 0x11 and 0x10;
  // the sided codes 0xA0-0xA3 change neither.
  bool CtrlDown = false;
  bool ShiftDown = false;
  WindowHandle LastActivatedWindow = 0;
  WindowHandle LastHiddenWindow = 0;

  void WindowActivated(WindowHandle window) { LastActivatedWindow = window; }

  // One key event. The hot key acts on every key-down while both flags are set, so a
  // held key's repeats act again.
  HotKeyAction KeyNative(std::int32_t keyCode, bool keyDown);
};

}  // namespace orvane
