// The tree following the desktop in place, beside a full "Refresh List" in the same run:
// the program's WindowTree over its TreeView wrapper, the Win32 window system and message
// pump, in a shown window, over a desktop of N windows of other processes (every tenth
// with a child). Each figure runs from the event's arrival (the window already made,
// renamed or destroyed by another process) until the tree is current and painted.
// Prints Markdown between REPORT-BEGIN and REPORT-END, and "DATA" lines for the plot.
//   orvane_bench_update [N ...]     default: 1000 10000
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "tree/WindowTree.h"
#include "ui/TreeView.h"
#include "winsys/Win32WindowSystem.h"

namespace {

using namespace orvane::bench;
using orvane::DesktopEvent;
using orvane::FromHwnd;
using orvane::testing::TargetProcess;
using Kind = DesktopEvent::Kind;

constexpr long kBurst = 1000;

// Waits (pumping) until `done` holds; throws after five minutes. Looks seldom: a look
// lists the desktop, on the processor the target needs.
template <typename F>
void WaitUntil(F done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 300000) throw std::runtime_error("the target did not make or end its windows");
    PumpPending();
    Sleep(250);
  }
}

struct SizeResult {
  long n = 0;
  std::vector<double> refresh, created, renamed, destroyed, burstCreated, burstDestroyed;
  // A full refresh of the desktop a burst leaves: what a rebuild after the burst costs.
  std::vector<double> refreshAfterBurst;
  std::vector<double> paint;  // of every sample above: the final paint alone
};

SizeResult MeasureSize(const TreeHost& host, long n) {
  SizeResult r;
  r.n = n;
  std::fprintf(stderr, "progress: update N=%ld, starting targets\n", n);
  std::vector<std::unique_ptr<TargetProcess>> targets;
  for (long left = n; left > 0;) {
    const long here = left > 5000 ? 5000 : left;
    left -= here;
    targets.push_back(std::make_unique<TargetProcess>(L"--many " + std::to_wstring(here) + L" --child-every 10"));
  }
  TargetProcess burster;
  orvane::Win32WindowSystem windows;
  orvane::TreeView tree(host.Tree());
  orvane::Win32MessagePump pump(host.Window());
  orvane::WindowTree windowTree(windows, tree, pump, [] {});

  auto timed = [&](std::vector<double>& samples, auto&& work) {
    const double start = NowMs();
    work();
    const double painting = NowMs();
    host.Paint();
    samples.push_back(NowMs() - start);
    r.paint.push_back(NowMs() - painting);
    PumpPending();
  };
  auto apply = [&](std::initializer_list<DesktopEvent> events) {
    for (const DesktopEvent& e : events)
      windowTree.Queue(e);
    windowTree.ApplyEvents();
  };
  // The burst's windows by class: the window system filters them, so that a look does not
  // read every window of a large desktop.
  auto bursts = [&] {
    std::vector<HWND> found;
    for (HWND w = FindWindowExW(nullptr, nullptr, orvane::testing::kBurstClass, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, orvane::testing::kBurstClass, nullptr)) {
      found.push_back(w);
    }
    return found;
  };

  windowTree.Rebuild();
  const int refreshRuns = n <= 1000 ? 7 : 3;
  for (int i = 0; i < refreshRuns; ++i) {
    Sleep(100);
    timed(r.refresh, [&] { windowTree.Rebuild(); });
  }
  std::fprintf(stderr, "progress: update N=%ld, refresh %.1f ms\n", n, Summarize(r.refresh).median);

  for (int i = 0; i < 9; ++i) {
    PostMessageW(burster.Frame(), orvane::testing::kBurstCreateMessage, 1, 0);
    WaitUntil([&] { return bursts().size() == 1; });
    const HWND made = bursts().front();
    timed(r.created, [&] { apply({{Kind::Created, FromHwnd(made)}}); });
    SetWindowTextW(made, (L"Renamed " + std::to_wstring(i)).c_str());
    timed(r.renamed, [&] { apply({{Kind::CaptionChanged, FromHwnd(made)}}); });
    PostMessageW(burster.Frame(), orvane::testing::kBurstDestroyMessage, 0, 0);
    WaitUntil([&] { return !IsWindow(made); });
    timed(r.destroyed, [&] { apply({{Kind::Destroyed, FromHwnd(made)}}); });
  }
  std::fprintf(stderr, "progress: update N=%ld, one event %.1f / %.1f / %.1f ms, paints %.1f ms\n", n,
               Summarize(r.created).median, Summarize(r.renamed).median, Summarize(r.destroyed).median,
               Summarize(r.paint).median);

  // A burst of windows is slow to make on a large desktop: without it the rest still counts.
  try {
    const int burstRuns = n <= 1000 ? 3 : 1;
    for (int i = 0; i < burstRuns; ++i) {
      PostMessageW(burster.Frame(), orvane::testing::kBurstCreateMessage, kBurst, 0);
      WaitUntil([&] { return bursts().size() == static_cast<std::size_t>(kBurst); });
      const std::vector<HWND> made = bursts();
      // Gathered by the pacer into one update, as a burst of events is.
      timed(r.burstCreated, [&] {
        for (HWND w : made)
          windowTree.Queue({Kind::Created, FromHwnd(w)});
        windowTree.ApplyEvents();
      });
      Sleep(100);
      timed(r.refreshAfterBurst, [&] { windowTree.Rebuild(); });
      PostMessageW(burster.Frame(), orvane::testing::kBurstDestroyMessage, 0, 0);
      WaitUntil([&] { return !IsWindow(made.back()); });
      timed(r.burstDestroyed, [&] {
        for (HWND w : made)
          windowTree.Queue({Kind::Destroyed, FromHwnd(w)});
        windowTree.ApplyEvents();
      });
    }
    std::fprintf(stderr, "progress: update N=%ld, burst of %ld %.1f / %.1f ms\n", n, kBurst,
                 Summarize(r.burstCreated).median, Summarize(r.burstDestroyed).median);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warning: N=%ld, no burst figures: %s\n", n, e.what());
  }
  return r;
}

