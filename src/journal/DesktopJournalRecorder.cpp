#include "journal/DesktopJournalRecorder.h"

#include "contract/Owners.h"
#include "contract/ProcessImage.h"
#include "winsys/Win32WindowSystem.h"

#include <unordered_map>
#include <utility>

namespace orvane {

namespace {

// Longer captions are cut: a journal line is read at a glance.
constexpr int kCaptionChars = 1024;
constexpr int kClassChars = 256;

// What is read of a window but its process's image path.
WindowSighting ReadWindowOnly(HWND window) {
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
  const HWND parent = GetAncestor(window, GA_PARENT);
  if (parent != nullptr && parent != GetDesktopWindow()) seen.parent = FromHwnd(parent);
  return seen;
}

std::wstring ImageOf(DWORD pid) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  return process ? ProcessImagePath(process.Get()).value_or(std::wstring()) : std::wstring();
}

struct DesktopWalk {
  HWND except;
  std::vector<SightedWindow> windows;
  std::unordered_map<DWORD, std::wstring> images;  // one look per process, not per window
};

BOOL CALLBACK SightOne(HWND window, LPARAM param) {
  auto& walk = *reinterpret_cast<DesktopWalk*>(param);
  if (window == walk.except || (walk.except != nullptr && IsChild(walk.except, window))) return TRUE;
  WindowSighting seen = ReadWindowOnly(window);
  if (!seen.read) return TRUE;
  const auto image = walk.images.find(seen.pid);
  seen.exe = image != walk.images.end() ? image->second : walk.images.emplace(seen.pid, ImageOf(seen.pid)).first->second;
  walk.windows.push_back({FromHwnd(window), std::move(seen)});
  return TRUE;
}

BOOL CALLBACK SightTopLevel(HWND window, LPARAM param) {
  SightOne(window, param);
  // A top-level window's descendants, all levels, follow it.
  if (window != reinterpret_cast<DesktopWalk*>(param)->except) EnumChildWindows(window, SightOne, param);
  return TRUE;
}

}  // namespace

WindowSighting ReadSighting(HWND window) {
  WindowSighting seen = ReadWindowOnly(window);
  if (seen.read) seen.exe = ImageOf(seen.pid);
  return seen;
}

std::vector<SightedWindow> ReadDesktopSightings(HWND except) {
  DesktopWalk walk{except, {}, {}};
  EnumWindows(SightTopLevel, reinterpret_cast<LPARAM>(&walk));
  return std::move(walk.windows);
}

std::uint32_t LocalTimeOfDayMs() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

const JournalEntry* RecordEvent(DesktopJournal& journal, const DesktopEvent& event) {
  if (!TraitsOf(event.kind).journaled) return nullptr;
  // The window first, the clock after: the reading is what may be too late.
  const WindowSighting seen = ReadSighting(ToHwnd(event.window));
  return journal.Add(event, seen, LocalTimeOfDayMs());
}

}  // namespace orvane
