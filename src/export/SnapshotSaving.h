#pragma once
// "Save snapshot...": the desktop, or one window's subtree, written as a snapshot
// document to a file the user picks in the standard save dialog.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "facts/WindowFacts.h"
#include "ui/SaveAndCopy.h"
#include "winsys/WindowSystem.h"

namespace orvane {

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
