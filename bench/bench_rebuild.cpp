// Where a refresh's time goes, in this process: the program's WindowTree run over timing
// wrappers of its tree view, window-system layer and message pump, over a desktop of N
// windows of other processes (every tenth with a child window), beside the floor's own
// parts (BenchCommon.h) timed the same way. The tool for finding what a refresh does
// beyond the floor; bench_user.cpp times what the user waits for. It uses as little of
// the program as it can: WindowTree, the TreeView wrapper, the Win32 window system and
// message pump. Prints Markdown between REPORT-BEGIN and REPORT-END; progress to stderr.
//   orvane_bench_rebuild [--shown] [N ...]     default: 1000 10000; --shown: shown, titled
//   application windows (orvane_target.exe --shown) instead of hidden ones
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
#include "app/Application.h"
#include "tree/WindowTree.h"
#include "ui/TreeView.h"
#include "winsys/Win32WindowSystem.h"

namespace {

using namespace orvane::bench;
using orvane::TreeNode;
using orvane::WindowHandle;
using orvane::testing::TargetProcess;

enum Part {
  kEnumerate,
  kCaptions,
  kClassNames,
  kHasChild,
  kClear,
  kInsert,
  kSelectAndFind,
  kHide,
  kShow,
  kPump,
  kParts
};
constexpr const char* kPartNames[kParts] = {"EnumWindows", "captions",    "class names",        "GW_CHILD",
                                            "clear",       "insert",      "select, walk, find", "hide",
                                            "show",        "message pump"};

struct PartTimes {
  double ms[kParts] = {};
  int depth = 0;  // only the outermost timed call counts (Clear selects, for one)
};

class Charge {
 public:
  Charge(PartTimes& times, Part part) : times_(times), part_(part), start_(times.depth++ == 0 ? NowMs() : -1) {}
  ~Charge() {
    --times_.depth;
    if (start_ >= 0) times_.ms[part_] += NowMs() - start_;
  }
  Charge(const Charge&) = delete;
  Charge& operator=(const Charge&) = delete;

 private:
  PartTimes& times_;
  Part part_;
  double start_;
};

class TimedWindows : public orvane::Win32WindowSystem {
 public:
  explicit TimedWindows(PartTimes& times) : times_(times) {}
  void EnumTopLevel(const orvane::WindowVisitor& visit) override {
    Charge c(times_, kEnumerate);
    Win32WindowSystem::EnumTopLevel(visit);
  }
  bool HasChildWindow(WindowHandle window) override {
    Charge c(times_, kHasChild);
    return Win32WindowSystem::HasChildWindow(window);
  }
  std::wstring WindowText(WindowHandle window) override {
    Charge c(times_, kCaptions);
    return Win32WindowSystem::WindowText(window);
  }
  std::wstring ClassName(WindowHandle window) override {
    Charge c(times_, kClassNames);
    return Win32WindowSystem::ClassName(window);
  }

 private:
  PartTimes& times_;
};

class TimedTree : public orvane::TreeView {
 public:
  TimedTree(HWND hwnd, PartTimes& times) : TreeView(hwnd), times_(times) {}

 private:
  template <typename F>
  auto Timed(Part part, F&& f) {
    Charge c(times_, part);
    return f();
  }