void PrintReport(const std::vector<SizeResult>& results) {
  std::printf("REPORT-BEGIN\n");
  std::printf(
      "| N | full refresh | one created | one renamed | one destroyed | %ld created | %ld destroyed | full refresh "
      "with the %ld made | %ld created / that refresh |\n",
      kBurst, kBurst, kBurst, kBurst);
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const auto& r : results) {
    const double full = Summarize(r.refresh).median;
    auto cell = [&](const std::vector<double>& s) {
      if (s.empty()) {
        std::printf(" not measured |");
        return;
      }
      const double m = Summarize(s).median;
      std::printf(" %.1f (%.3fx) |", m, m / full);
    };
    std::printf("| %ld | %.1f |", r.n, full);
    cell(r.created);
    cell(r.renamed);
    cell(r.destroyed);
    cell(r.burstCreated);
    cell(r.burstDestroyed);
    if (r.refreshAfterBurst.empty() || r.burstCreated.empty()) {
      std::printf(" not measured | not measured |");
    } else {
      const double after = Summarize(r.refreshAfterBurst).median;
      std::printf(" %.1f | %.3fx |", after, Summarize(r.burstCreated).median / after);
    }
    std::printf("\n");
  }
  for (const auto& r : results) {
    if (r.burstCreated.empty()) continue;  // the plot shows complete rows only
    std::printf("DATA %ld %.1f %.1f %.1f %.1f %.1f %.1f\n", r.n, Summarize(r.refresh).median,
                Summarize(r.created).median, Summarize(r.renamed).median, Summarize(r.destroyed).median,
                Summarize(r.burstCreated).median, Summarize(r.burstDestroyed).median);
  }
  std::printf("REPORT-END\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
      sizes.push_back(std::wcstol(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {1000, 10000};
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const TreeHost host(false);
    std::vector<SizeResult> results;
    for (long n : sizes)
      results.push_back(MeasureSize(host, n));
    PrintReport(results);
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_update: %s\n", e.what());
    return 1;
  }
}
