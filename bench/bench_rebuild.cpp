// Times the window-tree rebuild (the Refresh button) over a desktop of N windows of
// another process, beside the floor the window system sets for the same work: list
// the top-level windows, read caption and class name, make the labels and append them
// to a hidden tree view. Prints Markdown for bench/REPORT.md between REPORT-BEGIN and
// REPORT-END, with DATA lines for the plot; progress goes to stderr.
//   orvane_bench_rebuild [N ...]     default: 1000 10000
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "TargetProcess.h"
#include "app/MainForm.h"

namespace {

using orvane::FromHwnd;
using orvane::TreeNode;
using orvane::WindowHandle;
using orvane::testing::TargetProcess;

// Printed with the report, so that a doubtful figure cannot be read without them.
std::vector<std::string> warnings;

void Warn(const std::string& text) {
  std::fprintf(stderr, "warning: %s\n", text.c_str());
  warnings.push_back(text);
}

double NowMs() {
  static const double msPerTick = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 / static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * msPerTick;
}

struct Stats {
  double median = 0;
  double min = 0;
};

Stats Summarize(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  return {median, samples.front()};
}

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// ---- The floor -------------------------------------------------------------------

// A tree view with the program's tree styles, never shown, in a hidden top-level window:
// the state the program's tree is in while a rebuild fills it.
class BareTree {
 public:
  BareTree() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvaneBenchHost";
    RegisterClassW(&wc);
    host_ = CreateWindowExW(0, wc.lpszClassName, L"Orvane bench floor", WS_OVERLAPPEDWINDOW, 0, 0, 400, 500,
                            nullptr, nullptr, wc.hInstance, nullptr);
    tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 0,
                            380, 460, host_, nullptr, wc.hInstance, nullptr);
    if (host_ == nullptr || tree_ == nullptr) throw std::runtime_error("cannot create the floor's tree view");
  }
  ~BareTree() { DestroyWindow(host_); }
  BareTree(const BareTree&) = delete;
  BareTree& operator=(const BareTree&) = delete;

  void Clear() const { SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }
  void SetRedraw(bool redraw) const { SendMessageW(tree_, WM_SETREDRAW, redraw ? TRUE : FALSE, 0); }
  void AppendRoot(const wchar_t* text) const {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text);
    SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
  }

 private:
  HWND host_ = nullptr;
  HWND tree_ = nullptr;
};

