#include "TestSupport.h"

#include <commctrl.h>

#include "contract/WatchProtocol.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 2] = L"";
  const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH * 2);
  return length > 0 && length < MAX_PATH * 2 ? buffer : L"";
}

bool StartedProcess::Start(const std::wstring& path, const std::wstring& arguments) {
  End();
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  process_.Reset(info.hProcess);  // from here on it is ended, whatever happens
  id_ = info.dwProcessId;
  return true;
}

void StartedProcess::End() {
  if (!process_) return;
  TerminateProcess(process_.Get(), 0);
  WaitForSingleObject(process_.Get(), 10000);
  process_.Reset();
}

namespace {

struct Search {
  DWORD process;
  const wchar_t* className;
  bool firstOnly;
  std::vector<HWND> found;
};

BOOL CALLBACK Match(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process) return TRUE;
  wchar_t cls[260] = L"";
  GetClassNameW(window, cls, 260);
  if (search->className != nullptr && std::wstring(cls) != search->className) return TRUE;
  search->found.push_back(window);
  return search->firstOnly ? FALSE : TRUE;
}

Search FindTopLevel(DWORD process, const wchar_t* className, bool firstOnly) {
  Search search{process, className, firstOnly, {}};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD process, const wchar_t* className) {
  return FindTopLevel(process, className, false).found;
}

HWND TopLevelWindowOf(DWORD process, const wchar_t* className) {
  const Search search = FindTopLevel(process, className, true);
  return search.found.empty() ? nullptr : search.found.front();
}

HWND FindHandler() { return FindWindowW(watch::kHandlerClass, watch::kHandlerTitle); }

UniqueHandle OpenOwner(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return UniqueHandle(id ? OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id) : nullptr);
}

void EndHookApp() {
  for (int i = 0; i < 5; ++i) {
    HWND handler = FindHandler();
    if (handler == nullptr) return;
    UniqueHandle process = OpenOwner(handler);
    if (!process) return;
    TerminateProcess(process.Get(), 0);
    WaitForSingleObject(process.Get(), 10000);
  }
}

INPUT Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

UINT SendClick(int x, int y, DWORD down, DWORD up) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT click[3]{};
  for (INPUT& m : click) {
    m.type = INPUT_MOUSE;
    m.mi.dx = (x * 65536 + width - 1) / width;
    m.mi.dy = (y * 65536 + height - 1) / height;
    m.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
  }
  click[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
  click[1].mi.dwFlags |= down;
  click[2].mi.dwFlags |= up;
  return SendInput(3, click, sizeof(INPUT));
}

void SetUpAsTheProgram() {
  // As the program's manifest declares, so that the layout is scaled for the display.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  LookUpSetLayeredWindowAttributes();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

std::wstring TempFile(const wchar_t* prefix) {
  wchar_t dir[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  GetTempFileNameW(dir, prefix, 0, path);
  return path;
}

std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

}  // namespace orvane::testing
