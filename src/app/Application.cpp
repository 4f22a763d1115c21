#include "app/Application.h"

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

void DispatchOne(HWND mainWindow, MSG& msg) {
  if (mainWindow != nullptr && IsDialogMessageW(mainWindow, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int RunMessageLoop(HWND mainWindow) {
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    DispatchOne(mainWindow, msg);
  }
  return static_cast<int>(msg.wParam);
}

void Win32MessagePump::ProcessPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(mainWindow_, msg);
  }
}

}  // namespace orvane
