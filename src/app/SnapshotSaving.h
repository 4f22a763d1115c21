#pragma once
// "Save snapshot...": the desktop, or one window's subtree, written as a snapshot
// document to a file the user picks in the standard save dialog.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "facts/WindowFacts.h"
#include "winsys/WindowSystem.h"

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

inline constexpr wchar_t kSnapshotSavedTitle[] = L"Snapshot saved";
// `root` 0: the whole desktop. Nothing is written when the user cancels; a file that
// cannot be written is reported, and one that was written is said with its path. Throws AppError for the application's error report.
void SaveSnapshot(HWND owner, WindowSystem& windows, WindowFacts& facts, WindowHandle root);

// The snapshot written to `path` without asking; how many windows it holds. Throws
// AppError when the window has gone or the file cannot be written. With `progressOwner`,
// the controls' texts are read on a worker while a box owned by it shows how far the
// reading got, with Cancel: nothing when the user cancelled (nothing is written then).
std::optional<std::size_t> WriteSnapshotFile(const std::wstring& path, WindowSystem& windows, WindowFacts& facts,
                                             WindowHandle root, HWND progressOwner = nullptr);

}  // namespace orvane
