// The main window's own handlers: start, "Refresh List", the selection that the inspector
// and the Properties window follow, and the watcher's hot keys. Each is a line or two;
// the work lives in src/tree, src/commands and src/watcher.
#include "app/MainForm.h"

namespace orvane {

void TOrvane::FormCreate() {
  LookUpGetLayeredWindowAttributes();
  EnableWindow(statePanel.AlphaTrack.Handle(), GetLayeredWindowAttributesProc != nullptr);
  RefBtnClick();
  if (VorlWatch) VorlWatch->RegisterWithHandler();
  commands.AlphaSyncing = false;
}

void TOrvane::RefBtnClick() { treePanel.tree.Rebuild(); }

void TOrvane::Inspect() {
  commands.LstClick();
  tools.SelectionChanged(treePanel.tree.SelectedHandle());
}

void TOrvane::VorlWatchWindowActivated(TVorlWatch& /*sender*/, HWND window) {
  hotKeys.WindowActivated(FromHwnd(window));
}

void TOrvane::VorlWatchKeyNative(TVorlWatch& /*sender*/, std::int32_t keyCode, const TVorlKeyInfo& info) {
  const HotKeyAction action = hotKeys.KeyNative(keyCode, info.KeyDown);
  switch (action.kind) {
    case HotKeyAction::Kind::ToggleMainWindow: ShowWindow(hwnd_, IsWindowVisible(hwnd_) ? SW_HIDE : SW_SHOW); break;
    // Other programs' windows asynchronously: a hung window cannot hold Orvane.
    case HotKeyAction::Kind::HideWindow: windows.ShowWindow(action.window, false); break;
    case HotKeyAction::Kind::ShowWindow: windows.ShowWindow(action.window, true); break;
    case HotKeyAction::Kind::PickWindow: tools.PickUnderPointer(); break;
    case HotKeyAction::Kind::None: break;
  }
}

}  // namespace orvane
