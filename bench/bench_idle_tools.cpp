// Orvane's own cost while its tool windows watch an idle control, run by
// scripts/bench-idle-tools: a main window with its watcher in this process, connected to the
// real hook application, and orvane_target.exe's edit. Three phases of SECONDS each, the
// process's CPU time (user and system, GetProcessTimes) over the phase's wall time:
//   (1) the main window alone, watching the desktop: the floor;
//   (2) Properties and the message log open on the edit, after one keystroke and 2 s for
//       what it set going: nothing happens in the edit meanwhile;
//   (3) the same with a caption changed in another window of the target each second, so
//       that the hook application reports events all along.
// How many lines the log took in (2) and (3), and how many of them Orvane caused.
// Must run as the Orvane.exe beside the hook application (ORVANE_HOOKAPP), with
// orvanelog.dll beside it. Markdown between REPORT-BEGIN and REPORT-END.
//   orvane_bench_idle_tools [SECONDS]    default 20
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

#include "BenchCommon.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "log/MessageLogWindow.h"

namespace {

using namespace orvane;
using bench::NowMs;
using testing::Environment;
using testing::TargetProcess;

double CpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto ms = [](FILETIME f) {
    return static_cast<double>(static_cast<ULONGLONG>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

void Pump(TOrvane& form, const std::function<bool()>& done, DWORD limitMs) {
  const double until = NowMs() + limitMs;
  while (!done() && NowMs() < until) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchOne(form.Handle(), msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

struct Phase {
  double cpuMs = 0, wallMs = 0;
  std::size_t lines = 0, byOrvane = 0;
  double Share() const { return wallMs > 0 ? 100.0 * cpuMs / wallMs : 0; }
};

// Pumps for `seconds`, calling `each` once a second; the log's lines counted from the start.
Phase Measure(TOrvane& form, long seconds, const MessageLogWindow* log, const std::function<void(long)>& each) {
  const std::size_t linesBefore = log != nullptr ? log->Lines().Count() : 0;
  const double cpu = CpuMs(), wall = NowMs();
  for (long second = 0; second < seconds; ++second) {
    if (each) each(second);
    Pump(form, [] { return false; }, 1000);
  }
  Phase phase{CpuMs() - cpu, NowMs() - wall, 0, 0};
  if (log != nullptr) {
    const LogLines& lines = log->Lines();
    phase.lines = lines.Count() - linesBefore;
    for (std::size_t i = linesBefore; i < lines.Count(); ++i) {
      if (lines.At(i).byOrvane) ++phase.byOrvane;
    }
  }
  return phase;
}

int Main(int argc, wchar_t** argv) {
  const long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 20;
  const std::wstring hookApp = Environment(L"ORVANE_HOOKAPP");
  if (hookApp.empty()) {
    std::fprintf(stderr, "orvane_bench_idle_tools: set ORVANE_HOOKAPP\n");
    return 2;
  }
  testing::SetUpAsTheProgram();
  auto form = TOrvane::Create(GetModuleHandleW(nullptr), {.hookAppPath = hookApp, .watchDesktop = true});
  ShowWindow(form->Handle(), SW_SHOWNOACTIVATE);
  Pump(*form, [&] { return form->VorlWatch && form->VorlWatch->Connected(); }, 15000);
  if (!form->VorlWatch || !form->VorlWatch->Connected()) {
    std::fprintf(stderr, "orvane_bench_idle_tools: not registered (run as Orvane.exe beside the hook application)\n");
    return 1;
  }
  TargetProcess target;
  const HWND edit = target.FilledEdit();
  const HWND other = target.TopLevel(testing::kEmptyClass);
  if (edit == nullptr || other == nullptr) {
    std::fprintf(stderr, "orvane_bench_idle_tools: the target's windows are missing\n");
    return 1;
  }
  Pump(*form, [] { return false; }, 3000);

  std::fprintf(stderr, "progress: the main window alone, %ld s\n", seconds);
  const Phase alone = Measure(*form, seconds, nullptr, nullptr);

  form->tools.OpenProperties(FromHwnd(edit), false);
  form->tools.OpenTool(kMenuLogMessages, FromHwnd(edit));
  auto* log = dynamic_cast<MessageLogWindow*>(form->tools.OpenedTool(kMenuLogMessages));
  if (log == nullptr || !log->Logging()) {
    std::fprintf(stderr, "orvane_bench_idle_tools: the log did not start\n");
    return 1;
  }
  Pump(*form, [] { return false; }, 2000);
  PostMessageW(edit, WM_CHAR, 'x', 1);
  Pump(*form, [] { return false; }, 2000);
  std::fprintf(stderr, "progress: Properties and the log on an idle edit, %ld s\n", seconds);
  const Phase idle = Measure(*form, seconds, log, nullptr);
  std::fprintf(stderr, "progress: the same, another window renamed each second, %ld s\n", seconds);
  const Phase renaming = Measure(*form, seconds, log, [&](long second) {
    DWORD_PTR result = 0;
    const std::wstring caption = L"Renamed " + std::to_wstring(second);
    SendMessageTimeoutW(other, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()), SMTO_NORMAL, 1000, &result);
  });

  std::printf("REPORT-BEGIN\n");
  std::printf("| phase (%ld s each) | Orvane's CPU, ms | %% of a core | lines logged | of them Orvane's |\n", seconds);
  std::printf("|---|---:|---:|---:|---:|\n");
  std::printf("| the main window alone (floor) | %.0f | %.2f | | |\n", alone.cpuMs, alone.Share());
  std::printf("| Properties and the log on an idle edit | %.0f | %.2f | %zu | %zu |\n", idle.cpuMs, idle.Share(),
              idle.lines, idle.byOrvane);
  std::printf("| the same, another window renamed each second | %.0f | %.2f | %zu | %zu |\n", renaming.cpuMs,
              renaming.Share(), renaming.lines, renaming.byOrvane);
  std::printf("\n- Goal: under 1 %% of a core with Properties and the log open on an idle window: %s (%.2f %%).\n",
              idle.Share() < 1.0 ? "met" : "missed", idle.Share());
  std::printf("REPORT-END\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_idle_tools: %s\n", e.what());
    return 1;
  }
}
