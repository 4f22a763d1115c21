#pragma once
// The window facts, read and written with user32, kernel32, advapi32 and dwmapi (loaded when first needed).
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "facts/ThreadAnswers.h"
#include "facts/WindowFacts.h"

namespace orvane {

// "Access is denied (error 5)": the system's message for an error code, on one line.
std::wstring ErrorReason(DWORD error);

// The full path of the process's program file; nothing when it has gone or the system
// refuses (GetLastError() says why).
std::optional<std::wstring> ProcessImagePathOf(DWORD processId);
// 32 or 64; nothing when the process has gone or the system refuses.
std::optional<int> ProcessBitsOf(DWORD processId);

// Whether the threads of windows take their messages, kept by probes that are never
// waited for: WM_NULL sent with SendMessageCallback, whose answer comes while this thread
// takes its own messages. The same on Windows and under Wine, whose IsHungAppWindow calls
// every program hung that has merely waited in GetMessage for 5 seconds. One thread's.
class ThreadResponses {
 public:
  ThreadResponses();
  ~ThreadResponses();
  ThreadResponses(const ThreadResponses&) = delete;
  ThreadResponses& operator=(const ThreadResponses&) = delete;

  // What the probes have told of the window's thread; sends one when it is due. Never waits.
  Responsiveness Of(HWND window);
  // An answer changed what a thread counts as (its id).
  std::function<void(DWORD)> onChanged;

 private:
  static void CALLBACK Answer(HWND window, UINT msg, ULONG_PTR token, LRESULT result);

  DWORD owner_;  // the thread whose message loop gets the answers
  ThreadAnswers answers_;
  std::unordered_map<DWORD, HWND> probed_;  // the window each thread's probe went to
};

class Win32WindowFacts : public WindowFacts {
 public:
  // With no probes to ask, or for a thread they know nothing of yet (`waitForUnknown`),
  // the responding check sends WM_NULL and waits for it, 5 seconds at most, once a thread
  // every 2 seconds; otherwise a thread the probes know nothing of is said to be unknown.
  explicit Win32WindowFacts(ThreadResponses* responses = nullptr, bool waitForUnknown = true)
      : responses_(responses), waitForUnknown_(waitForUnknown) {}
  WindowRecord Read(WindowHandle window) override;
  std::optional<std::uint32_t> Style(WindowHandle window, StyleKind kind) override;
  // On a worker (facts/ControlText.h).
  void ReadTexts(std::vector<WindowRecord>& windows) override;

 private:
  Fact<bool> Responding(WindowHandle window);

  ThreadResponses* responses_;
  bool waitForUnknown_;
  struct Waited {
    bool answered;
    ULONGLONG at;
  };
  std::unordered_map<DWORD, Waited> waited_;  // by thread
};

}  // namespace orvane

namespace orvane {

// The deepest visible window at a screen point, child controls of other programs
// included; hidden and transparent windows (the highlight frame among them) are passed over.
HWND DeepestWindowAt(POINT point);

}  // namespace orvane