 public:
  bool IsShown() override {
    return Timed(kHide, [&] { return TreeView::IsShown(); });
  }
  void SetShown(bool shown) override {
    Timed(shown ? kShow : kHide, [&] { TreeView::SetShown(shown); });
  }
  TreeNode Selected() override {
    return Timed(kSelectAndFind, [&] { return TreeView::Selected(); });
  }
  void Select(TreeNode node) override {
    Timed(kSelectAndFind, [&] { TreeView::Select(node); });
  }
  TreeNode Parent(TreeNode node) override {
    return Timed(kSelectAndFind, [&] { return TreeView::Parent(node); });
  }
  TreeNode FirstChild(TreeNode node) override {
    return Timed(kSelectAndFind, [&] { return TreeView::FirstChild(node); });
  }
  TreeNode NextSibling(TreeNode node) override {
    return Timed(kSelectAndFind, [&] { return TreeView::NextSibling(node); });
  }
  std::wstring Text(TreeNode node) override {
    return Timed(kSelectAndFind, [&] { return TreeView::Text(node); });
  }
  void Clear() override {
    Timed(kClear, [&] { TreeView::Clear(); });
  }
  TreeNode Insert(TreeNode parent, TreeNode after, const std::wstring& text, WindowHandle tag) override {
    return Timed(kInsert, [&] { return TreeView::Insert(parent, after, text, tag); });
  }
  void BeginUpdate() override {
    Timed(kInsert, [&] { TreeView::BeginUpdate(); });
  }
  void EndUpdate() override {
    Timed(kInsert, [&] { TreeView::EndUpdate(); });
  }

 private:
  PartTimes& times_;
};

class TimedPump : public orvane::Win32MessagePump {
 public:
  TimedPump(HWND mainWindow, PartTimes& times) : Win32MessagePump(mainWindow), times_(times) {}
  void ProcessPending() override {
    Charge c(times_, kPump);
    Win32MessagePump::ProcessPending();
  }

