#pragma once
// The message sender: sends the message typed or picked in the message box, with the
// typed WParam and LParam, to the selected window and shows what it returned.
#include <cstdint>
#include <string>

#include "commands/CommandTarget.h"
#include "controls/Controls.h"
#include "controls/Dialogs.h"
#include "winsys/WindowSystem.h"

namespace orvane {

// The typed 32 bits, widened the way the system widens them: sign extension, so that
// -1 and $FFFFFFFF both arrive as all bits set on 64-bit systems.
inline WParam WParamFromTyped(std::int32_t value) {
  return static_cast<WParam>(static_cast<std::intptr_t>(value));
}
inline LParam LParamFromTyped(std::int32_t value) { return static_cast<LParam>(value); }

// "Message result is " and the low 32 bits of the result, unsigned.
std::wstring ResultText(LResult result);

// The message's name from the message table ("WM_GETTEXT"), or its number in decimal.
std::wstring MessageName(MessageId msg);

// What became of one send; the command line turns it into its exit code.
enum class SendOutcome { NothingSelected, WindowGone, Refused, NotAnswered, Answered };

class MessageSender {
 public:
  // The message goes to `target`'s window.
  MessageSender(WindowSystem& windows, TextControl& msg, TextControl& wParam, TextControl& lParam,
                SenderDialogs& dialogs, CommandTarget& target);

  // The click on "Send".
  void PostMClick();
  // Sends what the controls hold to the selected window and shows the result or the
  // reason there is none.
  SendOutcome Send();
  // How long a send waits for the receiver (kSendTimeoutMs unless set).
  void SetTimeout(std::uint32_t milliseconds) { timeoutMs_ = milliseconds; }

 private:
  std::uint32_t timeoutMs_ = kSendTimeoutMs;
  WindowSystem& windows_;
  TextControl& msg_;
  TextControl& wParam_;
  TextControl& lParam_;
  SenderDialogs& dialogs_;
  CommandTarget& target_;
};

}  // namespace orvane
