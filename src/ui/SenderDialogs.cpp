#include "ui/SenderDialogs.h"

namespace orvane {

// One OK button: it is the default and Esc closes the box too.
void MessageBoxDialogs::ShowInformation(const std::wstring& text) {
  MessageBoxW(owner_, text.c_str(), L"Information", MB_OK | MB_ICONINFORMATION);
}

void MessageBoxDialogs::ShowWarning(const std::wstring& text) {
  MessageBoxW(owner_, text.c_str(), L"Orvane", MB_OK | MB_ICONWARNING);
}

}  // namespace orvane
