// The message log's cost inside the logged program, run by scripts/bench-log. The target
// (orvane_bench_logtarget.exe, LogBenchTarget.h) handles COUNT sent and COUNT posted
// messages on its UI thread and reports that thread's CPU, in a fresh process for each of
//   (a) no hook;
//   (b) the empty hook library (orvane_empty_loghook.dll) set on its thread from this
//       process with all three procedures, as the message log sets its own: the floor;
//   (c) the message log's hook library through a MessageLogSession in this process,
//       drained every 20 ms (Orvane's log window reads it every 50 ms).
// Then the load: RATE messages a second (half sent, half posted) for SECONDS into a
// target with no hook (its floor), and into one logged by the real Orvane.exe's log
// window (started with the hook application as a user starts it; the target's window
// selected in its tree, Ctrl+L), sampling the log window's answer to WM_NULL and
// Orvane's memory every 100 ms. With --in-process, or when Orvane has no log window, the
// load is logged by a MessageLogSession in this process that keeps the last 100,000
// messages, as the log window's view does.
// Markdown between REPORT-BEGIN and REPORT-END; progress to stderr.
//   orvane_bench_log [--orvane ORVANE.EXE] [--in-process] [--count N] [--runs K] [--rate R]
//                    [--seconds S] [--load-runs L] [--killed-reader-only]
// With --orvane, first a killed reader: orvane-cli log (beside Orvane.exe) on a target,
// ended by force, and the target's rate before, during and after (PrintKilledReader);
// --killed-reader-only measures that alone.
// The hook libraries are taken from beside this program (orvanelog.dll is copied here).
// Without --orvane the load is logged in this process.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "LinuxCpu.h"
#include "LogBenchTarget.h"
#include "RemoteProgram.h"
#include "app/Application.h"
#include "log/MessageLogWindow.h"
#include "log/MessageLogSession.h"
#include "common/AppError.h"

namespace {

using namespace orvane::bench;
using orvane::LoggedMessage;
using orvane::MessageLogSession;
namespace msglog = orvane::msglog;

constexpr double kDrainMs = 20;
constexpr std::size_t kViewLines = 100000;  // what the log window's view keeps
constexpr long kWarmUp = 2000;

std::vector<std::string> warnings;

void Warn(const std::string& text) {
  std::fprintf(stderr, "warning: %s\n", text.c_str());
  warnings.push_back(text);
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text)
    out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// Reads a log session every 20 ms; `keep` > 0: keeps the last `keep` messages, as a view would.
class Drain {
 public:
  Drain(MessageLogSession* session, std::size_t keep) : session_(session), keep_(keep) {}

  void Due() {
    if (session_ == nullptr || NowMs() < next_) return;
    Now();
  }
  void Now() {
    if (session_ == nullptr) return;
    const double start = NowMs();
    batch_.clear();
    taken_ += session_->Take(batch_);
    if (keep_ > 0) {
      for (LoggedMessage& m : batch_)
        kept_.push_back(std::move(m));
      while (kept_.size() > keep_)
        kept_.pop_front();
    }
    const double end = NowMs();
    longestMs_ = std::max(longestMs_, end - start);
    next_ = end + kDrainMs;
  }
  std::uint64_t Taken() const { return taken_; }
  std::uint64_t Dropped() const { return session_ ? session_->Dropped() : 0; }
  double LongestMs() const { return longestMs_; }

 private:
  MessageLogSession* session_;
  std::size_t keep_;
  std::vector<LoggedMessage> batch_;
  std::deque<LoggedMessage> kept_;
  std::uint64_t taken_ = 0;
  double longestMs_ = 0;
  double next_ = 0;
};

struct Figures {
  std::int64_t value[16] = {};
  double Per(Figure f, double n) const { return static_cast<double>(value[f]) / n; }
};

// Asks the target for a run and waits for its figures, reading the log meanwhile and
// calling `sample` every 100 ms.
template <class Sample>
Figures Await(const Process& target, HWND window, UINT request, WPARAM wParam, Drain& drain, Sample sample,
              double limitMs = 900000) {
  Figures figures;
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists before the target posts
  if (!PostMessageW(window, request, wParam, static_cast<LPARAM>(GetCurrentThreadId())))
    throw std::runtime_error("cannot reach the target");
  const double start = NowMs();
  double nextSample = start;
  for (;;) {
    const HANDLE process = target.Handle();
    MsgWaitForMultipleObjects(1, &process, FALSE, 5, QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == nullptr && msg.message == kFigureMessage) {
        if (msg.wParam == kFigureDone) {
          drain.Now();
          return figures;
        }
        if (msg.wParam < 16) figures.value[msg.wParam] = static_cast<std::int64_t>(msg.lParam);
      } else {
        DispatchMessageW(&msg);
      }
    }
    drain.Due();
    if (NowMs() >= nextSample) {
      sample();
      nextSample += 100;
    }
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) throw std::runtime_error("the target ended");
    if (NowMs() - start > limitMs) throw std::runtime_error("the target did not finish its run");
  }
}