 private:
  PartTimes& times_;
};

struct Samples {
  std::vector<double> parts[kParts];
  std::vector<double> ours;   // the rest: labels, order, handle texts, vectors
  std::vector<double> total;  // the instrumented rebuild, timers included
  std::vector<double> paint;  // painting the tree after it
};

void SampleRebuild(const TreeHost& host, WindowHandle select, Samples& s) {
  PartTimes times;
  TimedWindows windows(times);
  TimedTree tree(host.Tree(), times);
  TimedPump pump(host.Window(), times);
  orvane::WindowTree windowTree(windows, tree, pump, [] {});
  if (select != 0) windowTree.SelectNodeByHandle(select);
  for (double& ms : times.ms)
    ms = 0;
  const double start = NowMs();
  windowTree.Rebuild();
  const double total = NowMs() - start;
  double charged = 0;
  for (int p = 0; p < kParts; ++p) {
    s.parts[p].push_back(times.ms[p]);
    charged += times.ms[p];
  }
  s.total.push_back(total);
  s.ours.push_back(total - charged);
  const double paintStart = NowMs();
  host.Paint();
  s.paint.push_back(NowMs() - paintStart);
  PumpPending();
}

// The floor's parts, timed one kind of call at a time over the same desktop.
enum FloorPart { kFEnumerate, kFCaptions, kFClassNames, kFHasChild, kFLabels, kFClear, kFInsert, kFPaint, kFParts };
constexpr const char* kFloorPartNames[kFParts] = {"EnumWindows", "captions", "class names", "GW_CHILD",
                                                  "labels",      "clear",    "insert",      "paint"};

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

void SampleFloor(const FloorTree& floor, std::vector<double> (&parts)[kFParts], std::vector<double>& total) {
  double ms[kFParts] = {};
  const double start = NowMs();
  double t = NowMs();
  auto lap = [&](FloorPart part) {
    const double now = NowMs();
    ms[part] += now - t;
    t = now;
  };
  HWND tree = floor.Tree();
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  lap(kFClear);
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  lap(kFEnumerate);
  HTREEITEM after = TVI_FIRST;
  for (HWND window : windows) {
    wchar_t caption[260];
    wchar_t className[260];
    caption[0] = className[0] = L'\0';
    t = NowMs();
    const int captionLength = GetWindowTextW(window, caption, 260);
    lap(kFCaptions);
    const int classLength = GetClassNameW(window, className, 260);
    lap(kFClassNames);
    const bool hasChild = GetWindow(window, GW_CHILD) != nullptr;
    lap(kFHasChild);
    const std::wstring label = MakeLabel(window, caption, captionLength, className, classLength);
    lap(kFLabels);
    after = floor.Insert(TVI_ROOT, after, label.c_str());
    if (hasChild) floor.Insert(after, TVI_LAST, kPlaceholder);
    lap(kFInsert);
  }
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  lap(kFInsert);
  floor.Paint();
  lap(kFPaint);
  total.push_back(NowMs() - start);
  for (int p = 0; p < kFParts; ++p)
    parts[p].push_back(ms[p]);
}

struct SizeResult {
  long n = 0;
  Samples rebuild;
  std::vector<double> floorParts[kFParts];
  std::vector<double> floorTotal;
};

SizeResult MeasureSize(const TreeHost& host, const FloorTree& floor, long n, bool shown) {
  SizeResult r;
  r.n = n;
  std::fprintf(stderr, "progress: breakdown N=%ld, starting targets\n", n);
  std::vector<std::unique_ptr<TargetProcess>> targets;
  for (long left = n; left > 0;) {
    const long here = left > 5000 ? 5000 : left;
    left -= here;
    targets.push_back(std::make_unique<TargetProcess>(L"--many " + std::to_wstring(here) + (shown ? L" --shown" : L"") +
                                                      L" --child-every 10"));
  }
  const WindowHandle frame = orvane::FromHwnd(targets.back()->Frame());
  Samples warm;
  std::vector<double> warmParts[kFParts], warmTotal;
  SampleRebuild(host, 0, warm);
  SampleFloor(floor, warmParts, warmTotal);
  const int runs = n <= 1000 ? 9 : 5;
  for (int i = 0; i < runs; ++i) {
    Sleep(100);
    SampleFloor(floor, r.floorParts, r.floorTotal);
    Sleep(100);
    SampleRebuild(host, frame, r.rebuild);
  }
  std::fprintf(stderr, "progress: breakdown N=%ld, floor %.1f ms, rebuild %.1f ms\n", n, Summarize(r.floorTotal).median,
               Summarize(r.rebuild.total).median);
  return r;
}

void PrintReport(const std::vector<SizeResult>& results) {
  std::printf("REPORT-BEGIN\n");
  std::printf("| N | runs |");
  for (const char* name : kPartNames)
    std::printf(" %s |", name);
  std::printf(" ours | rebuild total | paint after |\n|---:|---:|");
  for (int p = 0; p < kParts + 3; ++p)
    std::printf("---:|");
  std::printf("\n");
  for (const auto& r : results) {
    std::printf("| %ld | %zu |", r.n, r.rebuild.total.size());
    for (const auto& part : r.rebuild.parts)
      std::printf(" %.1f |", Summarize(part).median);
    std::printf(" %.1f | %.1f | %.1f |\n", Summarize(r.rebuild.ours).median, Summarize(r.rebuild.total).median,
                Summarize(r.rebuild.paint).median);
  }
  std::printf("\nThe floor's parts, timed the same way (medians, ms):\n\n| N |");
  for (const char* name : kFloorPartNames)
    std::printf(" %s |", name);
  std::printf(" floor total |\n|---:|");
  for (int p = 0; p < kFParts + 1; ++p)
    std::printf("---:|");
  std::printf("\n");
  for (const auto& r : results) {
    std::printf("| %ld |", r.n);
    for (const auto& part : r.floorParts)
      std::printf(" %.1f |", Summarize(part).median);
    std::printf(" %.1f |\n", Summarize(r.floorTotal).median);
  }
  std::printf("REPORT-END\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    std::vector<long> sizes;
    bool shown = false;
    for (int i = 1; i < argc; ++i) {
      if (std::wcscmp(argv[i], L"--shown") == 0) {
        shown = true;
      } else {
        sizes.push_back(std::wcstol(argv[i], nullptr, 10));
      }
    }
    if (sizes.empty()) sizes = {1000, 10000};
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const TreeHost host(true);
    const FloorTree floor;
    std::vector<SizeResult> results;
    for (long n : sizes)
      results.push_back(MeasureSize(host, floor, n, shown));
    PrintReport(results);
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_rebuild: %s\n", e.what());
    return 1;
  }
}
