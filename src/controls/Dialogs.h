#pragma once
// The boxes the platform-free code asks to show. Platform-free; the program shows them as
// system message boxes (ui/SenderDialogs.h), orvane-cli on standard error.
#include <string>

namespace orvane {

// The modal boxes the sender shows; each has one OK button that Enter and Esc close.
class SenderDialogs {
 public:
  virtual ~SenderDialogs() = default;
  // Caption "Information", the information icon.
  virtual void ShowInformation(const std::wstring& text) = 0;
  // Caption "Orvane", the warning icon: the message was not sent, or got no answer.
  virtual void ShowWarning(const std::wstring& text) = 0;
};

}  // namespace orvane
