#include "ui/ErrorReport.h"

#include "common/AppError.h"

namespace orvane {

void ShowErrorReport(HWND owner, const std::wstring& message) {
  MessageBoxW(owner, ErrorReportText(message).c_str(), kAppTitle, MB_OK | MB_ICONERROR);
}

std::wstring WidenMessage(const char* text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(length - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  return wide;
}

void ReportException(HWND owner, const std::exception& e) {
  if (const auto* app = dynamic_cast<const AppError*>(&e)) {
    ShowErrorReport(owner, app->Message());
  } else {
    ShowErrorReport(owner, WidenMessage(e.what()));
  }
}

}  // namespace orvane
