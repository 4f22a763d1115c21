#include "TargetProcess.h"

#include <stdexcept>
#include <vector>

#include "TargetScene.h"

namespace orvane::testing {

namespace {

std::wstring TargetPath() {
  wchar_t buffer[MAX_PATH * 2];
  DWORD length = GetEnvironmentVariableW(L"ORVANE_TARGET", buffer, MAX_PATH * 2);
  if (length > 0 && length < MAX_PATH * 2) return buffer;
  length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"orvane_target.exe";
}

struct Search {
  DWORD process;
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t cls[260] = L"";
  GetClassNameW(window, cls, 260);
  if (process == search->process && std::wstring(cls) == search->className) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

TargetProcess::TargetProcess(const std::wstring& arguments) {
  const std::wstring path = TargetPath();
  std::wstring commandLine = L"\"" + path + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info_)) {
    throw std::runtime_error("cannot start orvane_target.exe");
  }
  for (int i = 0; i < 600 && frame_ == nullptr; ++i) {
    frame_ = TopLevel(kFrameClass);
    if (frame_ == nullptr) Sleep(50);
  }
  if (frame_ == nullptr) throw std::runtime_error("orvane_target.exe made no frame window");
}

TargetProcess::~TargetProcess() {
  TerminateProcess(info_.hProcess, 0);
  WaitForSingleObject(info_.hProcess, 10000);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

HWND TargetProcess::TopLevel(const wchar_t* className) const {
  Search search{info_.dwProcessId, className, nullptr};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace orvane::testing
