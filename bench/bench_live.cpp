// The live path as a user meets it, run by scripts/bench-live: the real Orvane.exe,
// registered with the real hook application beside it, over windows of another program
// (orvane_target.exe), its tree read from this process. CPU times come from Linux's /proc
// (LinuxCpu.h), so the wineserver's share is seen too.
// (1) Bursts: BURST hidden top-level windows made, then destroyed, by the other program
//     on a desktop of N: Orvane's CPU from the post until it is quiet again, beside the
//     CPU of one "Refresh List" of the desktop the burst leaves, run right after it; the
//     time from the last window made (or destroyed) until the tree has every node, beside
//     that refresh's time.
// (2) The quiet desktop: QUIET windows of one idle program (every tenth shown), Orvane
//     started over it: the CPU of Orvane, the hook application and the wineserver (less
//     the wineserver's own floor, measured before Orvane starts) per second from start.
// (3) On that desktop: a caption changed and a window shown by their program, until the
//     tree's label and the "Visible" box of the selected window follow.
// Markdown between REPORT-BEGIN and REPORT-END; progress to stderr.
//   orvane_bench_live ORVANE.EXE [--bursts N ...] [--burst B] [--big-burst N B] [--quiet N] [--runs K]
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "LinuxCpu.h"
#include "RemoteProgram.h"
#include "TargetScene.h"

namespace {

using namespace orvane::bench;
namespace scene = orvane::testing;

std::vector<std::string> warnings;

void Warn(const std::string& text) {
  std::fprintf(stderr, "warning: %s\n", text.c_str());
  warnings.push_back(text);
}

// The CPU seconds of the processes that do the work of following the desktop.
struct Cpu {
  double orvane = 0, hookApp = 0, server = 0;
  Cpu operator-(const Cpu& o) const { return {orvane - o.orvane, hookApp - o.hookApp, server - o.server}; }
};

class CpuReader {
 public:
  void Find() {
    orvane_ = PrefixProcesses("Orvane.exe");
    hookApp_ = PrefixProcesses("vorlhokapp");
    server_ = PrefixProcesses("wineserver");
  }
  Cpu Read() const { return {CpuSeconds(orvane_), CpuSeconds(hookApp_), CpuSeconds(server_)}; }
  bool Complete() const { return orvane_.size() == 1 && hookApp_.size() == 1 && server_.size() == 1; }

 private:
  std::vector<std::wstring> orvane_, hookApp_, server_;
};

std::size_t Count(HWND tree) { return static_cast<std::size_t>(SendMessageW(tree, TVM_GETCOUNT, 0, 0)); }

// Waits until the program's tree holds `expected` items; the time it did, or -1.
double UntilCount(HWND tree, std::size_t expected, double limitMs) {
  const double start = NowMs();
  double told = start;
  while (NowMs() - start < limitMs) {
    DWORD_PTR count = 0;
    if (SendMessageTimeoutW(tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &count) && count == expected) return NowMs();
    if (NowMs() - told > 10000) {
      told = NowMs();
      std::fprintf(stderr, "progress: %.0f s: the tree has %zu items of %zu\n", (told - start) / 1000,
                   static_cast<std::size_t>(count), expected);
    }
    Sleep(20);
  }
  return -1;
}

// Waits until the program has spent no more than a tick of CPU over a whole second (its
// trailing work done); gives the CPU read at that point.
Cpu UntilQuiet(const CpuReader& cpu, double limitMs = 120000) {
  const double start = NowMs();
  Cpu last = cpu.Read();
  while (NowMs() - start < limitMs) {
    Sleep(1000);
    const Cpu now = cpu.Read();
    if (now.orvane - last.orvane <= 0.011) return now;
    last = now;
  }
  Warn("the program did not go quiet within " + std::to_string(static_cast<int>(limitMs / 1000)) + " s");
  return last;
}

void Settle(HWND window, UINT limitMs = 120000) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, limitMs, &result)) Warn("a program did not answer");
}

