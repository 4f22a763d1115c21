#pragma once
// What every window of the program asks of the shell: a file to save to, through the
// standard save dialog, and the clipboard. Windows side only.
#include <windows.h>

#include <optional>
#include <string>

namespace orvane {

// The standard save dialog, as every "Save..." of the program asks it.
struct SaveQuestion {
  std::wstring fileName;     // proposed
  const wchar_t* filter;     // "Name (*.ext)\0*.ext\0...\0"
  const wchar_t* extension;  // added when the user types none
  const wchar_t* title;
};
struct SavePath {
  std::wstring path;
  int filterIndex;  // 1-based: the filter the user chose
};
// Nothing when the user cancels. Throws AppError when the dialog is not available.
std::optional<SavePath> AskSavePath(HWND owner, const SaveQuestion& question);

// Puts the text on the clipboard; false when the clipboard could not be had.
bool CopyToClipboard(HWND owner, const std::wstring& text);

}  // namespace orvane
