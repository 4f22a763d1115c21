#pragma once
// The global hot keys as a state machine fed by the watcher's key and activation
// events. Platform-free: it says what to do; the main window does it.
//
// The events are posted messages, and a posted message names no sender: any program can
// post a key-down to the watcher's window, and a key-up can be lost. So an event is only
// a hint; a hot key acts when the keyboard itself (LiveInput) has Ctrl, Shift and the
// key down, and an activation counts when the window system names the same window.
#include <cstdint>

#include "winsys/WindowSystem.h"

namespace orvane {

inline constexpr std::int32_t kVkShift = 0x10;
inline constexpr std::int32_t kVkControl = 0x11;
inline constexpr std::int32_t kVkToggleMain = 0xC0;  // VK_OEM_3, "~" on a US layout
inline constexpr std::int32_t kVkHideLast = 0x31;    // "1" of the main keyboard
inline constexpr std::int32_t kVkShowHidden = 0x32;  // "2" of the main keyboard
inline constexpr std::int32_t kVkPickWindow = 0x33;  // "3" of the main keyboard

// A point on the screen in physical pixels.
struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct HotKeyAction {
  enum class Kind { None, ToggleMainWindow, HideWindow, ShowWindow, PickWindow };
  Kind kind = Kind::None;
  WindowHandle window = 0;  // for HideWindow and ShowWindow; may be 0 (nothing to act on)
  ScreenPoint pointer;      // for PickWindow: where the pointer was when the key went down
  friend bool operator==(const HotKeyAction&, const HotKeyAction&) = default;
};

// What the window system says now, against which the reported events are checked.
class LiveInput {
 public:
  virtual ~LiveInput() = default;
  // The key (a generic code: 0x10 Shift, 0x11 Ctrl, or a key's own) is down now.
  virtual bool KeyDown(std::int32_t keyCode) = 0;
  // The window the user works in now (the foreground window), 0 when none.
  virtual WindowHandle ActiveWindow() = 0;
};

class HotKeys {
 public:
  // Until this is given, nothing reported is believed: no hot key acts and no activation
  // is taken.
  void Use(LiveInput* live) { live_ = live; }

  // Ctrl and Shift as last reported by key events with the generic codes 0x11 and 0x10
  // (the sided codes 0xA0-0xA3 change neither); set up again where the keyboard has them
  // up after a hot key waited for it in vain.
  bool CtrlDown = false;
  bool ShiftDown = false;
  WindowHandle LastActivatedWindow = 0;
  WindowHandle LastHiddenWindow = 0;

  // Taken only when the window system has the same window active.
  void WindowActivated(WindowHandle window);

  // One key event; `pointer` is where the pointer was when it was reported. A key-down
  // of a hot key while both flags are set acts when the keyboard has Ctrl, Shift and the
  // key down, so a held key's repeats act again. The keyboard state may lag behind the
  // reported events (under Wine it was seen a whole stroke behind): then the hot key
  // waits (Waiting) and Recheck decides.
  HotKeyAction KeyNative(std::int32_t keyCode, bool keyDown, ScreenPoint pointer = {});

  // A hot key waits for the keyboard to agree: call Recheck soon, and again while this holds.
  bool Waiting() const { return waitingKey_ != 0; }
  // The waiting hot key acts once the keyboard has Ctrl, Shift and its key down. It is
  // dropped when a key-up of any of them is reported, or after kRechecks checks; then a
  // modifier the keyboard has up is set up.
  HotKeyAction Recheck();
  static constexpr int kRechecks = 50;

 private:
  // The action a hot key's key stands for, whatever the modifiers.
  HotKeyAction Act(std::int32_t keyCode, ScreenPoint pointer);
  bool KeyboardAgrees(std::int32_t keyCode);

  LiveInput* live_ = nullptr;
  std::int32_t waitingKey_ = 0;
  ScreenPoint waitingPointer_;
  int rechecks_ = 0;
};

}  // namespace orvane
