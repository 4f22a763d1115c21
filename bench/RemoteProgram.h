#pragma once
// The real program as the benchmarks drive it from another process: started and ended by
// handle, its tree view read through a buffer in its memory, its refresh clicked and
// waited for until painted.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdint>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommon.h"

namespace orvane::bench {

inline std::wstring HandleText(HWND window) {
  return std::to_wstring(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
}

// A file beside this program.
inline std::wstring Beside(const wchar_t* file) {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + file;
}

// orvane_target.exe: ORVANE_TARGET, else beside this program.
inline std::wstring TargetPath() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(L"ORVANE_TARGET", buffer, MAX_PATH * 2);
  if (length > 0 && length < MAX_PATH * 2) return buffer;
  return Beside(L"orvane_target.exe");
}

// A program started by the benchmark, ended by its handle when this goes.
class Process {
 public:
  Process(const std::wstring& path, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info_)) {
      throw std::runtime_error("cannot start a program of the benchmark");
    }
  }
  ~Process() {
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  HANDLE Handle() const { return info_.hProcess; }
  DWORD Id() const { return info_.dwProcessId; }

  // Its top-level window of a class; waits up to `seconds` for it to appear.
  HWND WaitForWindow(const wchar_t* className, int seconds) const {
    for (int i = 0; i < seconds * 20; ++i) {
      Search search{info_.dwProcessId, className, nullptr};
      EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
      if (search.found != nullptr) return search.found;
      if (WaitForSingleObject(info_.hProcess, 50) == WAIT_OBJECT_0) break;
    }
    throw std::runtime_error("a program of the benchmark made no window of the class expected");
  }

  double PeakWorkingSetMb() const {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(info_.hProcess, &counters, sizeof counters)) return 0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
  }

 private:
  struct Search {
    DWORD process;
    const wchar_t* className;
    HWND found;
  };
  static BOOL CALLBACK Match(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t cls[260] = L"";
    GetClassNameW(window, cls, 260);
    if (process == search->process && std::wcscmp(cls, search->className) == 0) {
      search->found = window;
      return FALSE;
    }
    return TRUE;
  }

  PROCESS_INFORMATION info_{};
};

// Forces every pending paint of a window and its children, as the user's screen would
// get them, and checks that none is left.
// False when a paint stayed pending after 20 rounds.
inline bool PaintPending(HWND top, HWND tree) {
  for (int i = 0; i < 20; ++i) {
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!GetUpdateRect(top, nullptr, FALSE) && !GetUpdateRect(tree, nullptr, FALSE)) return true;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
  }
  return false;
}

// The program's tree view read from this process: item handles are plain values, and
// texts come back through a buffer in the program's memory.
class RemoteTree {
 public:
  RemoteTree(const Process& process, HWND tree) : process_(process.Handle()), tree_(tree) {
    remote_ = VirtualAllocEx(process_, nullptr, kBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote_ == nullptr) throw std::runtime_error("cannot reach the program's memory");
  }
  ~RemoteTree() { VirtualFreeEx(process_, remote_, 0, MEM_RELEASE); }
  RemoteTree(const RemoteTree&) = delete;
  RemoteTree& operator=(const RemoteTree&) = delete;

  HTREEITEM Next(HTREEITEM item, UINT relation) const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }
  std::wstring Text(HTREEITEM item) const {
    auto* base = static_cast<char*>(remote_);
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = reinterpret_cast<wchar_t*>(base + sizeof(TVITEMW));
    tv.cchTextMax = kChars;
    SIZE_T done = 0;
    WriteProcessMemory(process_, remote_, &tv, sizeof tv, &done);
    if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_))) return {};
    std::vector<wchar_t> text(kChars + 1, L'\0');
    ReadProcessMemory(process_, base + sizeof(TVITEMW), text.data(), kChars * sizeof(wchar_t), &done);
    return text.data();
  }
  // The first item among `parent`'s children (TVI_ROOT: the roots) whose label is of `window`.
  HTREEITEM Find(HTREEITEM parent, HWND window) const {
    const std::wstring tail = L"[" + HandleText(window) + L"]";
    HTREEITEM item = parent == TVI_ROOT ? Next(nullptr, TVGN_ROOT) : Next(parent, TVGN_CHILD);
    for (; item != nullptr; item = Next(item, TVGN_NEXT)) {
      const std::wstring text = Text(item);
      if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) return item;
    }
    return nullptr;
  }
  std::size_t CountChildren(HTREEITEM item) const {
    std::size_t count = 0;
    for (HTREEITEM c = Next(item, TVGN_CHILD); c != nullptr; c = Next(c, TVGN_NEXT))
      ++count;
    return count;
  }

 private:
  static constexpr int kChars = 1024;
  static constexpr SIZE_T kBytes = sizeof(TVITEMW) + (kChars + 1) * sizeof(wchar_t);
  HANDLE process_;
  HWND tree_;
  void* remote_ = nullptr;
};

// The running program, as a user sees it.
struct Orvane {
  std::unique_ptr<Process> process;
  HWND main = nullptr;
  HWND refresh = nullptr;
  HWND tree = nullptr;

  explicit Orvane(const std::wstring& path) : process(std::make_unique<Process>(path, L"")) {
    main = process->WaitForWindow(L"TOrvane", 120);
    WaitForInputIdle(process->Handle(), 120000);
    refresh = FindWindowExW(main, nullptr, L"Button", L"Refresh List");
    tree = FindWindowExW(main, nullptr, WC_TREEVIEWW, nullptr);
    if (refresh == nullptr || tree == nullptr) throw std::runtime_error("no \"Refresh List\" or tree in TOrvane");
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result);
    PaintPending(main, tree);
  }

  // One refresh as the user waits for it: the click, then every paint it leaves.
  double Refresh() const {
    const double start = NowMs();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(refresh, BM_CLICK, 0, 0, SMTO_NORMAL, 120000, &result);
    PaintPending(main, tree);
    return NowMs() - start;
  }
};

}  // namespace orvane::bench
