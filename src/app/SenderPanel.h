#pragma once
// The sender panel: a message picked or typed, its WParam and LParam, and "Send", which
// sends it to the selected window and shows what came back.
#include "app/FormPanel.h"
#include "commands/MessageSender.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/SenderDialogs.h"

namespace orvane {

class SenderPanel : public FormPanel {
 public:
  SenderPanel(WindowSystem& windows, CommandTarget& target) : sender(windows, Msg, WParamE, LParamE, dialogs, target) {}

  ControlWrapper* Wrapper(ControlId id) override;
  void Created(HWND form) override;

  ComboBox Msg;
  Edit WParamE;
  Edit LParamE;
  Button PostM;

  MessageBoxDialogs dialogs{nullptr};  // owned by the main window once it exists
  MessageSender sender;
};

}  // namespace orvane
