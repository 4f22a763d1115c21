#pragma once
// The application's error report: the one place where an error raised by a handler
// surfaces. Every window procedure runs its handlers through RunHandler, so that no
// error leaves a window procedure.
#include <windows.h>

#include <exception>
#include <string>
#include <utility>

namespace orvane {

inline constexpr wchar_t kAppTitle[] = L"Orvane";

// Shows the error report: a message box titled "Orvane" with an error icon.
void ShowErrorReport(HWND owner, const std::wstring& message);

// Reports an error raised by a handler.
void ReportException(HWND owner, const std::exception& e);

std::wstring WidenMessage(const char* text);

// Where a window's errors are shown: its top-level window, or the main window that owns
// that (not GA_ROOTOWNER, which stops at an owned window without WS_POPUP).
inline HWND ReportOwnerOf(HWND window) {
  HWND top = GetAncestor(window, GA_ROOT);
  for (HWND owner; top != nullptr && (owner = GetWindow(top, GW_OWNER)) != nullptr;) top = GetAncestor(owner, GA_ROOT);
  return top != nullptr ? top : window;
}

// Runs a handler; an error it raises ends it and is reported over the window `owner()`
// gives (asked only then), and the caller goes on.
template <typename Owner, typename Handler>
void RunReporting(Owner&& owner, Handler&& handler) noexcept {
  try {
    try {
      handler();
    } catch (const std::exception& e) {
      ReportException(owner(), e);
    }
  } catch (...) {
    // The report itself failed (out of memory): nothing more can be shown.
  }
}

// Runs a handler, reporting an error it raises over `owner`.
template <typename Handler>
void RunHandler(HWND owner, Handler&& handler) noexcept {
  RunReporting([owner] { return owner; }, std::forward<Handler>(handler));
}

// As RunHandler, reported over the window that owns `window`'s top-level window. A window
// procedure runs every message through this, so the owner is looked up only when there is
// an error to report.
template <typename Handler>
void RunWindowHandler(HWND window, Handler&& handler) noexcept {
  RunReporting([window] { return ReportOwnerOf(window); }, std::forward<Handler>(handler));
}

}  // namespace orvane
