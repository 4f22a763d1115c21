#pragma once
// What the Windows-side tests and the benchmarks share: processes they start and end by
// handle, the windows those processes show, the hook application, key input and the
// process set-up the program makes.
#include <windows.h>

#include <string>
#include <vector>

#include "common/Raii.h"

namespace orvane::testing {

// An environment variable's value, empty when it is not set (or too long to be a path).
std::wstring Environment(const wchar_t* name);

// A process started by its full path, quoted, ended by its handle when this goes, so that
// ctest never waits on one left running, even when a test fails.
class StartedProcess {
 public:
  StartedProcess() = default;
  ~StartedProcess() { End(); }
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  // Starts the program with the arguments (none when empty); false when it cannot start.
  bool Start(const std::wstring& path, const std::wstring& arguments = L"");
  // Ends it now and waits for it to be gone.
  void End();

  HANDLE Handle() const { return process_.Get(); }
  DWORD Id() const { return id_; }

 private:
  UniqueHandle process_;
  DWORD id_ = 0;
};

// The top-level windows of a process and class (nullptr: any), in the order EnumWindows reports them.
std::vector<HWND> TopLevelWindowsOf(DWORD process, const wchar_t* className);
// The first of them, or nullptr.
HWND TopLevelWindowOf(DWORD process, const wchar_t* className);

// The hook application's handler window, or nullptr when it does not run.
HWND FindHandler();
// The process that owns a window, opened to wait on and to end; empty when there is none.
UniqueHandle OpenOwner(HWND window);
// Ends a running hook application, found by its handler window, by its process handle.
void EndHookApp();

// No hook application before the test, none after it, whatever the test did.
struct HookAppGuard {
  HookAppGuard() { EndHookApp(); }
  ~HookAppGuard() { EndHookApp(); }
};

// One key going down or up, as SendInput takes it.
INPUT Key(WORD vk, bool up);
// Moves the mouse to the screen point and presses and releases a button there (`down` and
// `up`: MOUSEEVENTF_LEFTDOWN and ..._LEFTUP, for one); what SendInput answers (3: all sent).
UINT SendClick(int x, int y, DWORD down, DWORD up);

// A new empty file in the temporary folder, its name beginning with `prefix`.
std::wstring TempFile(const wchar_t* prefix);
// The file's bytes; empty when it cannot be read.
std::string ReadAll(const std::wstring& path);

// DPI awareness, the layered-window functions and the common controls, as the program
// sets them up before its main window exists.
void SetUpAsTheProgram();

}  // namespace orvane::testing
