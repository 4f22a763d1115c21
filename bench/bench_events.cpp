// Desktop events and start-up, run by scripts/bench-events:
// (1) A burst of top-level windows made, then destroyed, by another process
//     (orvane_target.exe, posted kBurstCreateMessage / kBurstDestroyMessage), with a main
//     window and its watcher in this process, connected to the real hook application: how
//     many rebuilds the burst costs (the tree view's generation counts its clears, one per
//     rebuild) and how long until the tree is current (its top-level nodes are exactly the
//     desktop's top-level windows, each burst window listed or gone), beside one rebuild.
// (2) Orvane.exe's start-up, with the hook application already running, from
//     CreateProcess until its main window is shown (it is shown after the tree is filled
//     and the watcher registered), beside orvane_bench_bare.exe: a tree view filled with the
//     same labels, timed until its ready window exists. Runs interleaved.
// (3) The quiet desktop: another process with IDLE top-level windows, nothing happening,
//     this process registered: the CPU time the hook application and the prefix's
//     wineserver spend over SECONDS (read from Linux's /proc through Wine's Z: drive), beside
//     one EnumWindows and one EnumDesktopWindows over that desktop in this run; then how
//     long after a window of the other process is destroyed the watcher reports it.
// Paths from ORVANE_EXE, ORVANE_BARE, ORVANE_TARGET, ORVANE_HOOKAPP. This program must run
// as the Orvane.exe beside that hook application for its watcher to be registered. Markdown
// between REPORT-BEGIN and REPORT-END; progress to stderr.
//   orvane_bench_events [BURST [STARTS [IDLE [SECONDS]]]]    defaults: 1000 7 10000 60
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BenchCommon.h"
#include "LinuxCpu.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "model/WindowLabel.h"

