#include "app/SnapshotSaving.h"

#include <commdlg.h>

#include <string>

#include "common/AppError.h"
#include "facts/DesktopReading.h"
#include "winsys/FileWriting.h"

namespace orvane {

// comdlg32 is loaded when the dialog is first wanted: linked at start, it and what it
// loads (shell32 and its companions) would add megabytes to every run's working set for
// a dialog most runs never open. From the system folder only.
GetSaveFileNameFn SaveDialog() {
  static const GetSaveFileNameFn dialog = [] {
    HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return GetSaveFileNameFn{};
    // Through void(*)() so that the compiler accepts the change of function type.
    return reinterpret_cast<GetSaveFileNameFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "GetSaveFileNameW")));
  }();
  return dialog;
}

void SaveSnapshot(HWND owner, WindowSystem& windows, WindowFacts& facts, WindowHandle root) {
  wchar_t path[MAX_PATH] = L"snapshot.json";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = L"Snapshots (*.json)\0*.json\0All files\0*.*\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = L"json";
  dialog.lpstrTitle = root == 0 ? L"Save snapshot of the desktop" : L"Save snapshot of the window";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  const GetSaveFileNameFn show = SaveDialog();
  if (show == nullptr) throw AppError(L"The save dialog is not available on this system.");
  if (!show(&dialog)) return;

  const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  struct RestoreCursor {
    HCURSOR cursor;
    ~RestoreCursor() { SetCursor(cursor); }
  } restore{previous};
  WriteSnapshotFile(path, windows, facts, root);
}

void WriteSnapshotFile(const std::wstring& path, WindowSystem& windows, WindowFacts& facts, WindowHandle root) {
  DesktopDocument document;
  document.time = CurrentUtcTime();
  document.dpi = GetDpiForSystem();
  document.windows = ReadWindows(windows, facts, {.root = root, .depth = 0});
  if (root != 0 && document.windows.empty()) throw AppError(L"The window has gone; nothing was saved.");
  if (WriteWholeFile(path, ToJson(document)) != ERROR_SUCCESS) throw AppError(L"Cannot write " + path);
}

}  // namespace orvane
