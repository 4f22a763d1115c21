// The find bar at 10,000 top-level windows with 20,000 child controls of another process
// (orvane_target.exe --many 10000 --children-each 2; Wine's desktop holds at most 32,712
// windows), in the real main window of this process:
// - filling the index, beside the floor: the same reads of the same windows (the window
//   list, each top-level window's children, stored caption, class and process) made by a
//   bare loop in the same run;
// - a keystroke until the hit is selected and the tree painted, with the index filled.
// Prints a Markdown table between REPORT-BEGIN and REPORT-END; it reports and never fails
// on a missed goal.
//   orvane_bench_find.exe [windows] [children-each]   defaults 10000 and 2
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchCommon.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "app/MainForm.h"

using namespace orvane;
using namespace orvane::testing;

namespace {

using bench::NowMs;

double P90(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return bench::Percentile(samples, 0.9);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// What the index reads, done by a bare loop: the floor of filling it.
std::size_t ReadLikeTheIndex() {
  std::vector<HWND> tops;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&tops));
  std::unordered_map<DWORD, bool> processes;
  std::size_t read = 0;
  auto readOne = [&](HWND w) {
    wchar_t text[260], cls[260];
    InternalGetWindowText(w, text, 260);
    GetClassNameW(w, cls, 260);
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (processes.emplace(process, true).second) {
      if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process)) {
        wchar_t path[MAX_PATH];
        DWORD size = MAX_PATH;
        QueryFullProcessImageNameW(h, 0, path, &size);
        CloseHandle(h);
      }
    }
    ++read;
  };
  for (HWND top : tops) {
    readOne(top);
    std::vector<HWND> children;
    EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) readOne(child);
  }
  return read;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    const long windows = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 10000;
    const long each = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 2;
    SetUpAsTheProgram();
    std::fprintf(stderr, "progress: making %ld windows with %ld children each\n", windows, each);
    TargetProcess target(L"--many " + std::to_wstring(windows) + L" --children-each " + std::to_wstring(each));
    const std::vector<HWND> many = TopLevelWindowsOf(target.Id(), kManyClass);
    if (many.size() < static_cast<std::size_t>(windows)) throw std::runtime_error("the target made too few windows");

    auto form = TOrvane::Create(GetModuleHandleW(nullptr), {.hookAppPath = {}, .watchDesktop = false});
    ShowWindow(form->Handle(), SW_SHOW);
    form->RefBtnClick();
    Pump();

    std::fprintf(stderr, "progress: filling the index\n");
    // Rounds alternate: the bar opened on an empty query, and a query typed as the bar
    // opens, before the first batch is taken (a class with 20,000 hits: searched again as
    // the index grows).
    std::vector<double> floor, fill, floorQueried, fillQueried;
    std::size_t read = 0;
    for (int round = 0; round < 6; ++round) {
      const bool queried = round % 2 == 1;
      double start = NowMs();
      read = ReadLikeTheIndex();
      (queried ? floorQueried : floor).push_back(NowMs() - start);
      FindBar bar(form->treePanel.Lst, [&] { return form->treePanel.tree.TopLevelWindows(); },
                  [&](WindowHandle w) { form->tools.Reveal(w); });
      bar.Attach(form->Handle(), form->treePanel.Lst.Handle());
      start = NowMs();
      bar.Open();
      if (queried) SetWindowTextW(bar.Edit(), L"class:static");
      while (bar.Filling()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump();
      }
      (queried ? fillQueried : fill).push_back(NowMs() - start);
      if (queried && bar.Hits().size() < static_cast<std::size_t>(windows * each)) {
        throw std::runtime_error("the query typed before the fill did not find every hit");
      }
      bar.Close();
    }

    std::fprintf(stderr, "progress: keystrokes\n");
    FindBar& bar = form->findBar;
    bar.Open();
    while (bar.Filling()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      Pump();
    }
    // Each query selects a hit: a child control never listed (by its caption), a window by
    // its handle in hex, and a class with 30,000 hits.
    std::vector<double> byCaption, byHandle, byClass;
    for (int i = 0; i < 15; ++i) {
      const long control = (i * 1999) % (windows * each);
      const HWND top = many[static_cast<std::size_t>(control / each)];
      wchar_t hex[16];
      swprintf(hex, 16, L"0x%X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(top)));
      struct Query {
        std::wstring text;
        std::vector<double>* samples;
      } queries[] = {{L"\"Bench control " + std::to_wstring(control) + L"\"", &byCaption},
                     {hex, &byHandle},
                     {i % 2 ? L"class:static" : L"class:Static", &byClass}};
      for (Query& q : queries) {
        const double start = NowMs();
        SetWindowTextW(bar.Edit(), q.text.c_str());  // EN_CHANGE: the search and the selection
        UpdateWindow(form->treePanel.Lst.Handle());
        q.samples->push_back(NowMs() - start);
        Pump();
      }
    }

    const auto f = bench::Summarize(floor), i = bench::Summarize(fill);
    const auto fq = bench::Summarize(floorQueried), iq = bench::Summarize(fillQueried);
    const auto c = bench::Summarize(byCaption), h = bench::Summarize(byHandle), k = bench::Summarize(byClass);
    std::printf("REPORT-BEGIN\n");
    std::printf("%zu windows indexed (%ld top-level and %ld child controls of the target, and the desktop's "
                "own).\n\n",
                read, windows, windows * each);
    std::printf("| what | median ms | p90 ms | floor median ms | / floor | goal |\n|---|---:|---:|---:|---:|---|\n");
    std::printf("| fill the index (3 runs) | %.0f | %.0f | %.0f | %.2fx | at most 1.1x the floor |\n", i.median, P90(fill),
                f.median, i.median / f.median);
    std::printf("| fill the index, \"class:static\" typed as it starts (3 runs) | %.0f | %.0f | %.0f | %.2fx | at most 1.1x "
                "the floor |\n",
                iq.median, P90(fillQueried), fq.median, iq.median / fq.median);
    std::printf("| keystroke: a child control's caption, to selected and painted | %.1f | %.1f | | | at most 50 ms |\n",
                c.median, P90(byCaption));
    std::printf("| keystroke: a handle in hex | %.1f | %.1f | | | at most 50 ms |\n", h.median, P90(byHandle));
    std::printf("| keystroke: a class with %ld hits | %.1f | %.1f | | | at most 50 ms |\n", windows * each, k.median,
                P90(byClass));
    std::printf("REPORT-END\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_find: %s\n", e.what());
    return 1;
  }
}
