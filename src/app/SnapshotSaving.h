#pragma once
// "Save snapshot...": the desktop, or one window's subtree, written as a snapshot
// document to a file the user picks in the standard save dialog.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "facts/WindowFacts.h"
#include "winsys/WindowSystem.h"

namespace orvane {

// The standard save dialog (GetSaveFileNameW), loaded when first wanted; nullptr when the
// system has none.
using GetSaveFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
GetSaveFileNameFn SaveDialog();

// `root` 0: the whole desktop. Nothing is written when the user cancels; a file that
// cannot be written is reported. Throws AppError for the application's error report.
void SaveSnapshot(HWND owner, WindowSystem& windows, WindowFacts& facts, WindowHandle root);

// The snapshot written to `path` without asking; throws AppError when the window has gone
// or the file cannot be written.
void WriteSnapshotFile(const std::wstring& path, WindowSystem& windows, WindowFacts& facts, WindowHandle root);

}  // namespace orvane
