// Times what a user waits for in the real program, from another process: the click on
// "Refresh List" until the tree is painted, and the first expansion of a window with many
// descendants until painted; each beside its floor, measured in this process in the same
// run (BenchCommon.h). Also the program's peak working set with the windows listed, beside
// orvane_bench_bare.exe holding the same labels. Prints Markdown between REPORT-BEGIN and
// REPORT-END, with DATA lines for the plot; progress goes to stderr.
//   orvane_bench_user ORVANE.EXE [--rebuild N ...] [--ordinary N ...] [--expand N ...]
// --ordinary: a desktop of N shown, titled application windows of one process, with the
// hook application running and the program registered with it, checked by an event.
// The target (orvane_target.exe) comes from ORVANE_TARGET, else beside this program.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "RemoteProgram.h"
#include "TargetScene.h"
#include "contract/WatchProtocol.h"

namespace {

using namespace orvane::bench;

std::vector<std::string> warnings;

void Warn(const std::string& text) {
  std::fprintf(stderr, "warning: %s\n", text.c_str());
  warnings.push_back(text);
}

void PaintAll(HWND top, HWND tree) {
  if (!PaintPending(top, tree)) Warn("a paint stayed pending after 20 rounds");
}

double TimeFloor(const FloorTree& floor, HWND floorHost) {
  const double start = NowMs();
  floor.FillTopLevel();
  PaintAll(floorHost, floor.Tree());
  return NowMs() - start;
}

constexpr DWORD kPauseMs = 200;  // between spaced refreshes: the machine settles, queues drain

struct Pair {
  Stats floor, program;
  double pairedRatio = 0;  // median over runs of program / the floor run beside it
};

struct RebuildResult {
  long n = 0;
  bool ordinary = false;  // shown windows of one process, the hook application checked
  std::size_t desktop = 0;
  Pair spaced, backToBack;
  int backToBackRun = 0;
  double peakAtStartMb = 0, peakAfterMb = 0, bareMb = 0, bareEmptyMb = 0;
};

BOOL CALLBACK Count(HWND, LPARAM count) {
  ++*reinterpret_cast<std::size_t*>(count);
  return TRUE;
}

// Whether the program follows the desktop through its hook application: a window made by
// the target shows up in the program's tree and goes again when destroyed.
bool FollowsDesktop(const RemoteTree& remote, HWND frame) {
  PostMessageW(frame, orvane::testing::kBurstCreateMessage, 1, 0);
  HWND burst = nullptr;
  for (int i = 0; burst == nullptr && i < 100; ++i, Sleep(50))
    burst = FindWindowW(orvane::testing::kBurstClass, nullptr);
  bool listed = false;
  for (int i = 0; burst != nullptr && !listed && i < 100; ++i, Sleep(50))
    listed = remote.Find(TVI_ROOT, burst) != nullptr;
  PostMessageW(frame, orvane::testing::kBurstDestroyMessage, 0, 0);
  bool gone = false;
  for (int i = 0; listed && !gone && i < 100; ++i, Sleep(50))
    gone = remote.Find(TVI_ROOT, burst) == nullptr;
  return listed && gone;
}

RebuildResult MeasureRebuild(const std::wstring& orvanePath, const FloorTree& floor, HWND floorHost, long n,
                             bool ordinary, bool measureMemory) {
  RebuildResult r;
  r.n = n;
  r.ordinary = ordinary;
  const std::string name = "N=" + std::to_string(n) + (ordinary ? " ordinary" : "");
  std::fprintf(stderr, "progress: rebuild %s, starting targets\n", name.c_str());
  // At most 5,000 windows a process: a process's windows, their children included, stay
  // well inside Windows' default quota of 10,000 handles.
  std::vector<std::unique_ptr<Process>> targets;
  HWND frame = nullptr;
  for (long left = n; left > 0;) {
    const long here = left > 5000 ? 5000 : left;
    left -= here;
    targets.push_back(std::make_unique<Process>(
        TargetPath(), L"--many " + std::to_wstring(here) + (ordinary ? L" --shown" : L"") + L" --child-every 10"));
    frame = targets.back()->WaitForWindow(L"OrvaneTestFrame", 300);
  }
  EnumWindows(Count, reinterpret_cast<LPARAM>(&r.desktop));

  std::fprintf(stderr, "progress: rebuild %s, starting Orvane over %zu windows\n", name.c_str(), r.desktop);
  Orvane orvane(orvanePath);
  if (measureMemory) r.peakAtStartMb = orvane.process->PeakWorkingSetMb();
  const RemoteTree remote(*orvane.process, orvane.tree);
  // The user has picked the last target's frame, so each refresh selects it again. A
  // refresh set off by desktop events just after start (the hook application reports the
  // windows that come and go meanwhile) may hold the tree for a moment: look again.
  HTREEITEM item = remote.Find(TVI_ROOT, frame);
  for (int tries = 0; item == nullptr && tries < 100; ++tries) {
    Sleep(100);
    item = remote.Find(TVI_ROOT, frame);
  }
  if (item != nullptr) {
    SendMessageW(orvane.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  } else {
    Warn(name + ": the target's frame is not in the program's tree");
  }
  if (ordinary) {
    const HWND handler = FindWindowW(orvane::watch::kHandlerClass, orvane::watch::kHandlerTitle);
    if (handler == nullptr) Warn(name + ": the hook application is not running");
    if (!FollowsDesktop(remote, frame)) Warn(name + ": the program does not follow the desktop's events");
  }
  for (int i = 0; i < 2; ++i) {
    TimeFloor(floor, floorHost);
    orvane.Refresh();
  }

  const int spacedRuns = n <= 1000 ? 15 : n <= 5000 ? 7 : 5;
  std::vector<double> f, p, ratios;
  for (int i = 0; i < spacedRuns; ++i) {
    // Alternating which goes first, so that neither always follows the pause.
    double a, b;
    Sleep(kPauseMs);
    if (i % 2) {
      a = orvane.Refresh();
      Sleep(kPauseMs);
      b = TimeFloor(floor, floorHost);
    } else {
      b = TimeFloor(floor, floorHost);
      Sleep(kPauseMs);
      a = orvane.Refresh();
    }
    p.push_back(a);
    f.push_back(b);
    ratios.push_back(a / b);
  }
  r.spaced = {Summarize(f), Summarize(p), Summarize(ratios).median};

  // Back to back: runs of refreshes with no pause, each run's mean a sample.
  const int blocks = n <= 1000 ? 5 : 3;
  r.backToBackRun = n <= 1000 ? 8 : n <= 5000 ? 3 : 2;
  f.clear();
  p.clear();
  ratios.clear();
  for (int i = 0; i < blocks; ++i) {
    Sleep(kPauseMs);
    double start = NowMs();
    for (int k = 0; k < r.backToBackRun; ++k)
      TimeFloor(floor, floorHost);
    const double floorMean = (NowMs() - start) / r.backToBackRun;
    start = NowMs();
    for (int k = 0; k < r.backToBackRun; ++k)
      orvane.Refresh();
    const double programMean = (NowMs() - start) / r.backToBackRun;
    f.push_back(floorMean);
    p.push_back(programMean);
    ratios.push_back(programMean / floorMean);
  }
  r.backToBack = {Summarize(f), Summarize(p), Summarize(ratios).median};

  // A refresh that lost windows or the selection must not pass for a fast one.
  const auto nodes = static_cast<std::size_t>(SendMessageW(orvane.tree, TVM_GETCOUNT, 0, 0));
  const auto floorNodes = static_cast<std::size_t>(SendMessageW(floor.Tree(), TVM_GETCOUNT, 0, 0));
  const HTREEITEM selected = remote.Next(nullptr, TVGN_CARET);
  const std::wstring tail = L"[" + HandleText(frame) + L"]";
  const std::wstring text = selected ? remote.Text(selected) : L"";
  const bool kept = text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  if (nodes != floorNodes || !kept) {
    Warn(name + ": the program's tree has " + std::to_string(nodes) + " items, the floor's " +
         std::to_string(floorNodes) + ", and the selection was " + (kept ? "kept" : "lost"));
  }

  if (measureMemory) {
    r.peakAfterMb = orvane.process->PeakWorkingSetMb();
    for (bool empty : {false, true}) {
      Process bare(Beside(L"orvane_bench_bare.exe"), empty ? L"--empty" : L"");
      bare.WaitForWindow(L"OrvaneBenchBareReady", 300);
      (empty ? r.bareEmptyMb : r.bareMb) = bare.PeakWorkingSetMb();
    }
  }
  std::fprintf(stderr, "progress: rebuild %s, floor %.1f ms, refresh %.1f ms (spaced medians)\n", name.c_str(),
               r.spaced.floor.median, r.spaced.program.median);
  return r;
}

struct ExpandResult {
  long n = 0;
  Pair pair;
};

ExpandResult MeasureExpand(const std::wstring& orvanePath, const FloorTree& floor, HWND floorHost, long n) {
  ExpandResult r;
  r.n = n;
  std::fprintf(stderr, "progress: expansion of %ld descendants, starting the target\n", n);
  Process target(TargetPath(), L"--deep " + std::to_wstring(n));
  target.WaitForWindow(L"OrvaneTestFrame", 300);
  const HWND deep = target.WaitForWindow(kDeepClass, 10);
  Orvane orvane(orvanePath);
  const RemoteTree remote(*orvane.process, orvane.tree);

  bool hasChild = false;
  const std::wstring label = Label(deep, &hasChild);
  auto timeFloor = [&] {
    floor.Clear();
    const HTREEITEM item = floor.Insert(TVI_ROOT, TVI_LAST, label.c_str());
    floor.Insert(item, TVI_LAST, kPlaceholder);
    floor.Paint();
    const double start = NowMs();
    SendMessageW(floor.Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(floor.Next(item)));
    floor.FillDescendants(item, deep);
    PaintAll(floorHost, floor.Tree());
    return NowMs() - start;
  };
  std::size_t programChildren = 0;
  auto timeProgram = [&] {
    orvane.Refresh();  // fresh nodes: only a first expansion lists
    const HTREEITEM item = remote.Find(TVI_ROOT, deep);
    if (item == nullptr) throw std::runtime_error("the deep window is not in the program's tree");
    const double start = NowMs();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(orvane.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), SMTO_NORMAL, 120000,
                        &result);
    PaintAll(orvane.main, orvane.tree);
    const double elapsed = NowMs() - start;
    programChildren = remote.CountChildren(item);
    return elapsed;
  };
  timeFloor();
  timeProgram();
  const int runs = n <= 1000 ? 11 : 5;
  std::vector<double> f, p, ratios;
  for (int i = 0; i < runs; ++i) {
    Sleep(kPauseMs);
    const double b = timeFloor();
    Sleep(kPauseMs);
    const double a = timeProgram();
    f.push_back(b);
    p.push_back(a);
    ratios.push_back(a / b);
  }
  r.pair = {Summarize(f), Summarize(p), Summarize(ratios).median};
  const std::size_t floorChildren = floor.CountChildren(floor.Root());
  if (programChildren != floorChildren || floorChildren != static_cast<std::size_t>(n)) {
    Warn("expansion of " + std::to_string(n) + ": the program listed " + std::to_string(programChildren) +
         " child nodes, the floor " + std::to_string(floorChildren));
  }
  std::fprintf(stderr, "progress: expansion of %ld, floor %.1f ms, program %.1f ms\n", n, r.pair.floor.median,
               r.pair.program.median);
  return r;
}

const char* Verdict(bool met) { return met ? "**met**" : "**missed**"; }

std::string Desktop(const RebuildResult& r) {
  return std::to_string(r.n) + (r.ordinary ? " shown, of one process" : "");
}

void PrintReport(const std::vector<RebuildResult>& rebuilds, const std::vector<ExpandResult>& expansions) {
  std::printf("REPORT-BEGIN\n");
  std::printf("### Refresh, as the user waits\n\n");
  std::printf(
      "| extra windows | desktop windows | spaced runs | floor median ms | refresh median ms | "
      "refresh / floor (medians) | paired ratio (median) | floor min ms | refresh min ms | "
      "back-to-back runs | floor mean ms | refresh mean ms | refresh / floor | paired ratio |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const auto& r : rebuilds) {
    std::printf("| %s | %zu | %zu | %.1f | %.1f | %.2f | %.2f | %.1f | %.1f | %zux%d | %.1f | %.1f | %.2f | %.2f |\n",
                Desktop(r).c_str(), r.desktop, r.spaced.floor.count, r.spaced.floor.median, r.spaced.program.median,
                r.spaced.program.median / r.spaced.floor.median, r.spaced.pairedRatio, r.spaced.floor.min,
                r.spaced.program.min, r.backToBack.floor.count, r.backToBackRun, r.backToBack.floor.median,
                r.backToBack.program.median, r.backToBack.program.median / r.backToBack.floor.median,
                r.backToBack.pairedRatio);
  }
  std::printf("\n### Expansion of a window with many descendants\n\n");
  std::printf(
      "| descendants | child nodes | runs | floor median ms | expansion median ms | expansion / floor | "
      "paired ratio | floor min ms | expansion min ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const auto& e : expansions) {
    std::printf("| %ld | %ld | %zu | %.1f | %.1f | %.2f | %.2f | %.1f | %.1f |\n", e.n, e.n, e.pair.floor.count,
                e.pair.floor.median, e.pair.program.median, e.pair.program.median / e.pair.floor.median,
                e.pair.pairedRatio, e.pair.floor.min, e.pair.program.min);
  }
  const RebuildResult* memory = nullptr;
  for (const auto& r : rebuilds) {
    if (r.peakAfterMb > 0) memory = &r;
  }
  if (memory != nullptr) {
    std::printf("\n### Peak working set with %ld extra windows listed (MB)\n\n", memory->n);
    std::printf(
        "| Orvane after start | Orvane after the timed refreshes | bare program, labels in a tree view | "
        "bare program, empty tree view |\n|---:|---:|---:|---:|\n");
    std::printf("| %.1f | %.1f | %.1f | %.1f |\n", memory->peakAtStartMb, memory->peakAfterMb, memory->bareMb,
                memory->bareEmptyMb);
  }

  std::printf("\n### Goals\n\n");
  for (const auto& r : rebuilds) {
    const double ratio = r.spaced.program.median / r.spaced.floor.median;
    std::printf("- One refresh at N = %s: %.2fx the floor (%.1f ms against %.1f ms; goal at most 1.1x): %s\n",
                Desktop(r).c_str(), ratio, r.spaced.program.median, r.spaced.floor.median, Verdict(ratio <= 1.1));
  }
  for (const auto& r : rebuilds) {
    const double ratio = r.backToBack.program.median / r.backToBack.floor.median;
    std::printf("- Back to back at N = %s: %.2fx the floor (%.1f ms against %.1f ms; goal at most 1.15x): %s\n",
                Desktop(r).c_str(), ratio, r.backToBack.program.median, r.backToBack.floor.median,
                Verdict(ratio <= 1.15));
  }
  const RebuildResult* small = nullptr;
  const RebuildResult* large = nullptr;
  for (const auto& r : rebuilds) {
    if (r.n == 1000 && !r.ordinary) small = &r;
    if (r.n == 10000 && !r.ordinary) large = &r;
  }
  if (small != nullptr && large != nullptr) {
    const double scaling = large->spaced.program.median / small->spaced.program.median;
    std::printf(
        "- Linear: a refresh at 10,000 costs %.2fx one at 1,000 (goal at most 11x): %s; the floor's own "
        "figure %.2fx\n",
        scaling, Verdict(scaling <= 11), large->spaced.floor.median / small->spaced.floor.median);
  }
  for (const auto& e : expansions) {
    const double ratio = e.pair.program.median / e.pair.floor.median;
    std::printf("- Expansion of %ld descendants: %.2fx the floor (%.1f ms against %.1f ms; goal at most 1.1x): %s\n",
                e.n, ratio, e.pair.program.median, e.pair.floor.median, Verdict(ratio <= 1.1));
  }
  if (memory != nullptr) {
    const double ratio = memory->peakAfterMb / memory->bareMb;
    std::printf(
        "- Peak working set at N = %ld: %.2fx the bare program's (%.1f MB against %.1f MB; goal at most "
        "1.5x): %s. Above the empty bare program's %.1f MB, Orvane grows by %.1f MB, the bare program by "
        "%.1f MB.\n",
        memory->n, ratio, memory->peakAfterMb, memory->bareMb, Verdict(ratio <= 1.5), memory->bareEmptyMb,
        memory->peakAfterMb - memory->bareEmptyMb, memory->bareMb - memory->bareEmptyMb);
  }
  for (const std::string& w : warnings)
    std::printf("\n**Warning:** %s\n", w.c_str());
  for (const auto& r : rebuilds) {
    std::printf("DATA rebuild %ld%s %.3f %.3f %.3f %.3f\n", r.n, r.ordinary ? "-shown" : "", r.spaced.floor.median,
                r.spaced.program.median, r.backToBack.floor.median, r.backToBack.program.median);
  }
  for (const auto& e : expansions) {
    std::printf("DATA expand %ld %.3f %.3f\n", e.n, e.pair.floor.median, e.pair.program.median);
  }
  std::printf("REPORT-END\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    if (argc < 2)
      throw std::runtime_error(
          "usage: orvane_bench_user ORVANE.EXE [--rebuild N ...] [--ordinary N ...] [--expand N ...]");
    const std::wstring orvanePath = argv[1];
    std::vector<long> rebuildSizes, ordinarySizes, expandSizes;
    bool ordinaryGiven = false;
    std::vector<long>* list = &rebuildSizes;
    for (int i = 2; i < argc; ++i) {
      if (std::wcscmp(argv[i], L"--rebuild") == 0) {
        list = &rebuildSizes;
      } else if (std::wcscmp(argv[i], L"--ordinary") == 0) {
        list = &ordinarySizes;
        ordinaryGiven = true;
      } else if (std::wcscmp(argv[i], L"--expand") == 0) {
        list = &expandSizes;
      } else {
        list->push_back(std::wcstol(argv[i], nullptr, 10));
      }
    }
    if (rebuildSizes.empty()) rebuildSizes = {1000, 5000, 10000};
    if (expandSizes.empty()) expandSizes = {1000, 10000};
    if (!ordinaryGiven) ordinarySizes = {1000};
    // 0 leaves a measurement out: --rebuild 0 --expand 1000 times only that expansion.
    std::erase(rebuildSizes, 0L);
    std::erase(expandSizes, 0L);
    std::erase(ordinarySizes, 0L);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const FloorTree floor;
    const HWND floorHost = GetParent(floor.Tree());

    std::vector<RebuildResult> rebuilds;
    for (long n : ordinarySizes)
      rebuilds.push_back(MeasureRebuild(orvanePath, floor, floorHost, n, true, false));
    for (std::size_t i = 0; i < rebuildSizes.size(); ++i) {
      rebuilds.push_back(
          MeasureRebuild(orvanePath, floor, floorHost, rebuildSizes[i], false, i + 1 == rebuildSizes.size()));
    }
    floor.Clear();
    std::vector<ExpandResult> expansions;
    for (long n : expandSizes)
      expansions.push_back(MeasureExpand(orvanePath, floor, floorHost, n));
    PrintReport(rebuilds, expansions);
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_user: %s\n", e.what());
    return 1;
  }
}
