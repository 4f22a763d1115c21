#include "ui/Edit.h"

#include <vector>

namespace orvane {

void Edit::OnAttached() {
  subclass_.Detach();
  if (hwnd_ != nullptr) {
    subclass_.Attach(hwnd_, [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      return OnControlMessage(hwnd, msg, wParam, lParam);
    });
  }
}

std::wstring Edit::Text() {
  const int length = GetWindowTextLengthW(hwnd_);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, buffer.data(), length + 1);
  return std::wstring(buffer.data(), got > 0 && got <= length ? static_cast<std::size_t>(got) : 0);
}

void Edit::SetText(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }

LRESULT Edit::OnControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = subclass_.CallUnderneath(hwnd, msg, wParam, lParam);
      // Keep Enter from the dialog manager, so that it arrives here as a character.
      const auto* keyMsg = reinterpret_cast<const MSG*>(lParam);
      if (keyMsg != nullptr && (keyMsg->message == WM_KEYDOWN || keyMsg->message == WM_CHAR) &&
          keyMsg->wParam == VK_RETURN) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_CHAR: {
      // A handler that fails ends there (the guard gives 0): its key is not typed.
      wchar_t key = static_cast<wchar_t>(wParam);
      if (onKeyPress) onKeyPress(key);
      // A single-line edit only beeps at Enter.
      if (key == 0 || key == L'\r') return 0;
      return subclass_.CallUnderneath(hwnd, msg, static_cast<WPARAM>(key), lParam);
    }
    default: return subclass_.CallUnderneath(hwnd, msg, wParam, lParam);
  }
}

}  // namespace orvane