// Whether the target's burst is over: its newest burst window is the last one made, or
// none is left. (A sent message cannot tell: under Wine the target answers it in the
// middle of destroying, while it waits for the desktop's thread.)
bool BurstOver(bool make, long burst) {
  const HWND newest = FindWindowW(scene::kBurstClass, nullptr);  // new windows go on top
  if (!make) return newest == nullptr;
  wchar_t text[64] = L"";
  if (newest != nullptr) GetWindowTextW(newest, text, 64);
  return newest != nullptr && std::wstring(text) == L"Burst window " + std::to_wstring(burst - 1);
}

void UntilBurstOver(bool make, long burst) {
  const double start = NowMs();
  while (!BurstOver(make, burst)) {
    if (NowMs() - start > 1800000) {
      Warn("a burst did not end within 30 minutes");
      return;
    }
    Sleep(50);
  }
}

// Under Wine a program's own window calls grow with the desktop: its burst alone, with
// neither Orvane nor the hook application running, says what the desktop costs anyway.
double BurstAlone(HWND frame, UINT message, long burst) {
  const double start = NowMs();
  PostMessageW(frame, message, static_cast<WPARAM>(burst), 0);
  UntilBurstOver(message == scene::kBurstCreateMessage, burst);
  return NowMs() - start;
}

struct BurstRun {
  Cpu cpu;              // from the post until quiet
  double afterLastMs;   // from the last window made or destroyed until the tree had them all
  double refreshMs;     // one refresh of the desktop the burst left
  double refreshCpu;    // Orvane's CPU for that refresh
};

struct BurstResult {
  long n = 0, burst = 0;
  double aloneMadeMs = 0, aloneDestroyedMs = 0;  // the program's own time, nobody watching
  std::vector<BurstRun> made, destroyed;
};

// One burst: posted to the target's frame, its end known by a sent WM_NULL answered
// after the posted message was handled; then the tree awaited, then one refresh.
BurstRun RunBurst(const Orvane& orvane, const CpuReader& cpu, HWND frame, UINT message, long burst, bool make) {
  BurstRun run{};
  UntilQuiet(cpu);
  const std::size_t before = Count(orvane.tree);
  const std::size_t expected = make ? before + static_cast<std::size_t>(burst) : before - static_cast<std::size_t>(burst);
  const Cpu start = cpu.Read();
  std::fprintf(stderr, "progress: burst %s posted at tick %lu\n", make ? "made" : "destroyed", GetTickCount());
  PostMessageW(frame, message, static_cast<WPARAM>(burst), 0);
  UntilBurstOver(make, burst);  // the program's last window made or destroyed
  const double last = NowMs();
  const double right = UntilCount(orvane.tree, expected, 600000);
  if (right < 0) Warn("the tree did not reach " + std::to_string(expected) + " items");
  run.afterLastMs = right < 0 ? -1 : right - last;
  run.cpu = UntilQuiet(cpu) - start;
  std::fprintf(stderr, "progress: burst quiet at tick %lu\n", GetTickCount());
  Settle(orvane.main);
  const double refreshStart = cpu.Read().orvane;
  run.refreshMs = orvane.Refresh();
  run.refreshCpu = cpu.Read().orvane - refreshStart;
  if (Count(orvane.tree) != expected) Warn("a refresh after the burst listed another number of items");
  return run;
}

std::vector<std::unique_ptr<Process>> StartTargets(long n, const std::wstring& extra, HWND* frame) {
  // At most 5,000 windows a process, as a Windows desktop would hold them.
  std::vector<std::unique_ptr<Process>> targets;
  for (long left = n; left > 0 || targets.empty();) {
    const long here = left > 5000 ? 5000 : left;
    left -= here;
    targets.push_back(std::make_unique<Process>(TargetPath(), L"--many " + std::to_wstring(here) + extra));
    *frame = targets.back()->WaitForWindow(scene::kFrameClass, 300);
    if (left <= 0) break;
  }
  return targets;
}

