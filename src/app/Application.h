#pragma once
// The application object: its title, message loop, message pump and error report.
#include <windows.h>

#include <exception>
#include <string>

#include "winsys/WindowSystem.h"

namespace orvane {

inline constexpr wchar_t kAppTitle[] = L"Orvane";

// Shows the error report: a message box titled "Orvane" with an error icon.
void ShowErrorReport(HWND owner, const std::wstring& message);

// Reports an error raised by a handler.
void ReportException(HWND owner, const std::exception& e);

// Runs a handler; an error it raises ends it and is reported, and the caller goes on.
template <typename Handler>
void RunHandler(HWND owner, Handler&& handler) noexcept;

// Dispatches one message, with keyboard navigation between the main window's controls.
void DispatchOne(HWND mainWindow, MSG& msg);

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop(HWND mainWindow);

class Win32MessagePump : public MessagePump {
 public:
  explicit Win32MessagePump(HWND mainWindow = nullptr) : mainWindow_(mainWindow) {}
  void SetMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }
  // Dispatches what is queued; a WM_QUIT met here is posted again for the main loop.
  void ProcessPending() override;

 private:
  HWND mainWindow_;
};

std::wstring WidenMessage(const char* text);

template <typename Handler>
void RunHandler(HWND owner, Handler&& handler) noexcept {
  try {
    try {
      handler();
    } catch (const std::exception& e) {
      ReportException(owner, e);
    }
  } catch (...) {
    // The report itself failed (out of memory): nothing more can be shown.
  }
}

}  // namespace orvane
