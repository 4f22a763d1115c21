#include "watcher/HotKeys.h"

namespace orvane {

HotKeyAction HotKeys::KeyNative(std::int32_t keyCode, bool keyDown) {
  if (keyCode == kVkControl) CtrlDown = keyDown;
  if (keyCode == kVkShift) ShiftDown = keyDown;
  if (!(keyDown && CtrlDown && ShiftDown)) return {};
  switch (keyCode) {
    case kVkToggleMain: return {HotKeyAction::Kind::ToggleMainWindow, 0};
    case kVkHideLast:
      LastHiddenWindow = LastActivatedWindow;
      return {HotKeyAction::Kind::HideWindow, LastHiddenWindow};
    case kVkShowHidden: return {HotKeyAction::Kind::ShowWindow, LastHiddenWindow};
    case kVkPickWindow: return {HotKeyAction::Kind::PickWindow, 0};
    default: return {};
  }
}

}  // namespace orvane
