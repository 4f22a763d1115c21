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
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    throw std::runtime_error("cannot start orvane_target.exe");
  }
  CloseHandle(info.hThread);
  process_.process.Reset(info.hProcess);  // from here on it is ended, whatever happens
  id_ = info.dwProcessId;
  for (int i = 0; i < 600 && frame_ == nullptr; ++i) {
    frame_ = TopLevel(kFrameClass);
    if (frame_ == nullptr) Sleep(50);
  }
  if (frame_ == nullptr) throw std::runtime_error("orvane_target.exe made no frame window");
}

TargetProcess::~TargetProcess() = default;

TargetProcess::Ended::~Ended() {
  if (!process) return;
  TerminateProcess(process.Get(), 0);
  WaitForSingleObject(process.Get(), 10000);
}

HWND TargetProcess::TopLevel(const wchar_t* className) const {
  Search search{id_, className, nullptr};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace orvane::testing