// Everything happens inside the enumeration: no ordering, no child look-up, no selection.
BOOL CALLBACK FloorVisit(HWND window, LPARAM tree) {
  wchar_t caption[260];
  wchar_t className[260];
  caption[0] = className[0] = L'\0';
  const int captionLength = GetWindowTextW(window, caption, 260);
  const int classLength = GetClassNameW(window, className, 260);
  std::wstring label(caption, captionLength > 0 ? static_cast<std::size_t>(captionLength) : 0);
  label += L'(';
  label.append(className, classLength > 0 ? static_cast<std::size_t>(classLength) : 0);
  label += L")[";
  label += std::to_wstring(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
  label += L']';
  reinterpret_cast<const BareTree*>(tree)->AppendRoot(label.c_str());
  return TRUE;
}

// `stopRedraw`: the same with the control's redraw stopped around the insertions. A tree
// view that may redraw works out its layout and scroll range on each insertion, hidden
// or not; Wine's does it over every item, so the bare floor is quadratic there.
double TimeFloor(const BareTree& tree, bool stopRedraw) {
  const double start = NowMs();
  tree.Clear();
  if (stopRedraw) tree.SetRedraw(false);
  EnumWindows(FloorVisit, reinterpret_cast<LPARAM>(&tree));
  if (stopRedraw) tree.SetRedraw(true);
  return NowMs() - start;
}

// ---- Where a rebuild's time goes ---------------------------------------------------
// The program's own WindowTree, run over timing wrappers of the program's tree view,
// window-system layer and message pump: the same calls in the same order as a Refresh,
// each charged to one part.

enum Part { kEnumerate, kCaptions, kClassNames, kHasChild, kClear, kInsert, kSelectAndFind, kShowHide, kPump, kParts };
constexpr const char* kPartNames[kParts] = {
    "EnumWindows",          "captions", "class names",         "GW_CHILD", "clear",
    "insert (batch)",       "select, walk, find", "hide and show", "message pump"};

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
  bool IsShown() override {
    Charge c(times_, kShowHide);
    return TreeView::IsShown();
  }
  void SetShown(bool shown) override {
    Charge c(times_, kShowHide);
    TreeView::SetShown(shown);
  }
  TreeNode Selected() override {
    Charge c(times_, kSelectAndFind);
    return TreeView::Selected();
  }
  void Select(TreeNode node) override {
    Charge c(times_, kSelectAndFind);
    TreeView::Select(node);
  }
  TreeNode Parent(TreeNode node) override {
    Charge c(times_, kSelectAndFind);
    return TreeView::Parent(node);
  }
  TreeNode FirstChild(TreeNode node) override {
    Charge c(times_, kSelectAndFind);
    return TreeView::FirstChild(node);
  }
  TreeNode NextSibling(TreeNode node) override {
    Charge c(times_, kSelectAndFind);
    return TreeView::NextSibling(node);
  }
  std::wstring Text(TreeNode node) override {
    Charge c(times_, kSelectAndFind);
    return TreeView::Text(node);
  }
  void Clear() override {
    Charge c(times_, kClear);
    TreeView::Clear();
  }
  TreeNode Append(TreeNode parent, const std::wstring& text) override {
    Charge c(times_, kInsert);
    return TreeView::Append(parent, text);
  }
  void BeginUpdate() override {
    Charge c(times_, kInsert);
    TreeView::BeginUpdate();
  }
  void EndUpdate() override {
    Charge c(times_, kInsert);
    TreeView::EndUpdate();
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

struct Breakdown {
  std::vector<double> parts[kParts];
  std::vector<double> ours;   // the rest: labels, order, handle texts, vectors
  std::vector<double> total;  // the instrumented rebuild, timers included
  std::vector<double> bareInsertRedrawing, bareInsertStopped;
};

void SampleBreakdown(orvane::TOrvane& form, const BareTree& bare, Breakdown& b) {
  PartTimes times;
  TimedWindows windows(times);
  TimedTree tree(form.Lst.Handle(), times);
  TimedPump pump(form.Handle(), times);
  orvane::WindowTree timedTree(windows, tree, pump, [&] { form.LstClick(); });
  const double start = NowMs();
  timedTree.Rebuild();
  const double total = NowMs() - start;
  double charged = 0;
  for (int p = 0; p < kParts; ++p) {
    b.parts[p].push_back(times.ms[p]);
    charged += times.ms[p];
  }
  b.total.push_back(total);
  b.ours.push_back(total - charged);
  UpdateWindow(form.Handle());
  PumpPending();

  // The floor's insertion alone, as a bare tree takes it and with its redraw stopped.
  std::vector<std::wstring> labels;
  for (TreeNode n = form.Lst.FirstChild(0); n != 0; n = form.Lst.NextSibling(n)) labels.push_back(form.Lst.Text(n));
  for (bool stop : {false, true}) {
    bare.Clear();
    const double insertStart = NowMs();
    if (stop) bare.SetRedraw(false);
    for (const auto& label : labels) bare.AppendRoot(label.c_str());
    if (stop) bare.SetRedraw(true);
    (stop ? b.bareInsertStopped : b.bareInsertRedrawing).push_back(NowMs() - insertStart);
  }
  bare.Clear();
}

// ---- One desktop size ----------------------------------------------------------------

BOOL CALLBACK Count(HWND, LPARAM count) {
  ++*reinterpret_cast<std::size_t*>(count);
  return TRUE;
}

struct SizeResult {
  long n = 0;
  std::size_t desktop = 0;
  int runs = 0;
  Stats floor, floorStopped, rebuild, paint;
  double pairedRatio = 0;  // median over runs of rebuild / the floor run beside it
  Breakdown parts;
};

SizeResult MeasureSize(orvane::TOrvane& form, const BareTree& bare, long n) {
  SizeResult r;
  r.n = n;
  std::fprintf(stderr, "progress: N=%ld, starting the target\n", n);
  TargetProcess target(L"--many " + std::to_wstring(n));
  EnumWindows(Count, reinterpret_cast<LPARAM>(&r.desktop));
  const WindowHandle frame = FromHwnd(target.Frame());

  // Warm up, and leave the target's frame selected, as a user would after picking it.
  for (int i = 0; i < 2; ++i) {
    TimeFloor(bare, false);
    TimeFloor(bare, true);
    form.RefBtnClick();
    PumpPending();
  }
  form.tree.SelectNodeByHandle(frame);
  if (form.tree.SelectedHandle() != frame) Warn("N=" + std::to_string(n) + ": the target's frame is not in the tree");

  // Enough runs for a stable median on a noisy machine, within a few minutes in all.
  r.runs = n <= 2000 ? 21 : 9;
  std::vector<double> floor, floorStopped, rebuild, paint, ratios;
  for (int i = 0; i < r.runs; ++i) {
    // Interleaved, so that a noisy stretch hits all alike.
    floorStopped.push_back(TimeFloor(bare, true));
    floor.push_back(TimeFloor(bare, false));
    const double start = NowMs();
    form.RefBtnClick();
    rebuild.push_back(NowMs() - start);
    ratios.push_back(rebuild.back() / floor.back());
    const double paintStart = NowMs();
    UpdateWindow(form.Handle());
    PumpPending();
    paint.push_back(NowMs() - paintStart);
  }
  r.floor = Summarize(floor);
  r.floorStopped = Summarize(floorStopped);
  r.rebuild = Summarize(rebuild);
  r.paint = Summarize(paint);
  r.pairedRatio = Summarize(ratios).median;

  // A rebuild that lost windows or the selection must not pass for a fast one.
  const auto nodes = static_cast<std::size_t>(SendMessageW(form.Lst.Handle(), TVM_GETCOUNT, 0, 0));
  const bool kept = form.tree.SelectedHandle() == frame;
  if (nodes < static_cast<std::size_t>(n) || !kept) {
    Warn("N=" + std::to_string(n) + ": after the rebuilds the tree has " + std::to_string(nodes) +
         " nodes and the selection was " + (kept ? "kept" : "lost"));
  }

  for (int i = 0; i < (n <= 2000 ? 9 : 5); ++i) SampleBreakdown(form, bare, r.parts);
  std::fprintf(stderr, "progress: N=%ld, floor %.1f ms, rebuild %.1f ms\n", n, r.floor.median, r.rebuild.median);
  return r;
}

// ---- The report ------------------------------------------------------------------

void PrintReport(const std::vector<SizeResult>& results) {
  std::printf("REPORT-BEGIN\n");
  std::printf("| N windows | desktop windows | runs | floor median ms | floor min ms | rebuild median ms | "
              "rebuild min ms | rebuild / floor, medians | rebuild / floor, mins | rebuild / floor, median of "
              "paired runs | floor with redraw stopped, median ms | rebuild / that floor |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const auto& r : results) {
    std::printf("| %ld | %zu | %d | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %.1f | %.2f |\n", r.n,
                r.desktop, r.runs, r.floor.median, r.floor.min, r.rebuild.median, r.rebuild.min,
                r.rebuild.median / r.floor.median, r.rebuild.min / r.floor.min, r.pairedRatio,
                r.floorStopped.median, r.rebuild.median / r.floorStopped.median);
  }
  std::printf("\n");
  for (const auto& r : results) {
    const double ratio = r.rebuild.median / r.floor.median;
    std::printf("- N = %ld: rebuild / floor = %.2f (goal: at most 1.25): %s\n", r.n, ratio,
                ratio <= 1.25 ? "met" : "missed");
  }
  for (std::size_t i = 1; i < results.size(); ++i) {
    const SizeResult& a = results[i - 1];
    const SizeResult& b = results[i];
    const double scaling = b.rebuild.median / a.rebuild.median;
    const double goal = 1.1 * static_cast<double>(b.n) / static_cast<double>(a.n);
    std::printf("- rebuild(%ld) / rebuild(%ld) = %.2f from medians (goal: at most %g): %s; from minimums "
                "%.2f; the floor's own %.2f, with redraw stopped %.2f\n",
                b.n, a.n, scaling, goal, scaling <= goal ? "met" : "missed", b.rebuild.min / a.rebuild.min,
                b.floor.median / a.floor.median, b.floorStopped.median / a.floorStopped.median);
  }

  std::printf("\nWhere a rebuild's time goes: the program's WindowTree run over timing wrappers of its tree "
              "view, window-system layer and message pump (medians in ms; \"ours\" is what is left: labels, "
              "order, handle texts). Beside it, the floor's insertion alone into the bare tree.\n\n");
  std::printf("| N | passes |");
  for (const char* name : kPartNames) std::printf(" %s |", name);
  std::printf(" ours | total | bare tree: insert | bare tree: insert, redraw stopped | paint after a rebuild |\n");
  std::printf("|---:|---:|");
  for (int p = 0; p < kParts + 5; ++p) std::printf("---:|");
  std::printf("\n");
  for (const auto& r : results) {
    const Breakdown& b = r.parts;
    std::printf("| %ld | %zu |", r.n, b.total.size());
    for (const auto& part : b.parts) std::printf(" %.1f |", Summarize(part).median);
    std::printf(" %.1f | %.1f | %.1f | %.1f | %.1f |\n", Summarize(b.ours).median, Summarize(b.total).median,
                Summarize(b.bareInsertRedrawing).median, Summarize(b.bareInsertStopped).median, r.paint.median);
  }
  for (const std::string& w : warnings) std::printf("\n**Warning:** %s\n", w.c_str());
  for (const auto& r : results) {
    std::printf("DATA %ld %.3f %.3f %.3f %.3f %.3f\n", r.n, r.floor.median, r.floor.min, r.rebuild.median,
                r.rebuild.min, r.floorStopped.median);
  }
  std::printf("REPORT-END\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::wcstol(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {1000, 10000};

    orvane::LookUpSetLayeredWindowAttributes();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Shown, as when a user clicks Refresh.
    auto form = orvane::TOrvane::Create(GetModuleHandleW(nullptr));
    ShowWindow(form->Handle(), SW_SHOW);
    UpdateWindow(form->Handle());
    PumpPending();
    const BareTree bare;

    std::vector<SizeResult> results;
    for (long n : sizes) results.push_back(MeasureSize(*form, bare, n));
    PrintReport(results);
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_rebuild: %s\n", e.what());
    return 1;
  }
}
