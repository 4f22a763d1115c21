// The cost of one caption-pin tick with 1, 10 and 100 pins on another process's windows,
// beside the floor: the same IsWindow and WM_SETTEXT calls made by a bare loop in the
// same run. Prints a Markdown table between REPORT-BEGIN and REPORT-END; it reports and
// never fails on a missed goal.
//   orvane_bench_pins.exe [ticks]     ticks timed per size and side; default 300
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchCommon.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "commands/WindowCommands.h"
#include "winsys/Win32WindowSystem.h"

using namespace orvane;
using namespace orvane::testing;

namespace {

using bench::NowMs;

struct NoControl : CheckControl, EnableControl, TextControl, PositionControl {
  bool Checked() override { return false; }
  void SetChecked(bool) override {}
  bool Enabled() override { return false; }
  void SetEnabled(bool) override {}
  std::wstring Text() override { return text; }
  void SetText(const std::wstring&) override {}
  int Position() override { return 255; }
  void SetPosition(int) override {}
  std::wstring text;
};

struct HandSelection : Selection {
  bool HasSelection() override { return selected != 0; }
  WindowHandle SelectedHandle() override { return selected; }
  std::wstring SelectedCaption() override { return L""; }
  void Rebuild() override {}
  WindowHandle selected = 0;
};

double Median(std::vector<double> v) { return bench::Summarize(std::move(v)).median; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    const int ticks = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 300;
    LookUpSetLayeredWindowAttributes();
    TargetProcess target(L"--many 100");
    const std::vector<HWND> many = TopLevelWindowsOf(target.Id(), kManyClass);
    if (many.size() < 100) throw std::runtime_error("the target made too few windows");

    std::printf("REPORT-BEGIN\n");
    std::printf("| pins | ticks | floor median ms | tick median ms | tick / floor |\n|---:|---:|---:|---:|---:|\n");
    for (std::size_t n : {std::size_t{1}, std::size_t{10}, std::size_t{100}}) {
      Win32WindowSystem windows;
      NoControl control;
      HandSelection selection;
      CommandTarget commandTarget(windows, selection);
      WindowCommands commands(windows, commandTarget, {control, control, control, control, control, control, control});
      std::vector<std::wstring> captions;
      for (std::size_t i = 0; i < n; ++i) {
        selection.selected = FromHwnd(many[i]);
        control.text = L"Pinned " + std::to_wstring(i);
        captions.push_back(control.text);
        commands.TimerBClick();
      }
      commands.TimTimer();  // the first tick also rebuilds: not timed
      std::vector<double> floor, tick;
      // Alternating sides so that drift in the machine's load falls on both.
      for (int t = 0; t < ticks; ++t) {
        double start = NowMs();
        for (std::size_t i = 0; i < n; ++i) {
          if (IsWindow(many[i])) {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(many[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(captions[i].c_str()),
                                SMTO_ABORTIFHUNG, kPinAnswerTimeoutMs, &result);
          }
        }
        floor.push_back(NowMs() - start);
        start = NowMs();
        commands.TimTimer();
        tick.push_back(NowMs() - start);
      }
      const double f = Median(floor), k = Median(tick);
      std::printf("| %zu | %d | %.3f | %.3f | %.2f |\n", n, ticks, f, k, k / f);
      std::fflush(stdout);
    }
    std::printf("\nGoal: tick / floor at most 1.1.\nREPORT-END\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_pins: %s\n", e.what());
    return 1;
  }
}
