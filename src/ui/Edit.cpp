#include "ui/Edit.h"

#include <commctrl.h>

#include <vector>

#include "ui/ErrorReport.h"

namespace orvane {

namespace {
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

Edit::~Edit() { Unsubclass(); }

void Edit::OnAttached() {
  Unsubclass();
  if (hwnd_ != nullptr) {
    subclassed_ = SetWindowSubclass(hwnd_, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  }
}

void Edit::Unsubclass() {
  if (subclassed_ && hwnd_ != nullptr && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, Subclass, kSubclassId);
  subclassed_ = false;
}

std::wstring Edit::Text() {
  const int length = GetWindowTextLengthW(hwnd_);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, buffer.data(), length + 1);
  return std::wstring(buffer.data(), got > 0 && got <= length ? static_cast<std::size_t>(got) : 0);
}

void Edit::SetText(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }

LRESULT CALLBACK Edit::Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR selfData) {
  auto* self = reinterpret_cast<Edit*>(selfData);
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(hwnd, msg, wParam, lParam);
      // Keep Enter from the dialog manager, so that it arrives here as a character.
      const auto* keyMsg = reinterpret_cast<const MSG*>(lParam);
      if (keyMsg != nullptr && (keyMsg->message == WM_KEYDOWN || keyMsg->message == WM_CHAR) &&
          keyMsg->wParam == VK_RETURN) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_CHAR: {
      wchar_t key = static_cast<wchar_t>(wParam);
      if (self->onKeyPress) {
        // A handler that fails ends there: its key is not typed.
        const wchar_t typed = key;
        key = 0;
        RunHandler(GetAncestor(hwnd, GA_ROOT), [&] {
          wchar_t k = typed;
          self->onKeyPress(k);
          key = k;
        });
      }
      // A single-line edit only beeps at Enter.
      if (key == 0 || key == L'\r') return 0;
      return DefSubclassProc(hwnd, msg, static_cast<WPARAM>(key), lParam);
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, Subclass, kSubclassId);
      self->subclassed_ = false;
      break;
    default: break;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace orvane
