// The program whose thread the message log benchmark logs (orvane_bench_logtarget.exe):
// one top-level window, and on request (LogBenchTarget.h) a run of messages handled by
// its UI thread, timed by that thread's own CPU (GetThreadTimes), so what a hook costs
// inside the program is measured and not what the logging program or the scheduler spend.
//   orvane_bench_logtarget.exe [--seconds S]    S: the load's length, default 10
// Sent messages come from a second thread of this program: the UI thread receives them
// as a window receives another thread's sends (WH_CALLWNDPROC and WH_CALLWNDPROCRET run
// on it), and the sender's own cost stays out of the figure. Posted messages are posted
// by the UI thread to its window and taken by its own GetMessage/DispatchMessage loop
// (WH_GETMESSAGE runs there), in rounds of 1,000, since a queue holds 10,000.
// It runs until it is ended.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "LogBenchTarget.h"

using namespace orvane::bench;

namespace {

constexpr unsigned kSenderDone = 0x8000 + 0x73;  // WM_APP + 0x73, from the sender thread
constexpr long kPostRound = 1000;
constexpr int kSlotMs = 10;  // the load's pace: each slot carries its share of the rate

HWND window = nullptr;
long postedHandled = 0;
long sentHandled = 0;
bool senderDone = false;

LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kSentMessage: ++sentHandled; return static_cast<LRESULT>(wParam);
    case kPostedMessage: ++postedHandled; return 0;
    case kSenderDone: senderDone = true; return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

std::int64_t ThreadCpuUs() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  const auto value = [](const FILETIME& t) {
    return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return (value(kernel) + value(user)) / 10;
}

std::int64_t NowUs() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<std::int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<std::int64_t>(now.QuadPart) * 1000000 / frequency;
}

// What the sender thread does: `count` sends, all at once or paced in slots.
struct SendJob {
  long count = 0;
  long perSlot = 0;  // 0: as fast as the UI thread takes them
  std::int64_t startUs = 0;
  std::int64_t lateUs = 0;  // out: the most it fell behind its schedule
};

DWORD WINAPI SendAll(void* parameter) {
  auto* job = static_cast<SendJob*>(parameter);
  for (long i = 0; i < job->count; ++i) {
    if (job->perSlot > 0 && i % job->perSlot == 0) {
      const std::int64_t due = job->startUs + (i / job->perSlot) * kSlotMs * 1000;
      const std::int64_t now = NowUs();
      if (now < due) {
        Sleep(static_cast<DWORD>((due - now) / 1000));
      } else {
        job->lateUs = std::max(job->lateUs, now - due);
      }
    }
    SendMessageW(window, kSentMessage, static_cast<WPARAM>(i), static_cast<LPARAM>(i) * 2);
  }
  PostMessageW(window, kSenderDone, 0, 0);
  return 0;
}

