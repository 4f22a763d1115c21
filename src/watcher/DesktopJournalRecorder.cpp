#include "watcher/DesktopJournalRecorder.h"

#include "contract/Owners.h"
#include "contract/ProcessImage.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// Longer captions are cut: a journal line is read at a glance.
constexpr int kCaptionChars = 1024;
constexpr int kClassChars = 256;

}  // namespace

WindowSighting ReadSighting(HWND window) {
  WindowSighting seen;
  if (window == nullptr) return seen;
  DWORD pid = 0;
  if (GetWindowThreadProcessId(window, &pid) == 0) return seen;
  wchar_t className[kClassChars] = L"";
  const int classLength = GetClassNameW(window, className, kClassChars);
  if (classLength <= 0) return seen;  // gone meanwhile
  seen.read = true;
  seen.className.assign(className, static_cast<std::size_t>(classLength));
  seen.pid = pid;
  // Not GetWindowTextW: for a window of this process it sends WM_GETTEXT, and that
  // window's thread may be busy.
  wchar_t caption[kCaptionChars] = L"";
  const int captionLength = InternalGetWindowText(window, caption, kCaptionChars);
  if (captionLength > 0) seen.caption.assign(caption, static_cast<std::size_t>(captionLength));
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (process) seen.exe = ProcessImagePath(process.Get()).value_or(std::wstring());
  return seen;
}

std::uint32_t LocalTimeOfDayMs() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

const JournalEntry* RecordEvent(DesktopJournal& journal, const DesktopEvent& event) {
  if (!JournalEventOf(event.kind)) return nullptr;
  // The window first, the clock after: the reading is what may be too late.
  const WindowSighting seen = ReadSighting(ToHwnd(event.window));
  return journal.Add(event, seen, LocalTimeOfDayMs());
}

}  // namespace orvane
