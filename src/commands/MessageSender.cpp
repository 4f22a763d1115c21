#include "commands/MessageSender.h"

#include "commands/IntegerText.h"
#include "commands/MessageTable.h"
#include "commands/PointerMessages.h"

#include <utility>

namespace orvane {

std::wstring ResultText(LResult result) {
  return L"Message result is " + std::to_wstring(static_cast<std::uint32_t>(result));
}

std::wstring MessageName(MessageId msg) {
  for (std::wstring_view item : kMessageItems) {
    if (static_cast<MessageId>(IntegerTextValue(MessageNumberText(item))) == msg) {
      return std::wstring(item.substr(0, item.find(L'=')));
    }
  }
  return L"Message " + std::to_wstring(msg);
}

MessageSender::MessageSender(WindowSystem& windows, TextControl& msg, TextControl& wParam,
                             TextControl& lParam, SenderDialogs& dialogs, CommandTarget& target)
    : windows_(windows),
      msg_(msg),
      wParam_(wParam),
      lParam_(lParam),
      dialogs_(dialogs),
      target_(target) {}

void MessageSender::PostMClick() { Send(); }

SendOutcome MessageSender::Send() {
  const Target found = target_.Find();
  if (!found) return found.gone ? SendOutcome::WindowGone : SendOutcome::NothingSelected;
  const WindowHandle target = found.window;
  const std::wstring msgText = msg_.Text();
  const auto msg = static_cast<MessageId>(IntegerTextValue(MessageNumberText(msgText)));
  const LParam lParam = LParamFromTyped(IntegerTextValue(lParam_.Text()));
  const WParam wParam = WParamFromTyped(IntegerTextValue(wParam_.Text()));

  switch (CheckSend(msg, wParam, lParam, windows_.BelongsToThisProcess(target))) {
    case SendCheck::Send:
      break;
    case SendCheck::RefusePointer: {
      const PointerParams pointers = MessagePointerParams(msg);
      const wchar_t* which = pointers.wParam && wParam != 0 ? L"WParam" : L"LParam";
      dialogs_.ShowWarning(MessageName(msg) + L" was not sent: its " + which +
                           L" is an address, and the window system would read or write memory "
                           L"of Orvane at the typed address. Send it with " +
                           which + L" 0.");
      return SendOutcome::Refused;
    }
    case SendCheck::RefuseOwnWindow:
      dialogs_.ShowWarning(MessageName(msg) +
                           L" was not sent: the window belongs to Orvane, which would handle the "
                           L"message inside the send, using any address in WParam or LParam "
                           L"(0 too) or starting one of its own commands. Orvane's own windows "
                           L"take only messages that ask for a value, such as WM_GETTEXTLENGTH.");
      return SendOutcome::Refused;
  }

  const std::optional<LResult> result = windows_.SendMessage(target, msg, wParam, lParam, timeoutMs_);
  if (!result) {
    const std::wstring bound = timeoutMs_ % 1000 == 0 ? std::to_wstring(timeoutMs_ / 1000) + L" seconds"
                                                      : std::to_wstring(timeoutMs_) + L" milliseconds";
    dialogs_.ShowWarning(L"The window did not answer within " + bound +
                         L", so there is no result. Its program may be busy or may have stopped responding.");
    return SendOutcome::NotAnswered;
  }
  dialogs_.ShowInformation(ResultText(*result));
  return SendOutcome::Answered;
}

}  // namespace orvane