Figures Await(const Process& target, HWND window, UINT request, WPARAM wParam, Drain& drain) {
  return Await(target, window, request, wParam, drain, [] {});
}

std::unique_ptr<Process> StartTarget(long seconds, HWND* window) {
  auto target =
      std::make_unique<Process>(Beside(L"orvane_bench_logtarget.exe"), L"--seconds " + std::to_wstring(seconds));
  *window = target->WaitForWindow(kLogTargetClass, 60);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(*window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
  return target;
}

// The empty hook library's three procedures set on a thread, removed when this goes.
class EmptyHooks {
 public:
  EmptyHooks(const std::wstring& library, DWORD thread) {
    module_ = LoadLibraryW(library.c_str());
    if (module_ == nullptr) throw std::runtime_error("cannot load the empty hook library");
    const struct {
      int kind;
      const char* name;
    } hooks[] = {{WH_CALLWNDPROC, msglog::kCallWndProcExport},
                 {WH_CALLWNDPROCRET, msglog::kCallWndRetProcExport},
                 {WH_GETMESSAGE, msglog::kGetMessageProcExport}};
    for (const auto& h : hooks) {
      const auto procedure = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, h.name)));
      HHOOK hook = procedure ? SetWindowsHookExW(h.kind, procedure, module_, thread) : nullptr;
      if (hook == nullptr) throw std::runtime_error(std::string("cannot set the empty hook ") + h.name);
      hooks_.push_back(hook);
    }
  }
  ~EmptyHooks() {
    for (HHOOK hook : hooks_)
      UnhookWindowsHookEx(hook);
    FreeLibrary(module_);
  }
  EmptyHooks(const EmptyHooks&) = delete;
  EmptyHooks& operator=(const EmptyHooks&) = delete;

 private:
  HMODULE module_ = nullptr;
  std::vector<HHOOK> hooks_;
};

enum Variant { kNone = 0, kEmpty = 1, kLogged = 2 };
const char* const kVariantNames[] = {"(a) no hook", "(b) empty hook library", "(c) message log"};

struct Run {
  Figures figures[3];
  std::uint64_t taken = 0, dropped = 0;  // (c)'s records
};

struct Options {
  std::wstring hookLibrary, emptyLibrary, orvane;
  bool inProcess = false;
  long count = 100000;
  int runs = 5;
  long rate = 20000, seconds = 10;
  int loadRuns = 1;
  bool killedReaderOnly = false;
};

Figures MeasureVariant(const Options& o, Variant variant, Run& run) {
  HWND window = nullptr;
  auto target = StartTarget(o.seconds, &window);
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  std::unique_ptr<EmptyHooks> empty;
  std::unique_ptr<MessageLogSession> session;
  if (variant == kEmpty) empty = std::make_unique<EmptyHooks>(o.emptyLibrary, thread);
  if (variant == kLogged) {
    session =
        std::make_unique<MessageLogSession>(static_cast<orvane::WindowHandle>(reinterpret_cast<std::uintptr_t>(window)),
                                            msglog::Scope::Window, o.hookLibrary);
  }
  Drain drain(session.get(), 0);
  Await(*target, window, kRunMessage, kWarmUp, drain);  // the hook library loaded, caches warm
  const std::uint64_t takenBefore = drain.Taken(), droppedBefore = drain.Dropped();
  const Figures figures = Await(*target, window, kRunMessage, static_cast<WPARAM>(o.count), drain);
  if (variant == kLogged) {
    run.taken = drain.Taken() - takenBefore;
    run.dropped = drain.Dropped() - droppedBefore;
    if (session->State() != orvane::LogState::Logging) Warn("the message log was not logging after its run");
  }
  return figures;
}

// ---- A killed reader ----
// orvane-cli log on the target's window, killed as a user's kill -9 or taskkill /F would:
// the target's sending rate before any log, while logged, and in short probes after the
// kill, with what the ring holds written, to see the hooks go and the writing stop.

struct KilledProbe {
  double afterKillMs = 0;  // when the probe ended
  double rate = 0;         // sent messages a second, as the target's sending thread saw them
  double selfRate = 0;     // the target's sends to its own window, a second
  std::uint32_t written = 0;
};
struct KilledRun {
  double before = 0, logged = 0, selfBefore = 0, selfLogged = 0;
  std::vector<KilledProbe> probes;
  std::uint32_t writtenAtKill = 0;
  bool hooksNamedAtEnd = true;
};

