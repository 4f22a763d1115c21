#include "app/SenderPanel.h"

#include "commands/MessageTable.h"

namespace orvane {

ControlWrapper* SenderPanel::Wrapper(ControlId id) {
  switch (id) {
    case ControlId::Msg: return &Msg;
    case ControlId::WParamE: return &WParamE;
    case ControlId::LParamE: return &LParamE;
    case ControlId::PostM: return &PostM;
    default: return nullptr;
  }
}

void SenderPanel::Created(HWND form) {
  Msg.SetItems(kMessageItems);  // the message table, item 0 selected
  SendMessageW(Msg.Handle(), CB_SETMINVISIBLE, 8, 0);
  dialogs = MessageBoxDialogs(form);
  PostM.onClick = [this] { sender.PostMClick(); };
}

}  // namespace orvane