// Handles whatever comes (sends are taken inside GetMessage) until the sender is done.
void PumpUntilSenderDone() {
  MSG msg;
  while (!senderDone && GetMessageW(&msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&msg);
}

HANDLE StartSender(SendJob* job) {
  senderDone = false;
  return CreateThread(nullptr, 0, SendAll, job, 0, nullptr);
}

void DrainPosted(long until) {
  MSG msg;
  while (postedHandled < until && GetMessageW(&msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&msg);
}

void Report(DWORD thread, Figure figure, std::int64_t value) {
  PostThreadMessageW(thread, kFigureMessage, figure, static_cast<LPARAM>(value));
}

void Run(long count, DWORD benchmark) {
  SendJob job{count, 0, 0, 0};
  std::int64_t cpu = ThreadCpuUs();
  std::int64_t start = NowUs();
  HANDLE sender = StartSender(&job);
  if (sender == nullptr) return;
  PumpUntilSenderDone();
  Report(benchmark, kSentCpuUs, ThreadCpuUs() - cpu);
  Report(benchmark, kSentElapsedUs, NowUs() - start);
  WaitForSingleObject(sender, INFINITE);
  CloseHandle(sender);

  cpu = ThreadCpuUs();
  start = NowUs();
  const long first = postedHandled;
  for (long done = 0; done < count; done += kPostRound) {
    const long n = std::min(kPostRound, count - done);
    for (long i = 0; i < n; ++i)
      PostMessageW(window, kPostedMessage, static_cast<WPARAM>(i), static_cast<LPARAM>(i) * 2);
    DrainPosted(first + done + n);
  }
  Report(benchmark, kPostedCpuUs, ThreadCpuUs() - cpu);
  Report(benchmark, kPostedElapsedUs, NowUs() - start);
}

// `perSecond` messages a second for `seconds`: each slot of kSlotMs the sender thread sends
// its half and this thread posts the other half and takes them; sends that come while
// this thread waits for the next slot are taken as they come.
void Load(long perSecond, long seconds, DWORD benchmark) {
  const long perSlot = std::max(1L, perSecond / 2 * kSlotMs / 1000);
  const long slots = seconds * 1000 / kSlotMs;
  SendJob job{perSlot * slots, perSlot, 0, 0};
  const long sentBefore = sentHandled, postedBefore = postedHandled;
  const std::int64_t cpu = ThreadCpuUs();
  const std::int64_t start = NowUs();
  job.startUs = start;
  std::int64_t secondCpu = cpu, worstSecond = 0;
  HANDLE sender = StartSender(&job);
  if (sender == nullptr) return;
  MSG msg;
  for (long slot = 0; slot < slots; ++slot) {
    const std::int64_t due = start + static_cast<std::int64_t>(slot) * kSlotMs * 1000;
    for (std::int64_t now = NowUs(); now < due; now = NowUs()) {
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>((due - now + 999) / 1000), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    }
    if (slot > 0 && slot % (1000 / kSlotMs) == 0) {
      const std::int64_t now = ThreadCpuUs();
      worstSecond = std::max(worstSecond, now - secondCpu);
      secondCpu = now;
    }
    const long target = postedHandled + perSlot;
    for (long i = 0; i < perSlot; ++i)
      PostMessageW(window, kPostedMessage, static_cast<WPARAM>(i), static_cast<LPARAM>(i) * 2);
    DrainPosted(target);
  }
  PumpUntilSenderDone();
  const std::int64_t end = ThreadCpuUs();
  worstSecond = std::max(worstSecond, end - secondCpu);
  WaitForSingleObject(sender, INFINITE);
  CloseHandle(sender);
  Report(benchmark, kLoadCpuUs, end - cpu);
  Report(benchmark, kLoadElapsedUs, NowUs() - start);
  Report(benchmark, kLoadMessages, (sentHandled - sentBefore) + (postedHandled - postedBefore));
  Report(benchmark, kLoadLateUs, job.lateUs);
  Report(benchmark, kLoadCpuWorstUs, worstSecond);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  long seconds = 10;
  for (int i = 1; i + 1 < __argc; ++i) {
    if (std::wcscmp(__wargv[i], L"--seconds") == 0) seconds = std::wcstol(__wargv[i + 1], nullptr, 10);
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.lpszClassName = kLogTargetClass;
  RegisterClassW(&wc);
  window = CreateWindowExW(0, kLogTargetClass, kLogTargetCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 40, 300, 120,
                           nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == window && msg.message == kRunMessage) {
      Run(static_cast<long>(msg.wParam), static_cast<DWORD>(msg.lParam));
      Report(static_cast<DWORD>(msg.lParam), kFigureDone, 0);
    } else if (msg.hwnd == window && msg.message == kSelfSendMessage) {
      // Its own sends to its own window for the time asked, as a program's inner calls are.
      const std::int64_t start = NowUs(), until = start + static_cast<std::int64_t>(msg.wParam) * 1000;
      std::int64_t sent = 0;
      while (NowUs() < until) {
        for (int i = 0; i < 100; ++i)
          SendMessageW(window, kSentMessage, static_cast<WPARAM>(i), 0);
        sent += 100;
      }
      Report(static_cast<DWORD>(msg.lParam), kSelfSent, sent);
      Report(static_cast<DWORD>(msg.lParam), kSelfSendElapsedUs, NowUs() - start);
      Report(static_cast<DWORD>(msg.lParam), kFigureDone, 0);
    } else if (msg.hwnd == window && msg.message == kLoadMessage) {
      Load(static_cast<long>(msg.wParam), seconds, static_cast<DWORD>(msg.lParam));
      Report(static_cast<DWORD>(msg.lParam), kFigureDone, 0);
    } else {
      DispatchMessageW(&msg);
    }
  }
  return 0;
}