// `destroy`: each run destroys its burst again. Without, one burst is made (under Wine a
// program destroying 10,000 windows on a crowded desktop takes most of an hour by itself).
BurstResult MeasureBursts(const std::wstring& orvanePath, long n, long burst, int runs, bool destroy = true) {
  BurstResult r;
  r.n = n;
  r.burst = burst;
  std::fprintf(stderr, "progress: bursts of %ld at N=%ld, starting targets\n", burst, n);
  HWND frame = nullptr;
  auto targets = StartTargets(n, L"", &frame);
  r.aloneMadeMs = BurstAlone(frame, scene::kBurstCreateMessage, burst);
  if (destroy) {
    r.aloneDestroyedMs = BurstAlone(frame, scene::kBurstDestroyMessage, burst);
  } else {
    targets.clear();  // its windows go with it, at once
    targets = StartTargets(n, L"", &frame);
    runs = 1;
  }
  std::fprintf(stderr, "progress: the program alone made its burst in %.0f ms, destroyed it in %.0f ms\n",
               r.aloneMadeMs, r.aloneDestroyedMs);
  // ORVANE_BENCH_WINEDEBUG: Wine's debug channels for Orvane alone (where its time goes).
  wchar_t channels[256] = L"";
  const bool traced = GetEnvironmentVariableW(L"ORVANE_BENCH_WINEDEBUG", channels, 256) > 0;
  if (traced) SetEnvironmentVariableW(L"WINEDEBUG", channels);
  Orvane orvane(orvanePath);
  if (traced) SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
  CpuReader cpu;
  cpu.Find();
  if (!cpu.Complete()) Warn("not exactly one Orvane, hook application and wineserver found");
  // Registered and following: one window of the target comes and goes in the tree. (The
  // hook application's own windows came after the first listing: a refresh lists them.)
  UntilQuiet(cpu);
  orvane.Refresh();
  const std::size_t before = Count(orvane.tree);
  PostMessageW(frame, scene::kBurstCreateMessage, 1, 0);
  if (UntilCount(orvane.tree, before + 1, 60000) < 0) Warn("the program does not follow the desktop");
  PostMessageW(frame, scene::kBurstDestroyMessage, 0, 0);
  if (UntilCount(orvane.tree, before, 60000) < 0) Warn("the program does not follow a destruction");
  for (int i = 0; i < runs; ++i) {
    r.made.push_back(RunBurst(orvane, cpu, frame, scene::kBurstCreateMessage, burst, true));
    std::fprintf(stderr, "progress: run %d: made %.2f s CPU (refresh %.2f s)\n", i + 1, r.made.back().cpu.orvane,
                 r.made.back().refreshCpu);
    if (!destroy) break;
    r.destroyed.push_back(RunBurst(orvane, cpu, frame, scene::kBurstDestroyMessage, burst, false));
    std::fprintf(stderr, "progress: run %d: destroyed %.2f s CPU (refresh %.2f s)\n", i + 1,
                 r.destroyed.back().cpu.orvane, r.destroyed.back().refreshCpu);
  }
  return r;
}

struct QuietResult {
  long n = 0;
  double floorServerRate = 0;             // the wineserver's CPU share before Orvane started
  double shownAfterMs = 0;                // from start until the main window was shown
  std::vector<double> perSecond;          // Orvane + hook application + wineserver less its floor
  std::vector<double> orvane, hookApp, server;  // each, per second
  std::vector<double> captionMs, shownMs;  // until the tree followed; -1: not within the limit
};

std::string Share(double seconds, double over) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %%", 100.0 * seconds / over);
  return text;
}

