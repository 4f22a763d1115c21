// The main window's own handlers: start, "Refresh List", the selection that the inspector
// and the Properties window follow, and the watcher's hot keys. Each is a line or two;
// the work lives in src/tree, src/commands and src/watcher.
#include "app/MainForm.h"

namespace orvane {

namespace {

// A hot key whose key-down was reported before the keyboard state had it is checked
// again this often (HotKeys::kRechecks times at most).
constexpr UINT_PTR kHotKeyRecheckTimerId = 0x484B;
constexpr UINT kHotKeyRecheckMs = 10;

SystemInput systemInput;

void Act(TOrvane& form, const HotKeyAction& action) {
  const HWND main = form.Handle();
  switch (action.kind) {
    case HotKeyAction::Kind::ToggleMainWindow: ShowWindow(main, IsWindowVisible(main) ? SW_HIDE : SW_SHOW); break;
    // Other programs' windows asynchronously: a hung window cannot hold Orvane.
    case HotKeyAction::Kind::HideWindow: Execute(form.windows, Verb::Hide, action.window); break;
    case HotKeyAction::Kind::ShowWindow: Execute(form.windows, Verb::Show, action.window); break;
    case HotKeyAction::Kind::PickWindow: form.tools.PickUnderPointer({action.pointer.x, action.pointer.y}); break;
    case HotKeyAction::Kind::None: break;
  }
}

void CALLBACK RecheckHotKey(HWND window, UINT /*msg*/, UINT_PTR id, DWORD /*time*/) {
  auto* form = reinterpret_cast<TOrvane*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) {
    KillTimer(window, id);
    return;
  }
  RunHandler(window, [&] {
    const HotKeyAction action = form->hotKeys.Recheck();
    if (!form->hotKeys.Waiting()) KillTimer(window, id);
    Act(*form, action);
  });
}

}  // namespace

void TOrvane::FormCreate() {
  hotKeys.Use(&systemInput);
  LookUpGetLayeredWindowAttributes();
  EnableWindow(statePanel.AlphaTrack.Handle(), GetLayeredWindowAttributesProc != nullptr);
  RefBtnClick();
  SetTimer(hwnd_, kGoneChildrenTimerId, kGoneChildrenMs, nullptr);
  if (VorlWatch) VorlWatch->RegisterWithHandler();
  commands.AlphaSyncing = false;
}

void TOrvane::RefBtnClick() { treePanel.tree.Rebuild(); }

void TOrvane::Inspect() {
  commands.LstClick();
  // A process's node stands for no window: no other window's state stays shown.
  if (treePanel.Lst.Selected() != 0 && treePanel.tree.SelectedHandle() == 0) commands.ClearInspector();
  tools.SelectionChanged(treePanel.tree.SelectedHandle());
}

void TOrvane::VorlWatchWindowActivated(TVorlWatch& /*sender*/, HWND window) {
  hotKeys.WindowActivated(FromHwnd(window));
}

void TOrvane::VorlWatchKeyNative(TVorlWatch& sender, std::int32_t keyCode, const TVorlKeyInfo& info) {
  const POINT pointer = sender.KeyPointer();
  const HotKeyAction action = hotKeys.KeyNative(keyCode, info.KeyDown, {pointer.x, pointer.y});
  if (hotKeys.Waiting()) SetTimer(hwnd_, kHotKeyRecheckTimerId, kHotKeyRecheckMs, RecheckHotKey);
  Act(*this, action);
}

}  // namespace orvane
