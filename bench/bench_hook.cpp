// Times the hook application's low-level hook callbacks per input event: the code that
// the keyboard and mouse hooks run (HookService::OnKeyboard, OnMouse) with one registered
// watcher window, beside the floor the window system sets for the same delivery: one
// bare PostMessageW to that window. Prints Markdown between REPORT-BEGIN and REPORT-END.
//   orvane_bench_hook [EVENTS]     default 10000 of each kind
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchCommon.h"
#include "HookService.h"
#include "contract/WatchProtocol.h"

namespace {

using orvane::bench::NowUs;
using orvane::bench::Percentile;
using orvane::bench::PumpPending;

struct Row {
  const char* what;
  std::vector<double> samples;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const long events = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 10000;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = orvane::watch::kWatcherClass;
  RegisterClassW(&wc);
  HWND watcher = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 wc.hInstance, nullptr);
  // This program stands in for Orvane.exe: its own windows are the ones that may register.
  orvane::hook::HookService service({orvane::hook::ProcessImage(GetCurrentProcess())});
  if (watcher == nullptr || service.Register(watcher) != 1) {
    std::fprintf(stderr, "cannot register a watcher window\n");
    return 1;
  }

  Row key{"keyboard callback (key down/up, every 4th injected)", {}};
  Row mouse{"mouse callback (moves, every 10th a button down or up)", {}};
  Row floor{"floor: one PostMessageW to the watcher window", {}};
  constexpr long kRound = 200;  // drained between rounds, untimed: a queue holds 10,000 messages
  for (long done = 0; done < events; done += kRound) {
    const long n = std::min(kRound, events - done);
    for (long i = 0; i < n; ++i) {
      KBDLLHOOKSTRUCT k{};
      k.vkCode = (i % 8 < 4) ? 'A' : VK_LSHIFT;
      k.scanCode = (i % 8 < 4) ? 0x1E : 0x2A;
      k.flags = (i % 2 ? LLKHF_UP : 0) | (i % 4 == 3 ? LLKHF_INJECTED : 0);
      const double start = NowUs();
      service.OnKeyboard(k);
      key.samples.push_back(NowUs() - start);
    }
    PumpPending();
    for (long i = 0; i < n; ++i) {
      MSLLHOOKSTRUCT m{};
      m.pt = {static_cast<LONG>(100 + (done + i) % 500), static_cast<LONG>(300 - (done + i) % 200)};
      m.time = static_cast<DWORD>((done + i) * 7);
      const WPARAM msg = i % 10 == 4 ? WM_LBUTTONDOWN : i % 10 == 9 ? WM_LBUTTONUP : WM_MOUSEMOVE;
      const double start = NowUs();
      service.OnMouse(msg, m);
      mouse.samples.push_back(NowUs() - start);
    }
    PumpPending();
    for (long i = 0; i < n; ++i) {
      const double start = NowUs();
      PostMessageW(watcher, orvane::watch::kKeyMsg, 0x41, 0x001E0001);
      floor.samples.push_back(NowUs() - start);
    }
    PumpPending();
  }

  std::printf("REPORT-BEGIN\n");
  std::printf("| what | events | p50 us | p99 us | max us | p99 / floor p99 |\n|---|---:|---:|---:|---:|---:|\n");
  std::sort(floor.samples.begin(), floor.samples.end());
  const double floorP99 = Percentile(floor.samples, 0.99);
  for (Row* row : {&key, &mouse, &floor}) {
    std::sort(row->samples.begin(), row->samples.end());
    const double p99 = Percentile(row->samples, 0.99);
    std::printf("| %s | %zu | %.1f | %.1f | %.1f | %.2f |\n", row->what, row->samples.size(),
                Percentile(row->samples, 0.50), p99, row->samples.back(), p99 / floorP99);
  }
  const double worst = std::max(Percentile(key.samples, 0.99), Percentile(mouse.samples, 0.99));
  std::printf("\n- Goal: p99 under 50 us per callback: %s (worst p99 %.1f us)\n", worst < 50 ? "met" : "missed",
              worst);
  std::printf("REPORT-END\n");
  DestroyWindow(watcher);
  return 0;
}