constexpr long kProbeMessages = 1000;
constexpr double kProbeForMs = 3000;

// The header of the target thread's ring, mapped while this lives.
class RingView {
 public:
  explicit RingView(DWORD thread) {
    const std::wstring name = msglog::kRingNamePrefix + std::to_wstring(thread);
    mapping_ = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping_ != nullptr) view_ = static_cast<const msglog::RingHeader*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
  }
  ~RingView() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }
  RingView(const RingView&) = delete;
  RingView& operator=(const RingView&) = delete;
  const msglog::RingHeader* operator->() const { return view_; }
  explicit operator bool() const { return view_ != nullptr; }

 private:
  HANDLE mapping_ = nullptr;
  const msglog::RingHeader* view_ = nullptr;
};

double SentRate(const Process& target, HWND window, long count) {
  Drain none(nullptr, 0);
  const Figures f = Await(target, window, kRunMessage, static_cast<WPARAM>(count), none);
  return static_cast<double>(count) * 1e6 / static_cast<double>(std::max<std::int64_t>(1, f.value[kSentElapsedUs]));
}

constexpr WPARAM kSelfSendMs = 100;

double SelfSendRate(const Process& target, HWND window) {
  Drain none(nullptr, 0);
  const Figures f = Await(target, window, kSelfSendMessage, kSelfSendMs, none);
  return static_cast<double>(f.value[kSelfSent]) * 1e6 /
         static_cast<double>(std::max<std::int64_t>(1, f.value[kSelfSendElapsedUs]));
}

KilledRun MeasureKilledReader(const Options& o) {
  HWND window = nullptr;
  auto target = StartTarget(60, &window);
  KilledRun run;
  SentRate(*target, window, kWarmUp);
  run.before = SentRate(*target, window, o.count);
  run.selfBefore = SelfSendRate(*target, window);

  // The reader's output goes nowhere: only its hooks matter here.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = nul;
  const std::wstring cli = o.orvane.substr(0, o.orvane.find_last_of(L"\\/") + 1) + L"orvane-cli.exe";
  std::wstring line = L"\"" + cli + L"\" log " + HandleText(window) + L" --seconds 120";
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    CloseHandle(nul);
    throw std::runtime_error("cannot start orvane-cli.exe beside Orvane.exe");
  }
  CloseHandle(nul);
  CloseHandle(pi.hThread);
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  std::unique_ptr<RingView> ring;
  const auto logging = [&] { return ring && *ring && (*ring)->active.load() != 0; };
  for (int i = 0; i < 300 && !logging(); ++i) {
    Sleep(20);
    if (!ring || !*ring) ring = std::make_unique<RingView>(thread);
  }
  if (!logging()) {
    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    throw std::runtime_error("orvane-cli log did not start logging the target");
  }
  run.logged = SentRate(*target, window, o.count);
  run.selfLogged = SelfSendRate(*target, window);

  TerminateProcess(pi.hProcess, 9);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  const double killed = NowMs();
  run.writtenAtKill = (*ring)->written.load();
  while (NowMs() - killed < kProbeForMs) {
    const double rate = SentRate(*target, window, kProbeMessages);
    const double self = SelfSendRate(*target, window);
    run.probes.push_back({NowMs() - killed, rate, self, (*ring)->written.load()});
    Sleep(100);
  }
  run.hooksNamedAtEnd = (*ring)->hooks[0].load() != 0 || (*ring)->hooks[1].load() != 0 || (*ring)->hooks[2].load() != 0;
  return run;
}

void PrintKilledReader(const Options& o, const KilledRun& run) {
  std::printf("### A killed reader\n\n");
  std::printf("`orvane-cli log` on the target's window, ended by `TerminateProcess` (as `kill -9` or "
              "`taskkill /F`). Two rates of the target: its UI thread's `SendMessageW` to its own window "
              "for %u ms (no round trip to the wineserver: what a hook left behind costs most there), and "
              "a second thread's sends to that window (%ld messages before any log and while logged, "
              "probes of %ld from the kill on). "
              "Goal: within 2 s of the kill at least 0.5x the rate before the log, and nothing more written.\n\n",
              static_cast<unsigned>(kSelfSendMs), o.count, kProbeMessages);
  std::printf("| | own sends a second | x before | another thread's sends a second | x before | records written "
              "since the kill |\n|---|---:|---:|---:|---:|---:|\n");
  std::printf("| before any log | %.0f | 1.00 | %.0f | 1.00 | |\n", run.selfBefore, run.before);
  std::printf("| logged | %.0f | %.2f | %.0f | %.2f | |\n", run.selfLogged, run.selfLogged / run.selfBefore,
              run.logged, run.logged / run.before);
  double firstBack = -1;
  for (const KilledProbe& p : run.probes) {
    std::printf("| %.0f ms after the kill | %.0f | %.2f | %.0f | %.2f | %u |\n", p.afterKillMs, p.selfRate,
                p.selfRate / run.selfBefore, p.rate, p.rate / run.before, p.written - run.writtenAtKill);
    if (firstBack < 0 && p.rate >= 0.5 * run.before && p.selfRate >= 0.5 * run.selfBefore) firstBack = p.afterKillMs;
  }
  std::printf("\n");
  if (firstBack >= 0) {
    std::printf("- Back at 0.5x or more from the probe that ended %.0f ms after the kill.\n", firstBack);
  } else {
    std::printf("- **Not back at 0.5x within %.0f ms of the kill.**\n", kProbeForMs);
  }
  std::printf("- The ring names the reader's hooks at the end: %s.\n\n", run.hooksNamedAtEnd ? "**yes**" : "no");
}

