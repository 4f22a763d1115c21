// The main window's event table and its handlers: where a control's event goes. Each
// handler is a line or two; the work lives in src/tree, src/commands and src/watcher.
#include "app/MainForm.h"

namespace orvane {

// Every binding the form makes; nothing else is bound. The watcher's four rows
// (OnWindowActivated, OnWindowCreated and OnWindowDestroyed, OnKeyNative) join them
// with the watcher.
const std::array<EventBinding, 14> kEventTable{{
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
}};

void TOrvane::FormCreate() {
  LookUpGetLayeredWindowAttributes();
  EnableWindow(AlphaTrack.Handle(), GetLayeredWindowAttributesProc != nullptr);
  RefBtnClick();
  // The event watcher registers with its handler window here.
  AlphaSyncing = false;
}

void TOrvane::RefBtnClick() { tree.Rebuild(); }

void TOrvane::LstClick() {
  // The selection inspector runs here.
}

void TOrvane::LstChange() { LstClick(); }

void TOrvane::LstExpanded(TreeNode node) { tree.Expand(node); }

void TOrvane::WVisClick() {
  // Shows or hides the selected window (window state commands).
}

void TOrvane::WEnClick() {
  // Enables or disables the selected window (window state commands).
}

void TOrvane::CapKeyPress(wchar_t& /*key*/) {
  // Enter sets the selected window's caption (window state commands).
}

void TOrvane::ChangeClick() {
  // Sets the selected window's caption (window state commands).
}

void TOrvane::AlphaTrackChange() {
  // Sets the selected window's alpha (window state commands).
}

void TOrvane::TimerBClick() {
  // Pins the selected window's caption (caption pins).
}

void TOrvane::TimerEClick() {
  // Unpins the selected window's caption (caption pins).
}

void TOrvane::TimTimer() {
  // Sets every pinned caption again (caption pins).
}

void TOrvane::PostMClick() {
  // Sends the chosen message to the selected window (message sender).
}

void TOrvane::VorlWatchWindowActivated(HWND /*window*/) {
  // Remembers the last activated window (hot keys).
}

void TOrvane::VorlWatchWindowCreated(HWND /*window*/) {
  // Rebuilds the tree on a window created or destroyed (automatic refresh).
}

}  // namespace orvane
