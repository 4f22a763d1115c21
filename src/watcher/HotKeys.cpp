#include "watcher/HotKeys.h"

namespace orvane {

namespace {

bool IsHotKey(std::int32_t keyCode) {
  return keyCode == kVkToggleMain || keyCode == kVkHideLast || keyCode == kVkShowHidden || keyCode == kVkPickWindow;
}

}  // namespace

void HotKeys::WindowActivated(WindowHandle window) {
  if (live_ != nullptr && window != 0 && live_->ActiveWindow() == window) LastActivatedWindow = window;
}

bool HotKeys::KeyboardAgrees(std::int32_t keyCode) {
  return live_->KeyDown(kVkControl) && live_->KeyDown(kVkShift) && live_->KeyDown(keyCode);
}

HotKeyAction HotKeys::KeyNative(std::int32_t keyCode, bool keyDown, ScreenPoint pointer) {
  if (keyCode == kVkControl) CtrlDown = keyDown;
  if (keyCode == kVkShift) ShiftDown = keyDown;
  // The stroke a waiting hot key belongs to has ended.
  if (!keyDown && (keyCode == waitingKey_ || keyCode == kVkControl || keyCode == kVkShift)) waitingKey_ = 0;
  if (!(keyDown && CtrlDown && ShiftDown && IsHotKey(keyCode) && live_ != nullptr)) return {};
  waitingKey_ = 0;
  if (KeyboardAgrees(keyCode)) return Act(keyCode, pointer);
  waitingKey_ = keyCode;
  waitingPointer_ = pointer;
  rechecks_ = 0;
  return {};
}

HotKeyAction HotKeys::Recheck() {
  if (waitingKey_ == 0) return {};
  const std::int32_t key = waitingKey_;
  if (KeyboardAgrees(key)) {
    waitingKey_ = 0;
    return Act(key, waitingPointer_);
  }
  if (++rechecks_ < kRechecks) return {};
  waitingKey_ = 0;
  // The keyboard never agreed: a modifier it has up had its key-up lost (or its key-down
  // made up), and must not make the next key a hot key.
  if (!live_->KeyDown(kVkControl)) CtrlDown = false;
  if (!live_->KeyDown(kVkShift)) ShiftDown = false;
  return {};
}

HotKeyAction HotKeys::Act(std::int32_t keyCode, ScreenPoint pointer) {
  switch (keyCode) {
    case kVkToggleMain: return {HotKeyAction::Kind::ToggleMainWindow, 0, {}};
    case kVkHideLast:
      LastHiddenWindow = LastActivatedWindow;
      return {HotKeyAction::Kind::HideWindow, LastHiddenWindow, {}};
    case kVkShowHidden: return {HotKeyAction::Kind::ShowWindow, LastHiddenWindow, {}};
    case kVkPickWindow: return {HotKeyAction::Kind::PickWindow, 0, pointer};
    default: return {};
  }
}

}  // namespace orvane
