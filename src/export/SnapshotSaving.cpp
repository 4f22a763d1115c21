#include "export/SnapshotSaving.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/AppError.h"
#include "facts/ControlText.h"
#include "facts/DesktopReading.h"
#include "ui/ProgressDialog.h"
#include "winsys/FileWriting.h"

namespace orvane {

void SaveSnapshot(HWND owner, WindowSystem& windows, WindowFacts& facts, WindowHandle root) {
  const auto path =
      AskSavePath(owner, {.fileName = L"snapshot.json",
                          .filter = L"Snapshots (*.json)\0*.json\0All files\0*.*\0",
                          .extension = L"json",
                          .title = root == 0 ? L"Save snapshot of the desktop" : L"Save snapshot of the window"});
  if (!path) return;

  const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  struct RestoreCursor {
    HCURSOR cursor;
    ~RestoreCursor() { SetCursor(cursor); }
  } restore{previous};
  const std::optional<std::size_t> saved = WriteSnapshotFile(path->path, windows, facts, root, owner);
  if (!saved) return;  // the user cancelled: nothing was written
  const std::size_t written = *saved;
  // The dialog has gone and the file may be anywhere: say where it went.
  const std::wstring said = L"Saved " + std::to_wstring(written) + (written == 1 ? L" window" : L" windows") +
                            L" to\n" + path->path;
  MessageBoxW(owner, said.c_str(), kSnapshotSavedTitle, MB_OK | MB_ICONINFORMATION);
}

namespace {

std::size_t CountWindows(const std::vector<WindowRecord>& records) {
  std::size_t count = records.size();
  for (const WindowRecord& record : records) count += CountWindows(record.children);
  return count;
}

}  // namespace

std::optional<std::size_t> WriteSnapshotFile(const std::wstring& path, WindowSystem& windows, WindowFacts& facts,
                                             WindowHandle root, HWND progressOwner) {
  DesktopDocument document;
  document.time = CurrentUtcTime();
  document.dpi = GetDpiForSystem();
  // The windows are read here; their texts, which their programs answer, on a worker
  // while this thread shows how far it got and keeps answering.
  document.windows = ReadWindows(windows, facts, {.root = root, .depth = 0, .text = progressOwner == nullptr});
  if (root != 0 && document.windows.empty()) throw AppError(L"The window has gone; nothing was saved.");
  if (progressOwner != nullptr) {
    ControlTextBatch texts(document.windows);
    const bool whole = WaitShowingProgress(progressOwner, {.doing = L"Reading the controls' texts",
                                                           .finished = [&] { return texts.Finished(); },
                                                           .done = [&] { return texts.Read(); },
                                                           .total = texts.Total(),
                                                           .cancel = [&] { texts.Cancel(); }});
    if (!whole) return std::nullopt;
  }
  if (WriteWholeFile(path, ToJson(document)) != ERROR_SUCCESS) throw AppError(L"Cannot write " + path);
  return CountWindows(document.windows);
}

}  // namespace orvane
