#pragma once
// The message sender's boxes as system message boxes, owned by the main window.
#include <windows.h>

#include "controls/Dialogs.h"

namespace orvane {

class MessageBoxDialogs : public SenderDialogs {
 public:
  explicit MessageBoxDialogs(HWND owner) : owner_(owner) {}
  void ShowInformation(const std::wstring& text) override;
  void ShowWarning(const std::wstring& text) override;

 private:
  HWND owner_;
};

}  // namespace orvane