BOOL CALLBACK CollectMany(HWND window, LPARAM windows) {
  wchar_t cls[64] = L"";
  GetClassNameW(window, cls, 64);
  if (std::wcscmp(cls, scene::kManyClass) == 0) reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

QuietResult MeasureQuiet(const std::wstring& orvanePath, long n, int changes) {
  QuietResult r;
  r.n = n;
  std::fprintf(stderr, "progress: quiet desktop of %ld, starting the target\n", n);
  Process target(TargetPath(), L"--many " + std::to_wstring(n) + L" --shown-every 10");
  target.WaitForWindow(scene::kFrameClass, 600);
  // The floor: the wineserver with the desktop and no Orvane, once the target is idle.
  std::vector<std::wstring> server = PrefixProcesses("wineserver");
  Sleep(5000);
  double s0 = CpuSeconds(server);
  Sleep(15000);
  r.floorServerRate = (CpuSeconds(server) - s0) / 15.0;

  std::fprintf(stderr, "progress: quiet desktop, starting Orvane\n");
  const double start = NowMs();
  Orvane orvane(orvanePath);
  r.shownAfterMs = NowMs() - start;
  CpuReader cpu;
  cpu.Find();
  if (!cpu.Complete()) Warn("quiet desktop: not exactly one Orvane, hook application and wineserver found");
  // Per second from the first listing on, for 70 s.
  Cpu last = cpu.Read();
  for (int i = 0; i < 70; ++i) {
    Sleep(1000);
    const Cpu now = cpu.Read();
    const Cpu d = now - last;
    last = now;
    r.orvane.push_back(d.orvane);
    r.hookApp.push_back(d.hookApp);
    r.server.push_back(d.server - r.floorServerRate);
    r.perSecond.push_back(d.orvane + d.hookApp + d.server - r.floorServerRate);
  }

  // Changes that no event reports under Wine: looks find them.
  const RemoteTree remote(*orvane.process, orvane.tree);
  const HWND visible = FindWindowExW(orvane.main, nullptr, L"Button", L"Visible");
  std::vector<HWND> windows;
  EnumWindows(CollectMany, reinterpret_cast<LPARAM>(&windows));
  for (int i = 0; i < changes && !windows.empty(); ++i) {
    // Spread over the desktop, and hidden.
    std::size_t at = windows.size() * static_cast<std::size_t>(2 * i + 1) / static_cast<std::size_t>(2 * changes);
    while (at + 1 < windows.size() && IsWindowVisible(windows[at]))
      ++at;
    const HWND window = windows[at];
    const HTREEITEM item = remote.Find(TVI_ROOT, window);
    if (item == nullptr) {
      Warn("a window of the quiet desktop is not in the tree");
      continue;
    }
    const std::wstring caption = L"Renamed " + std::to_wstring(i);
    double begin = NowMs();
    SetWindowTextW(window, caption.c_str());
    double followed = -1;
    while (NowMs() - begin < 120000) {
      if (remote.Text(item).find(caption) != std::wstring::npos) {
        followed = NowMs() - begin;
        break;
      }
      Sleep(250);
    }
    r.captionMs.push_back(followed);
    // Another window, quiet since start (a renamed one is looked at often for a while),
    // shown while selected: the inspector's "Visible" box follows the window's event.
    std::size_t other = at + 1;
    while (other + 1 < windows.size() && IsWindowVisible(windows[other]))
      ++other;
    const HWND shownWindow = windows[std::min(other, windows.size() - 1)];
    const HTREEITEM shownItem = remote.Find(TVI_ROOT, shownWindow);
    if (shownItem == nullptr) {
      Warn("a window of the quiet desktop is not in the tree");
      continue;
    }
    SendMessageW(orvane.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(shownItem));
    Settle(orvane.main);
    Sleep(500);
    if (SendMessageW(visible, BM_GETCHECK, 0, 0) == BST_CHECKED) Warn("a hidden window reads as visible");
    begin = NowMs();
    ShowWindow(shownWindow, SW_SHOWNOACTIVATE);
    followed = -1;
    while (NowMs() - begin < 120000) {
      if (SendMessageW(visible, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        followed = NowMs() - begin;
        break;
      }
      Sleep(250);
    }
    r.shownMs.push_back(followed);
    ShowWindow(shownWindow, SW_HIDE);
    std::fprintf(stderr, "progress: change %d: caption followed after %.0f ms, shown after %.0f ms\n", i + 1,
                 r.captionMs.back(), r.shownMs.back());
  }
  return r;
}

std::string Ms(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

std::string Secs(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string Ratio(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", v);
  return text;
}

// min / median / max
template <class F>
std::string Spread(const std::vector<BurstRun>& runs, F value, std::string (*format)(double)) {
  std::vector<double> v;
  for (const BurstRun& run : runs)
    v.push_back(value(run));
  const Stats s = Summarize(v);
  return format(s.min) + " / " + format(s.median) + " / " + format(s.max);
}

void PrintBursts(const std::vector<BurstResult>& results) {
  std::printf("### Bursts of windows of another program\n\n");
  std::printf(
      "Each cell: min / median / max of the runs. CPU in seconds; ratios per run (the burst beside the "
      "refresh right after it), then summarized.\n\n");
  std::printf(
      "| desktop | burst | runs | Orvane CPU | hook app CPU | wineserver CPU | refresh CPU | **CPU / refresh** | "
      "after the last window, ms | refresh ms | **time / refresh** |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const BurstResult& r : results) {
    for (bool made : {true, false}) {
      const std::vector<BurstRun>& runs = made ? r.made : r.destroyed;
      if (runs.empty()) continue;
      std::printf("| %ld | %ld %s | %zu | %s | %s | %s | %s | %s | %s | %s | %s |\n", r.n, r.burst,
                  made ? "made" : "destroyed", runs.size(),
                  Spread(runs, [](const BurstRun& b) { return b.cpu.orvane; }, Secs).c_str(),
                  Spread(runs, [](const BurstRun& b) { return b.cpu.hookApp; }, Secs).c_str(),
                  Spread(runs, [](const BurstRun& b) { return b.cpu.server; }, Secs).c_str(),
                  Spread(runs, [](const BurstRun& b) { return b.refreshCpu; }, Secs).c_str(),
                  Spread(runs, [](const BurstRun& b) { return b.cpu.orvane / b.refreshCpu; }, Ratio).c_str(),
                  Spread(runs, [](const BurstRun& b) { return b.afterLastMs; }, Ms).c_str(),
                  Spread(runs, [](const BurstRun& b) { return b.refreshMs; }, Ms).c_str(),
                  Spread(runs, [](const BurstRun& b) { return b.afterLastMs / b.refreshMs; }, Ratio).c_str());
      std::printf("|  | the program alone, nobody watching: %s in %s ms | | | | | | | | | |\n",
                  made ? "made" : "destroyed", Ms(made ? r.aloneMadeMs : r.aloneDestroyedMs).c_str());
      for (const BurstRun& b : runs) {
        std::printf("DATA burst %ld %ld %d %.3f %.3f %.3f %.3f %.1f %.1f\n", r.n, r.burst, made ? 1 : 0, b.cpu.orvane,
                    b.cpu.hookApp, b.cpu.server, b.refreshCpu, b.afterLastMs, b.refreshMs);
      }
    }
  }
  std::printf("\n");
}

void PrintQuiet(const QuietResult& r) {
  std::printf("### The quiet desktop: %ld windows of one idle program\n\n", r.n);
  double total = 0, o = 0, h = 0, s = 0;
  for (std::size_t i = 10; i < r.perSecond.size(); ++i) {
    total += r.perSecond[i];
    o += r.orvane[i];
    h += r.hookApp[i];
    s += r.server[i];
  }
  const double over = static_cast<double>(r.perSecond.size() > 10 ? r.perSecond.size() - 10 : 1);
  std::printf(
      "Orvane's main window was shown %.0f ms after it started (the first listing done). From 10 s after that, "
      "over %.0f s: Orvane %s, hook application %s, wineserver above its floor %s (floor %s, measured before "
      "Orvane started); **together %s of one core**.\n\n",
      r.shownAfterMs, over, Share(o, over).c_str(), Share(h, over).c_str(), Share(s, over).c_str(),
      Share(r.floorServerRate, 1).c_str(), Share(total, over).c_str());
  std::printf("Per 5 s from the first listing (the three together, %% of one core):");
  std::size_t back = 0;
  for (std::size_t i = 0; i + 5 <= r.perSecond.size(); i += 5) {
    double w = 0;
    for (std::size_t k = i; k < i + 5; ++k)
      w += r.perSecond[k];
    std::printf(" %.1f", 100.0 * w / 5);
    if (100.0 * w / 5 > 2.0) back = i + 5;
  }
  std::printf(".\nBack at or below 2 %% (and staying there) %zu s after the first listing.\n\n", back);
  std::printf("DATA quiet %.0f %.4f %.4f %zu\n", r.shownAfterMs, total / over, r.floorServerRate, back);

  std::printf("A change that Wine reports to no one, on that desktop, until Orvane shows it (ms):\n\n");
  std::printf("| change | runs | each | min / median / max |\n|---|---:|---|---:|\n");
  for (bool caption : {true, false}) {
    const std::vector<double>& v = caption ? r.captionMs : r.shownMs;
    std::string each;
    for (double x : v)
      each += (each.empty() ? "" : ", ") + (x < 0 ? std::string("not within 120 s") : Ms(x));
    const Stats st = v.empty() ? Stats{} : Summarize(v);
    std::printf("| %s | %zu | %s | %s / %s / %s |\n",
                caption ? "caption of a hidden window, its tree label" : "a hidden window shown, the \"Visible\" box",
                v.size(), each.c_str(), Ms(st.min).c_str(), Ms(st.median).c_str(), Ms(st.max).c_str());
  }
  std::printf("\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    if (argc < 2) {
      throw std::runtime_error(
          "usage: orvane_bench_live ORVANE.EXE [--bursts N ...] [--burst B] [--big-burst N B] [--quiet N] [--runs K]");
    }
    const std::wstring orvanePath = argv[1];
    std::vector<long> sizes;
    long burst = 1000, bigAt = 1000, big = 10000, quiet = 10000;
    int runs = 5;
    for (int i = 2; i < argc; ++i) {
      const std::wstring arg = argv[i];
      const auto next = [&] { return i + 1 < argc ? std::wcstol(argv[++i], nullptr, 10) : 0L; };
      if (arg == L"--bursts") {
        while (i + 1 < argc && argv[i + 1][0] != L'-')
          sizes.push_back(std::wcstol(argv[++i], nullptr, 10));
      } else if (arg == L"--burst") {
        burst = next();
      } else if (arg == L"--big-burst") {
        bigAt = next();
        big = next();
      } else if (arg == L"--quiet") {
        quiet = next();
      } else if (arg == L"--runs") {
        runs = static_cast<int>(next());
      }
    }
    if (sizes.empty()) sizes = {1000, 10000};
    std::vector<BurstResult> bursts;
    for (long n : sizes) {
      if (n > 0) bursts.push_back(MeasureBursts(orvanePath, n, burst, runs));
    }
    if (big > 0) bursts.push_back(MeasureBursts(orvanePath, bigAt, big, runs, false));
    QuietResult quietResult;
    if (quiet > 0) quietResult = MeasureQuiet(orvanePath, quiet, runs);

    std::printf("REPORT-BEGIN\n");
    if (!bursts.empty()) PrintBursts(bursts);
    if (quiet > 0) PrintQuiet(quietResult);
    for (const std::string& w : warnings)
      std::printf("- warning: %s\n", w.c_str());
    std::printf("REPORT-END\n");
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_live: %s\n", e.what());
    return 1;
  }
}