namespace {

using namespace orvane;
using bench::NowMs;
using bench::Summarize;
using bench::CpuSeconds;
using bench::PrefixProcesses;
using testing::Environment;
using testing::TargetProcess;

BOOL CALLBACK CollectAll(HWND window, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

class Bench {
 public:
  explicit Bench(TOrvane& form) : form_(form) {}

  void Pump(const std::function<bool()>& done, DWORD limitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) DispatchOne(form_.Handle(), msg);
      }
      if (done() || GetTickCount() - start >= limitMs) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  void PumpUntilQuiet(DWORD quietMs = 3000) {
    std::uint64_t generation = form_.treePanel.Lst.Generation();
    DWORD since = GetTickCount();
    Pump(
        [&] {
          if (form_.treePanel.Lst.Generation() != generation) {
            generation = form_.treePanel.Lst.Generation();
            since = GetTickCount();
          }
          return GetTickCount() - since >= quietMs;
        },
        120000);
  }

  // The tree's top-level nodes are the desktop's top-level windows, no more, no fewer.
  bool Current() {
    std::set<std::wstring> listed;
    for (TreeNode node = form_.treePanel.Lst.FirstChild(0); node != 0; node = form_.treePanel.Lst.NextSibling(node)) {
      listed.insert(HandleTextOfLabel(form_.treePanel.Lst.Text(node)));
    }
    const std::vector<HWND> desktop = TopLevelWindows();
    if (listed.size() != desktop.size()) return false;
    return std::all_of(desktop.begin(), desktop.end(),
                       [&](HWND w) { return listed.count(HandleText(FromHwnd(w))) != 0; });
  }

  struct Phase {
    std::uint64_t rebuilds = 0;
    double currentMs = -1;  // -1: never current within the limit
  };

  // Posts the message to the target's frame and times the tree's catching up.
  Phase Run(HWND frame, UINT msg, WPARAM wParam, const std::function<bool()>& madeOrGone) {
    const std::uint64_t before = form_.treePanel.Lst.Generation();
    const double start = NowMs();
    PostMessageW(frame, msg, wParam, 0);
    Phase phase;
    Pump([&] { return madeOrGone() && Current(); }, 120000);
    if (madeOrGone() && Current()) phase.currentMs = NowMs() - start;
    PumpUntilQuiet();  // late rebuilds count too
    phase.rebuilds = form_.treePanel.Lst.Generation() - before;
    return phase;
  }

  double OneRebuild() {
    std::vector<double> samples;
    for (int i = 0; i < 5; ++i) {
      Pump([] { return true; }, 0);
      const double start = NowMs();
      form_.RefBtnClick();
      samples.push_back(NowMs() - start);
    }
    return Summarize(samples).median;
  }

 private:
  TOrvane& form_;
};

BOOL CALLBACK CountOne(HWND, LPARAM lParam) {
  ++*reinterpret_cast<std::size_t*>(lParam);
  return TRUE;
}

double TimeListing(BOOL (*list)(std::size_t&)) {
  std::vector<double> samples;
  for (int i = 0; i < 5; ++i) {
    std::size_t count = 0;
    const double start = NowMs();
    list(count);
    samples.push_back(NowMs() - start);
  }
  return Summarize(samples).median;
}

std::size_t BurstCount(DWORD process) { return testing::TopLevelWindowsOf(process, testing::kBurstClass).size(); }

// Starts the program and times until its window of the class exists (and is shown, when
// asked); ends it by its handle. -1 when it never came.
double TimeStart(const std::wstring& path, const wchar_t* className, bool mustBeVisible) {
  testing::StartedProcess process;
  const double start = NowMs();
  if (!process.Start(path)) return -1;
  for (;;) {
    const std::vector<HWND> windows = testing::TopLevelWindowsOf(process.Id(), className);
    if (std::any_of(windows.begin(), windows.end(), [&](HWND w) { return !mustBeVisible || IsWindowVisible(w); })) {
      return NowMs() - start;
    }
    if (NowMs() - start > 60000 || WaitForSingleObject(process.Handle(), 1) == WAIT_OBJECT_0) return -1;
  }
}

struct Idle {
  std::size_t windows = 0;
  double seconds = 0;
  double hookAppCpu = -1, serverCpu = -1;  // seconds of CPU time over `seconds`, -1: not found
  // The floor: the same desktop and processes with nobody registered (no looks then).
  double floorSeconds = 0, floorHookAppCpu = -1, floorServerCpu = -1;
  double enumWindowsMs = 0, enumDesktopMs = 0;
  std::vector<double> destroyedReportedMs;
};

// The quiet desktop; the form's watcher is registered with the hook application.
Idle MeasureIdle(TOrvane& form, Bench& bench, const std::wstring& hookAppPath, long windows, long seconds) {
  Idle idle;
  std::fprintf(stderr, "progress: quiet desktop of %ld windows\n", windows);
  TargetProcess many(L"--many " + std::to_wstring(windows));
  bench.Pump([&] { return bench.Current(); }, 300000);
  bench.PumpUntilQuiet(5000);
  idle.windows = TopLevelWindows().size();
  idle.enumWindowsMs = TimeListing([](std::size_t& n) { return EnumWindows(CountOne, reinterpret_cast<LPARAM>(&n)); });
  idle.enumDesktopMs =
      TimeListing([](std::size_t& n) { return EnumDesktopWindows(nullptr, CountOne, reinterpret_cast<LPARAM>(&n)); });

  const std::vector<std::wstring> hookApp = PrefixProcesses("vorlhokapp");
  const std::vector<std::wstring> server = PrefixProcesses("wineserver");
  std::fprintf(stderr, "progress: %zu hook application and %zu wineserver processes found; %ld s quiet\n",
               hookApp.size(), server.size(), seconds);
  // The floor first: the watcher goes (the hook application waits 20 s for another).
  form.VorlWatch.reset();
  bench.Pump([] { return false; }, 1000);
  double hookBefore = CpuSeconds(hookApp), serverBefore = CpuSeconds(server);
  double start = NowMs();
  bench.Pump([] { return false; }, 15000);
  idle.floorSeconds = (NowMs() - start) / 1000.0;
  if (!hookApp.empty()) idle.floorHookAppCpu = CpuSeconds(hookApp) - hookBefore;
  if (!server.empty()) idle.floorServerCpu = CpuSeconds(server) - serverBefore;
  form.Watch(std::make_unique<TVorlWatch>(hookAppPath));
  if (form.VorlWatch->RegisterWithHandler() != 1) std::fprintf(stderr, "progress: registering again failed\n");
  bench.PumpUntilQuiet(3000);

  hookBefore = CpuSeconds(hookApp);
  serverBefore = CpuSeconds(server);
  start = NowMs();
  bench.Pump([] { return false; }, static_cast<DWORD>(seconds * 1000));
  idle.seconds = (NowMs() - start) / 1000.0;
  if (!hookApp.empty()) idle.hookAppCpu = CpuSeconds(hookApp) - hookBefore;
  if (!server.empty()) idle.serverCpu = CpuSeconds(server) - serverBefore;

  // A window made, the desktop left quiet until the looks are at their rarest, then the
  // window destroyed: from DestroyWindow's post until the watcher reports it.
  std::fprintf(stderr, "progress: destroyed windows on the quiet desktop\n");
  HWND waitingFor = nullptr;
  double reportedAt = -1;
  // Timed as the watcher raises it, before the tree takes it.
  auto chained = form.VorlWatch->onDesktopEvent;
  form.VorlWatch->onDesktopEvent = [&](const DesktopEvent& event) {
    if (event.kind == DesktopEvent::Kind::Destroyed && ToHwnd(event.window) == waitingFor && reportedAt < 0) {
      reportedAt = NowMs();
    }
    if (chained) chained(event);
  };
  for (int i = 0; i < 5; ++i) {
    PostMessageW(many.Frame(), testing::kBurstCreateMessage, 1, 0);
    bench.Pump([&] { return BurstCount(many.Id()) == 1; }, 10000);
    const std::vector<HWND> made = testing::TopLevelWindowsOf(many.Id(), testing::kBurstClass);
    if (made.size() != 1) break;
    bench.PumpUntilQuiet(4000);
    waitingFor = made.front();
    reportedAt = -1;
    const double posted = NowMs();
    PostMessageW(many.Frame(), testing::kBurstDestroyMessage, 0, 0);
    bench.Pump([&] { return reportedAt >= 0; }, 10000);
    idle.destroyedReportedMs.push_back(reportedAt >= 0 ? reportedAt - posted : -1);
    bench.PumpUntilQuiet(2000);
  }
  form.VorlWatch->onDesktopEvent = chained;
  return idle;
}

int Main(int argc, wchar_t** argv) {
  const long burst = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 1000;
  const long starts = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 7;
  const long idleWindows = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 10000;
  const long idleSeconds = argc > 4 ? std::wcstol(argv[4], nullptr, 10) : 60;
  const std::wstring hookApp = Environment(L"ORVANE_HOOKAPP");
  const std::wstring orvaneExe = Environment(L"ORVANE_EXE");
  const std::wstring bareExe = Environment(L"ORVANE_BARE");
  if (hookApp.empty() || orvaneExe.empty() || bareExe.empty()) {
    std::fprintf(stderr, "orvane_bench_events: set ORVANE_HOOKAPP, ORVANE_EXE and ORVANE_BARE\n");
    return 2;
  }
  testing::SetUpAsTheProgram();

  auto form = TOrvane::Create(GetModuleHandleW(nullptr), {.hookAppPath = hookApp, .watchDesktop = true});
  if (!form->VorlWatch || !form->VorlWatch->Connected()) {
    std::fprintf(stderr, "orvane_bench_events: not registered with a hook application (run as Orvane.exe beside it)\n");
    return 1;
  }
  ShowWindow(form->Handle(), SW_SHOWNOACTIVATE);
  Bench bench(*form);
  TargetProcess target;
  const std::size_t desktopBefore = TopLevelWindows().size();
  bench.Pump([&] { return bench.Current(); }, 30000);
  bench.PumpUntilQuiet();
  const double rebuildBefore = bench.OneRebuild();

  std::fprintf(stderr, "progress: burst of %ld creations\n", burst);
  const auto madeAll = [&] { return BurstCount(target.Id()) == static_cast<std::size_t>(burst); };
  const Bench::Phase create =
      bench.Run(target.Frame(), testing::kBurstCreateMessage, static_cast<WPARAM>(burst), madeAll);
  const std::size_t desktopDuring = TopLevelWindows().size();
  const double rebuildDuring = bench.OneRebuild();
  bench.PumpUntilQuiet();
  std::fprintf(stderr, "progress: burst of %ld destructions\n", burst);
  const auto goneAll = [&] { return BurstCount(target.Id()) == 0; };
  const Bench::Phase destroy = bench.Run(target.Frame(), testing::kBurstDestroyMessage, 0, goneAll);

  // Start-up, with the hook application kept running by this process's registration.
  std::fprintf(stderr, "progress: start-up, %ld runs each\n", starts);
  std::vector<double> orvaneStarts, bareStarts;
  for (long i = 0; i < starts; ++i) {
    bench.Pump([] { return true; }, 0);
    const double bare = TimeStart(bareExe, L"OrvaneBenchBareReady", false);
    bench.Pump([] { return true; }, 0);
    const double orvane = TimeStart(orvaneExe, kMainWindowClass, true);
    if (bare >= 0) bareStarts.push_back(bare);
    if (orvane >= 0) orvaneStarts.push_back(orvane);
    bench.PumpUntilQuiet(500);  // the started programs' windows come and go
  }
  const bench::Stats bareStats = Summarize(bareStarts);
  const bench::Stats orvaneStats = Summarize(orvaneStarts);
  const Idle idle = MeasureIdle(*form, bench, hookApp, idleWindows, idleSeconds);

  auto ms = [](double v) {
    if (v < 0) return std::string("not current within 120 s");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", v);
    return std::string(text);
  };
  std::printf("REPORT-BEGIN\n");
  std::printf("### A burst of %ld top-level windows of another program (goal: at most 3 rebuilds)\n\n", burst);
  std::printf("| Phase | Rebuilds | Until the tree is current |\n|---|---:|---:|\n");
  std::printf("| %ld made | %llu | %s |\n", burst, static_cast<unsigned long long>(create.rebuilds),
              ms(create.currentMs).c_str());
  std::printf("| %ld destroyed | %llu | %s |\n\n", burst, static_cast<unsigned long long>(destroy.rebuilds),
              ms(destroy.currentMs).c_str());
  std::printf(
      "One rebuild (Refresh, median of 5): %.1f ms with %zu top-level windows on the desktop, "
      "%.1f ms with %zu.\n\n",
      rebuildBefore, desktopBefore, rebuildDuring, desktopDuring);
  std::printf("### Start-up with the hook application running (goal: within 1.5x of the bare window)\n\n");
  std::printf("| Program | Median | Fastest | Runs |\n|---|---:|---:|---:|\n");
  std::printf("| orvane_bench_bare.exe (a tree view filled with the same labels) | %.1f ms | %.1f ms | %zu |\n",
              bareStats.median, bareStats.min, bareStats.count);
  std::printf("| Orvane.exe (until its main window is shown) | %.1f ms | %.1f ms | %zu |\n\n", orvaneStats.median,
              orvaneStats.min, orvaneStats.count);
  if (bareStats.median > 0) std::printf("Ratio of the medians: %.2fx.\n", orvaneStats.median / bareStats.median);
  auto share = [&](double cpu) {
    if (cpu < 0) return std::string("not found");
    char text[48];
    std::snprintf(text, sizeof text, "%.2f s, %.2f %% of one core", cpu, 100.0 * cpu / idle.seconds);
    return std::string(text);
  };
  std::printf(
      "\n### The quiet desktop: %zu top-level windows, nothing happening, %.0f s (goal: hook application "
      "and wineserver at most 2 %% of one core together)\n\n",
      idle.windows, idle.seconds);
  auto floorShare = [&](double cpu) {
    if (cpu < 0) return std::string("not found");
    char text[48];
    std::snprintf(text, sizeof text, "%.2f s, %.2f %% of one core", cpu, 100.0 * cpu / idle.floorSeconds);
    return std::string(text);
  };
  std::printf("| Process | Registered, %.0f s | Floor: nobody registered, %.0f s |\n|---|---:|---:|\n", idle.seconds,
              idle.floorSeconds);
  std::printf("| vorlhokapp.exe | %s | %s |\n", share(idle.hookAppCpu).c_str(),
              floorShare(idle.floorHookAppCpu).c_str());
  std::printf("| wineserver (the whole prefix's) | %s | %s |\n", share(idle.serverCpu).c_str(),
              floorShare(idle.floorServerCpu).c_str());
  if (idle.hookAppCpu >= 0 && idle.serverCpu >= 0 && idle.floorServerCpu >= 0 && idle.floorSeconds > 0) {
    const double serverForHook =
        std::max(0.0, idle.serverCpu / idle.seconds - idle.floorServerCpu / idle.floorSeconds) * idle.seconds;
    std::printf("| the wineserver's share for the hook application (registered minus floor) | %s | |\n",
                share(serverForHook).c_str());
    std::printf("| **hook application and its wineserver share together** | **%s** | |\n",
                share(idle.hookAppCpu + serverForHook).c_str());
  }
  std::printf(
      "\nThe look at the desktop, timed in this run over the same desktop (median of 5): EnumWindows %.1f ms "
      "(what the hook application used every 150 ms before), EnumDesktopWindows %.2f ms (what it uses now, at most "
      "every 800 ms while someone is registered and nothing changes).\n\n",
      idle.enumWindowsMs, idle.enumDesktopMs);
  std::printf(
      "A window of the other process destroyed on that quiet desktop, until the watcher reports it "
      "(goal: within 1 s):");
  for (double v : idle.destroyedReportedMs) {
    if (v < 0)
      std::printf(" not within 10 s;");
    else
      std::printf(" %.0f ms;", v);
  }
  std::printf("\n");
  std::printf("REPORT-END\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_events: %s\n", e.what());
    return 1;
  }
}
