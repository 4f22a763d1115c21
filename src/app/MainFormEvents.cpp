// The main window's event table and its handlers: where a control's event goes. Each
// handler is a line or two; the work lives in src/tree, src/commands and src/watcher.
#include "app/MainForm.h"

namespace orvane {

// Every binding the form makes besides the automatic refresh's (AutoRefresh::Watch); the
// watcher's rows bind only when the form has a watcher (it is made after the controls).
const std::array<EventBinding, 16> kEventTable{{
    {L"form", L"OnCreate", L"FormCreate", [](TOrvane& f) { f.onCreate = [&f] { f.FormCreate(); }; }},
    {L"Lst", L"OnChange", L"LstChange", [](TOrvane& f) { f.Lst.onChange = [&f] { f.LstChange(); }; }},
    {L"Lst", L"OnClick", L"LstClick", [](TOrvane& f) { f.Lst.onClick = [&f] { f.LstClick(); }; }},
    {L"Lst", L"OnExpanded", L"LstExpanded",
     [](TOrvane& f) { f.Lst.onExpanded = [&f](TreeNode node) { f.LstExpanded(node); }; }},
    {L"RefBtn", L"OnClick", L"RefBtnClick", [](TOrvane& f) { f.RefBtn.onClick = [&f] { f.RefBtnClick(); }; }},
    {L"WVis", L"OnClick", L"WVisClick", [](TOrvane& f) { f.WVis.onClick = [&f] { f.WVisClick(); }; }},
    {L"WEn", L"OnClick", L"WEnClick", [](TOrvane& f) { f.WEn.onClick = [&f] { f.WEnClick(); }; }},
    {L"Cap", L"OnKeyPress", L"CapKeyPress",
     [](TOrvane& f) { f.Cap.onKeyPress = [&f](wchar_t& key) { f.CapKeyPress(key); }; }},
    {L"Change", L"OnClick", L"ChangeClick", [](TOrvane& f) { f.Change.onClick = [&f] { f.ChangeClick(); }; }},
    {L"TimerB", L"OnClick", L"TimerBClick", [](TOrvane& f) { f.TimerB.onClick = [&f] { f.TimerBClick(); }; }},
    {L"TimerE", L"OnClick", L"TimerEClick", [](TOrvane& f) { f.TimerE.onClick = [&f] { f.TimerEClick(); }; }},
    {L"Tim", L"OnTimer", L"TimTimer", [](TOrvane& f) { f.Tim.onTimer = [&f] { f.TimTimer(); }; }},
    {L"AlphaTrack", L"OnChange", L"AlphaTrackChange",
     [](TOrvane& f) { f.AlphaTrack.onChange = [&f] { f.AlphaTrackChange(); }; }},
    {L"PostM", L"OnClick", L"PostMClick", [](TOrvane& f) { f.PostM.onClick = [&f] { f.PostMClick(); }; }},
    {L"VorlWatch", L"OnWindowActivated", L"VorlWatchWindowActivated",
     [](TOrvane& f) {
       if (f.VorlWatch)
         f.VorlWatch->OnWindowActivated = [&f](TVorlWatch& s, HWND h) { f.VorlWatchWindowActivated(s, h); };
     }},
    {L"VorlWatch", L"OnKeyNative", L"VorlWatchKeyNative",
     [](TOrvane& f) {
       if (f.VorlWatch) {
         f.VorlWatch->OnKeyNative = [&f](TVorlWatch& s, std::int32_t key, const TVorlKeyInfo& info) {
           f.VorlWatchKeyNative(s, key, info);
         };
       }
     }},
}};

void TOrvane::FormCreate() {
  LookUpGetLayeredWindowAttributes();
  EnableWindow(AlphaTrack.Handle(), GetLayeredWindowAttributesProc != nullptr);
  RefBtnClick();
  if (VorlWatch) VorlWatch->RegisterWithHandler();
  commands.AlphaSyncing = false;
}

void TOrvane::RefBtnClick() { tree.Rebuild(); }

void TOrvane::LstClick() {
  commands.LstClick();
  tools.SelectionChanged(tree.SelectedHandle());
}

void TOrvane::LstChange() {
  commands.LstChange();
  tools.SelectionChanged(tree.SelectedHandle());
}

void TOrvane::LstExpanded(TreeNode node) { tree.Expand(node); }

void TOrvane::WVisClick() { commands.WVisClick(); }

void TOrvane::WEnClick() { commands.WEnClick(); }

void TOrvane::CapKeyPress(wchar_t& key) {
  commands.CapKeyPress(key);
  // Enter has done its work; the edit would only beep at it.
  if (key == kCarriageReturn) key = 0;
}

void TOrvane::ChangeClick() { commands.ChangeClick(); }

void TOrvane::AlphaTrackChange() { commands.AlphaTrackChange(); }

void TOrvane::TimerBClick() { commands.TimerBClick(); }

void TOrvane::TimerEClick() { commands.TimerEClick(); }

void TOrvane::TimTimer() { commands.TimTimer(); }

void TOrvane::PostMClick() { sender.PostMClick(); }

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
