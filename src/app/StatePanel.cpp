#include "app/StatePanel.h"

#include <commctrl.h>

namespace orvane {

ControlWrapper* StatePanel::Wrapper(ControlId id) {
  switch (id) {
    case ControlId::WVis: return &WVis;
    case ControlId::WEn: return &WEn;
    case ControlId::Cap: return &Cap;
    case ControlId::Change: return &Change;
    case ControlId::AlphaTrack: return &AlphaTrack;
    default: return nullptr;
  }
}

void StatePanel::Created(HWND /*form*/) {
  AlphaTrack.SetRange(kAlphaMin, kAlphaMax);
  SendMessageW(AlphaTrack.Handle(), TBM_SETTICFREQ, 16, 0);
  SendMessageW(AlphaTrack.Handle(), TBM_SETPAGESIZE, 0, 16);
  SendMessageW(AlphaTrack.Handle(), TBM_SETPOS, TRUE, kAlphaMax);
  AlphaTrack.ShowValueTip(L"Alpha");

  WVis.onClick = [this] { commands_.WVisClick(); };
  WEn.onClick = [this] { commands_.WEnClick(); };
  Cap.onKeyPress = [this](wchar_t& key) {
    commands_.CapKeyPress(key);
    // Enter has done its work; the edit would only beep at it.
    if (key == kCarriageReturn) key = 0;
  };
  Change.onClick = [this] { commands_.ChangeClick(); };
  AlphaTrack.onChange = [this] {
    const bool syncing = commands_.AlphaSyncing;
    commands_.AlphaTrackChange();
    if (!syncing && onAlphaSet) onAlphaSet();
  };
}

}  // namespace orvane