// ---- The load ----

struct Samples {
  std::vector<double> answerMs;  // WM_NULL to the log window; -1: no answer within 5 s
  std::vector<double> privateMb, workingMb;
};

struct LoadRun {
  Figures floor;   // no hook
  Figures logged;  // logged
  Samples samples;
  double orvaneCpu = 0;                  // Orvane's CPU seconds over the load (Linux's count)
  long viewLines = -1;                   // lines in the log window's view at the end
  std::uint64_t taken = 0, dropped = 0;  // --in-process
  bool byKeys = true;
  double longestDrainMs = 0;  // --in-process
  double readerCpu = 0;       // --in-process: the reading thread's CPU seconds over the load
};

struct NoLogWindow : std::runtime_error {
  NoLogWindow() : std::runtime_error("Ctrl+L opened no log window in Orvane") {}
};

double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void SampleMemory(HANDLE process, Samples& s) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    // Private bytes: Windows gives the same figure as PagefileUsage, and Wine fills only that.
    s.privateMb.push_back(Mb(counters.PagefileUsage));
    s.workingMb.push_back(Mb(counters.WorkingSetSize));
  }
}

double ThisThreadCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  const auto value = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (value(kernel) + value(user)) / 1e7;
}

Figures LoadFloor(const Options& o) {
  HWND window = nullptr;
  auto target = StartTarget(o.seconds, &window);
  Drain none(nullptr, 0);
  Await(*target, window, kRunMessage, kWarmUp, none);
  return Await(*target, window, kLoadMessage, static_cast<WPARAM>(o.rate), none);
}

LoadRun LoadInProcess(const Options& o) {
  LoadRun r;
  r.floor = LoadFloor(o);
  HWND window = nullptr;
  auto target = StartTarget(o.seconds, &window);
  MessageLogSession session(static_cast<orvane::WindowHandle>(reinterpret_cast<std::uintptr_t>(window)),
                            msglog::Scope::Window, o.hookLibrary);
  Drain drain(&session, kViewLines);
  Await(*target, window, kRunMessage, kWarmUp, drain);
  const std::uint64_t takenBefore = drain.Taken(), droppedBefore = drain.Dropped();
  const double cpuBefore = ThisThreadCpuSeconds();
  r.logged = Await(*target, window, kLoadMessage, static_cast<WPARAM>(o.rate), drain,
                   [&] { SampleMemory(GetCurrentProcess(), r.samples); });
  r.readerCpu = ThisThreadCpuSeconds() - cpuBefore;
  r.taken = drain.Taken() - takenBefore;
  r.dropped = drain.Dropped() - droppedBefore;
  r.longestDrainMs = drain.LongestMs();
  return r;
}

// Orvane's log window on a window, opened as a user opens it.
struct OrvaneLog {
  HWND window = nullptr;
  HWND list = nullptr;
  bool byKeys = true;  // false: Ctrl+L did not arrive, the shortcut's command was posted
  long Lines() const {
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 10000, &count)) return -1;
    return static_cast<long>(count);
  }
};

