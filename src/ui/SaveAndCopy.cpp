#include "ui/SaveAndCopy.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/AppError.h"

namespace orvane {

namespace {

// comdlg32 is loaded when the dialog is first wanted: linked at start, it and what it
// loads (shell32 and its companions) would add megabytes to every run's working set for
// a dialog most runs never open. From the system folder only.
using GetSaveFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
GetSaveFileNameFn SaveDialog() {
  static const GetSaveFileNameFn dialog = [] {
    HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return GetSaveFileNameFn{};
    // Through void(*)() so that the compiler accepts the change of function type.
    return reinterpret_cast<GetSaveFileNameFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "GetSaveFileNameW")));
  }();
  return dialog;
}

}  // namespace

std::optional<SavePath> AskSavePath(HWND owner, const SaveQuestion& question) {
  std::vector<wchar_t> path(32768, L'\0');
  question.fileName.copy(path.data(), std::min(question.fileName.size(), path.size() - 1));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = question.filter;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrDefExt = question.extension;
  dialog.lpstrTitle = question.title;
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  const GetSaveFileNameFn show = SaveDialog();
  if (show == nullptr) throw AppError(L"The save dialog is not available on this system.");
  if (!show(&dialog)) return std::nullopt;
  return SavePath{path.data(), static_cast<int>(dialog.nFilterIndex)};
}

bool CopyToClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool copied = false;
  if (memory != nullptr) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!copied) GlobalFree(memory);  // the clipboard owns it once set
  }
  CloseClipboard();
  return copied;
}

}  // namespace orvane