HWND FindLogWindow(DWORD process) {
  for (HWND w = FindWindowExW(nullptr, nullptr, orvane::kMessageLogClass, nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, orvane::kMessageLogClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == process && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

HWND AwaitLogWindow(DWORD process, double limitMs) {
  const double start = NowMs();
  for (;;) {
    if (HWND w = FindLogWindow(process)) return w;
    if (NowMs() - start > limitMs) return nullptr;
    Sleep(50);
  }
}

void PressCtrlL() {
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, 'L', 'L', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
  }
  // Held as a person holds them: the shortcut is read from the keyboard's state.
  for (const INPUT& key : keys) {
    SendInput(1, const_cast<INPUT*>(&key), sizeof(INPUT));
    Sleep(50);
  }
}

// Selects `target` in Orvane's tree and opens the log window on it with Ctrl+L; nullptr
// when no log window came.
std::unique_ptr<OrvaneLog> OpenLog(const Orvane& orvane, HWND target) {
  const RemoteTree remote(*orvane.process, orvane.tree);
  HTREEITEM item = nullptr;
  for (int i = 0; i < 100 && item == nullptr; ++i) {
    item = remote.Find(TVI_ROOT, target);
    if (item == nullptr) Sleep(100);
  }
  if (item == nullptr) throw std::runtime_error("the target's window is not in Orvane's tree");
  SendMessageW(orvane.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  auto log = std::make_unique<OrvaneLog>();
  // Keys go to the foreground window, which a program just started may not be yet.
  for (int attempt = 0; attempt < 3 && log->window == nullptr; ++attempt) {
    SetForegroundWindow(orvane.main);
    for (int i = 0; i < 20 && GetForegroundWindow() != orvane.main; ++i)
      Sleep(50);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(orvane.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
    PressCtrlL();
    log->window = AwaitLogWindow(orvane.process->Id(), 3000);
  }
  if (log->window == nullptr) {
    // What the accelerator makes of Ctrl+L, when the keys went elsewhere.
    log->byKeys = false;
    PostMessageW(orvane.main, WM_COMMAND, MAKEWPARAM(orvane::kShortcutLogMessages, 1), 0);
    log->window = AwaitLogWindow(orvane.process->Id(), 10000);
  }
  if (log->window == nullptr) return nullptr;
  log->list = GetDlgItem(log->window, orvane::kLogListId);
  return log;
}

LoadRun LoadInOrvane(const Options& o) {
  LoadRun r;
  r.floor = LoadFloor(o);
  HWND window = nullptr;
  auto target = StartTarget(o.seconds, &window);
  Orvane orvane(o.orvane);
  const std::unique_ptr<OrvaneLog> log = OpenLog(orvane, window);
  if (log == nullptr) throw NoLogWindow();
  r.byKeys = log->byKeys;
  std::vector<std::wstring> orvaneProcess = PrefixProcesses("Orvane.exe");
  Drain none(nullptr, 0);
  Await(*target, window, kRunMessage, kWarmUp, none);
  const double cpuBefore = CpuSeconds(orvaneProcess);
  r.logged = Await(*target, window, kLoadMessage, static_cast<WPARAM>(o.rate), none, [&] {
    const double start = NowMs();
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(log->window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
    r.samples.answerMs.push_back(answered ? NowMs() - start : -1);
    SampleMemory(orvane.process->Handle(), r.samples);
  });
  r.orvaneCpu = CpuSeconds(orvaneProcess) - cpuBefore;
  // The view once Orvane has read the rest of the ring.
  for (int i = 0; i < 20; ++i) {
    Sleep(100);
    SampleMemory(orvane.process->Handle(), r.samples);
  }
  r.viewLines = log->Lines();
  return r;
}

}  // namespace

// ---- The report ----

namespace {

std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string Spread(std::vector<double> v, const char* format = "%.2f") {
  const Stats s = Summarize(std::move(v));
  return Format(format, s.min) + " / " + Format(format, s.median) + " / " + Format(format, s.max);
}

double MaxOf(const std::vector<double>& v, std::size_t from, std::size_t to) {
  double m = 0;
  for (std::size_t k = from; k < to && k < v.size(); ++k)
    m = std::max(m, v[k]);
  return m;
}

// Per message of a run: microseconds of the target's UI thread (or elapsed) for the
// sent, the posted, or both together.
enum class Part { Sent, Posted, Both };

double PerMessage(const Figures& f, Part part, bool cpu, long count) {
  const double sent = static_cast<double>(f.value[cpu ? kSentCpuUs : kSentElapsedUs]);
  const double posted = static_cast<double>(f.value[cpu ? kPostedCpuUs : kPostedElapsedUs]);
  const double n = static_cast<double>(count);
  switch (part) {
    case Part::Sent: return sent / n;
    case Part::Posted: return posted / n;
    case Part::Both: break;
  }
  return (sent + posted) / (2 * n);
}

void PrintCosts(const std::vector<Run>& runs, long count, bool cpu) {
  std::printf(
      "| messages | (a) no hook | (b) empty hook library | (c) message log | b - a | c - a | **(c - a) / (b - a)** "
      "| c / b |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (Part part : {Part::Sent, Part::Posted, Part::Both}) {
    std::vector<double> a, b, c, ba, ca, ratio, cb;
    for (const Run& run : runs) {
      const double va = PerMessage(run.figures[kNone], part, cpu, count);
      const double vb = PerMessage(run.figures[kEmpty], part, cpu, count);
      const double vc = PerMessage(run.figures[kLogged], part, cpu, count);
      a.push_back(va);
      b.push_back(vb);
      c.push_back(vc);
      ba.push_back(vb - va);
      ca.push_back(vc - va);
      ratio.push_back((vc - va) / (vb - va));
      cb.push_back(vc / vb);
    }
    const char* name = part == Part::Sent     ? "sent (from another thread)"
                       : part == Part::Posted ? "posted (its own loop)"
                                              : "both, per message";
    std::printf("| %s | %s | %s | %s | %s | %s | **%s** | %s |\n", name, Spread(a).c_str(), Spread(b).c_str(),
                Spread(c).c_str(), Spread(ba).c_str(), Spread(ca).c_str(), Spread(ratio).c_str(), Spread(cb).c_str());
  }
  std::printf("\n");
}

// (c - a) per message of both kinds over the runs: what the load is held to.
Stats LogCostSpread(const std::vector<Run>& runs, long count) {
  std::vector<double> v;
  for (const Run& run : runs)
    v.push_back(PerMessage(run.figures[kLogged], Part::Both, true, count) -
                PerMessage(run.figures[kNone], Part::Both, true, count));
  return Summarize(v);
}

void PrintRuns(const Options& o, const std::vector<Run>& runs) {
  std::printf("### Cost inside the target per message\n\n");
  std::printf(
      "%ld sent and %ld posted messages, %zu runs, each variant in a fresh target process after a warm-up of %ld "
      "of each. Each cell: min / median / max of the runs, in microseconds per message; the ratios are taken per "
      "run, then summarized.\n\n",
      o.count, o.count, runs.size(), kWarmUp);
  std::printf("**CPU of the target's UI thread** (GetThreadTimes):\n\n");
  PrintCosts(runs, o.count, true);
  std::printf(
      "Elapsed, for comparison (the whole session on one processor, so it includes the wineserver, the "
      "sending thread and, in (c), the reader):\n\n");
  PrintCosts(runs, o.count, false);
  std::vector<double> ratios;
  for (const Run& run : runs) {
    const double a = PerMessage(run.figures[kNone], Part::Both, true, o.count);
    ratios.push_back((PerMessage(run.figures[kLogged], Part::Both, true, o.count) - a) /
                     (PerMessage(run.figures[kEmpty], Part::Both, true, o.count) - a));
  }
  const Stats r = Summarize(ratios);
  std::printf(
      "- Goal: the log's cost inside the target per message at most 2x the empty hook's, (c - a) / (b - a) "
      "<= 2 over both kinds: **%s** (median %.2f, worst run %.2f).\n",
      r.median <= 2 ? "met" : "missed", r.median, r.max);
  std::uint64_t takenMin = UINT64_MAX, takenMax = 0, dropped = 0;
  for (const Run& run : runs) {
    takenMin = std::min(takenMin, run.taken);
    takenMax = std::max(takenMax, run.taken);
    dropped += run.dropped;
  }
  std::printf(
      "- (c) read %llu to %llu records a run (a sent message is logged twice, sent and returned: %ld "
      "expected, plus the run's own few); %llu dropped by a full ring over all runs.\n\n",
      static_cast<unsigned long long>(takenMin), static_cast<unsigned long long>(takenMax), 3 * o.count,
      static_cast<unsigned long long>(dropped));
}

void PrintLoad(const Options& o, const std::vector<LoadRun>& loads, const std::vector<Run>& runs, bool inOrvane) {
  std::printf("### %ld messages a second for %ld s\n\n", o.rate, o.seconds);
  if (inOrvane) {
    std::printf(
        "The target logged by Orvane.exe's log window (the target's window selected in its tree, then Ctrl+L%s); "
        "its floor: the same load into a target with no hook. Half the messages sent from the target's second "
        "thread, half posted by its UI thread, in slots of 10 ms.\n\n",
        loads.empty() || loads.front().byKeys ? "" : "'s command, posted: the keys did not reach it");
  } else {
    std::printf(
        "The target logged by a MessageLogSession in the benchmark process (not Orvane's log window), read every "
        "20 ms, the last %zu messages kept as the log window's view keeps them; its floor: the same load into a "
        "target with no hook. Half the messages sent from the target's second thread, half posted by its UI "
        "thread, in slots of 10 ms.\n\n",
        kViewLines);
  }
  std::printf(
      "| run | messages | floor us/msg | logged us/msg | **log's cost us/msg** | its costliest second's share, us/msg "
      "| "
      "sender behind schedule, ms (floor / logged) | elapsed s (floor / logged) | messages a second (floor / "
      "logged) |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  double worstCost = 0, worstShare = 0;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const LoadRun& l = loads[i];
    const double n = static_cast<double>(l.logged.value[kLoadMessages]);
    const double floorN = static_cast<double>(l.floor.value[kLoadMessages]);
    const double floorPer = static_cast<double>(l.floor.value[kLoadCpuUs]) / floorN;
    const double loggedPer = static_cast<double>(l.logged.value[kLoadCpuUs]) / n;
    const double busiest =
        static_cast<double>(l.logged.value[kLoadCpuWorstUs]) / static_cast<double>(o.rate) - floorPer;
    worstCost = std::max(worstCost, loggedPer - floorPer);
    worstShare = std::max(worstShare, busiest);
    const double floorSeconds = static_cast<double>(l.floor.value[kLoadElapsedUs]) / 1e6;
    const double loggedSeconds = static_cast<double>(l.logged.value[kLoadElapsedUs]) / 1e6;
    std::printf("| %zu | %.0f | %.2f | %.2f | **%.2f** | %.2f | %.1f / %.1f | %.2f / %.2f | %.0f / %.0f |\n", i + 1, n,
                floorPer, loggedPer, loggedPer - floorPer, busiest,
                static_cast<double>(l.floor.value[kLoadLateUs]) / 1000,
                static_cast<double>(l.logged.value[kLoadLateUs]) / 1000, floorSeconds, loggedSeconds,
                floorN / floorSeconds, n / loggedSeconds);
  }
  const Stats c = LogCostSpread(runs, o.count);
  const char* verdict = worstCost <= c.median ? "not beyond (c)'s median"
                        : worstCost <= c.max  ? "beyond (c)'s median, within the spread of its runs"
                                              : "beyond every run of (c)";
  std::printf(
      "\n- The log's cost per message in (c) above, both kinds: %.2f us median (runs %.2f to %.2f). During the load: "
      "at most %.2f us over a whole run, **%s**; in the costliest second's share of messages (100 slots) at most "
      "%.2f us.\n",
      c.median, c.min, c.max, worstCost, verdict, worstShare);
  if (inOrvane) {
    std::size_t samples = 0, slow = 0, unanswered = 0;
    double worst = 0;
    for (const LoadRun& l : loads) {
      for (double ms : l.samples.answerMs) {
        ++samples;
        if (ms < 0) {
          ++unanswered;
        } else {
          worst = std::max(worst, ms);
          if (ms > 100) ++slow;
        }
      }
    }
    std::printf(
        "- The log window's answer to a sent WM_NULL, every 100 ms during the load: %zu samples, the "
        "slowest %.1f ms, %zu over 100 ms, %zu without an answer within 5 s.\n",
        samples, worst, slow, unanswered);
    for (std::size_t i = 0; i < loads.size(); ++i) {
      std::printf("- Run %zu: Orvane's CPU over the load %.2f s; the view held %ld lines at the end.\n", i + 1,
                  loads[i].orvaneCpu, loads[i].viewLines);
    }
  } else {
    for (std::size_t i = 0; i < loads.size(); ++i) {
      std::printf(
          "- Run %zu: %llu records read, %llu dropped; the longest read of the ring %.1f ms; the reading thread's "
          "CPU over the load %.2f s.\n",
          i + 1, static_cast<unsigned long long>(loads[i].taken), static_cast<unsigned long long>(loads[i].dropped),
          loads[i].longestDrainMs, loads[i].readerCpu);
    }
  }
  std::printf(
      "\n%s memory, MB, from the start of the load to 2 s after it, sampled every 100 ms and shown every second, or "
      "every few seconds on a long load (private bytes; working set):\n\n",
      inOrvane ? "Orvane's" : "The reading process's");
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const Samples& s = loads[i].samples;
    std::string priv, work;
    const std::size_t step = std::max<std::size_t>(10, (s.privateMb.size() + 19) / 20 / 10 * 10);
    for (std::size_t k = 0; k < s.privateMb.size(); k += step) {
      if (k > 0) {
        priv += ' ';
        work += ' ';
      }
      priv += Format("%.1f", s.privateMb[k]);
      work += Format("%.1f", s.workingMb[k]);
    }
    const std::size_t half = s.privateMb.size() / 2;
    std::printf(
        "- Run %zu: private %s (max %.1f; max of the first half %.1f, of the second %.1f); working set %s "
        "(max %.1f).\n",
        i + 1, priv.c_str(), MaxOf(s.privateMb, 0, s.privateMb.size()), MaxOf(s.privateMb, 0, half),
        MaxOf(s.privateMb, half, s.privateMb.size()), work.c_str(), MaxOf(s.workingMb, 0, s.workingMb.size()));
  }
  std::printf("\n");
}

std::wstring Arg(int argc, wchar_t** argv, int& i) {
  if (i + 1 >= argc) throw std::runtime_error("an option lacks its value");
  return argv[++i];
}

// The warnings, then the report's end.
void EndReport() {
  for (const std::string& w : warnings)
    std::printf("- warning: %s\n", w.c_str());
  std::printf("REPORT-END\n");
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    Options o;
    o.hookLibrary = Beside(msglog::kHookLibraryFile);
    o.emptyLibrary = Beside(L"orvane_empty_loghook.dll");
    for (int i = 1; i < argc; ++i) {
      const std::wstring arg = argv[i];
      if (arg == L"--orvane") {
        o.orvane = Arg(argc, argv, i);
      } else if (arg == L"--in-process") {
        o.inProcess = true;
      } else if (arg == L"--count") {
        o.count = std::wcstol(Arg(argc, argv, i).c_str(), nullptr, 10);
      } else if (arg == L"--runs") {
        o.runs = static_cast<int>(std::wcstol(Arg(argc, argv, i).c_str(), nullptr, 10));
      } else if (arg == L"--rate") {
        o.rate = std::wcstol(Arg(argc, argv, i).c_str(), nullptr, 10);
      } else if (arg == L"--seconds") {
        o.seconds = std::wcstol(Arg(argc, argv, i).c_str(), nullptr, 10);
      } else if (arg == L"--killed-reader-only") {
        o.killedReaderOnly = true;
      } else if (arg == L"--load-runs") {
        o.loadRuns = static_cast<int>(std::wcstol(Arg(argc, argv, i).c_str(), nullptr, 10));
      } else {
        throw std::runtime_error(
            "usage: orvane_bench_log [--orvane ORVANE.EXE] [--in-process] [--count N] [--runs K] [--rate R] "
            "[--seconds S] [--load-runs L] [--killed-reader-only]");
      }
    }
    if (o.count <= 0 || o.runs <= 0 || o.rate <= 0 || o.seconds <= 0) throw std::runtime_error("bad numbers");

    std::optional<KilledRun> killedReader;
    if (!o.orvane.empty()) {
      killedReader = MeasureKilledReader(o);
      std::fprintf(stderr, "progress: killed reader: %.0f a second before, %.0f logged\n", killedReader->before,
                   killedReader->logged);
    }
    if (o.killedReaderOnly) {
      std::printf("REPORT-BEGIN\n");
      if (killedReader) PrintKilledReader(o, *killedReader);
      EndReport();
      return 0;
    }

    std::vector<Run> runs(static_cast<std::size_t>(o.runs));
    for (int r = 0; r < o.runs; ++r) {
      for (Variant v : {kNone, kEmpty, kLogged}) {
        Run& run = runs[static_cast<std::size_t>(r)];
        run.figures[v] = MeasureVariant(o, v, run);
        std::fprintf(stderr, "progress: run %d %s: sent %.2f us, posted %.2f us CPU a message\n", r + 1,
                     kVariantNames[v], run.figures[v].Per(kSentCpuUs, static_cast<double>(o.count)),
                     run.figures[v].Per(kPostedCpuUs, static_cast<double>(o.count)));
      }
    }

    std::vector<LoadRun> loads;
    bool inOrvane = !o.inProcess && !o.orvane.empty();
    for (int r = 0; r < o.loadRuns; ++r) {
      if (inOrvane) {
        try {
          loads.push_back(LoadInOrvane(o));
        } catch (const NoLogWindow& e) {
          Warn(std::string(e.what()) + "; the load was logged in the benchmark process instead");
          inOrvane = false;
          loads.clear();
          r = -1;
          continue;
        }
      } else {
        loads.push_back(LoadInProcess(o));
      }
      std::fprintf(stderr, "progress: load run %d: %.2f us CPU a message logged, %.2f us floor\n", r + 1,
                   static_cast<double>(loads.back().logged.value[kLoadCpuUs]) /
                       static_cast<double>(loads.back().logged.value[kLoadMessages]),
                   static_cast<double>(loads.back().floor.value[kLoadCpuUs]) /
                       static_cast<double>(loads.back().floor.value[kLoadMessages]));
    }

    std::printf("REPORT-BEGIN\n");
    PrintRuns(o, runs);
    if (!loads.empty()) PrintLoad(o, loads, runs, inOrvane);
    if (killedReader) PrintKilledReader(o, *killedReader);
    EndReport();
    return 0;
  } catch (const orvane::AppError& e) {
    std::fprintf(stderr, "orvane_bench_log: %s\n", Narrow(e.Message()).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_log: %s\n", e.what());
    return 1;
  }
}
