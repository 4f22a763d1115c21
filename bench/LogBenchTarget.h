#pragma once
// What orvane_bench_log and its target program (orvane_bench_logtarget.exe) say to each
// other. The target makes one top-level window of kLogTargetClass; a run is started by a
// message posted to it, and its figures come back as thread messages posted to the
// benchmark's thread, one a figure, then kFigureDone.
#include <cstdint>

namespace orvane::bench {

inline constexpr wchar_t kLogTargetClass[] = L"OrvaneLogBenchTarget";
inline constexpr wchar_t kLogTargetCaption[] = L"Log bench target";

// Posted to the target's window, LParam the benchmark's thread id:
//   kRunMessage   WParam messages sent, then as many posted, as fast as it can
//   kLoadMessage  WParam messages per second (half sent, half posted), LParam's thread
//                 id; the load lasts the seconds the target was started with
inline constexpr unsigned kRunMessage = 0x8000 + 0x70;   // WM_APP + 0x70
inline constexpr unsigned kLoadMessage = 0x8000 + 0x71;  // WM_APP + 0x71
//   kSelfSendMessage  the UI thread sends kSentMessage to its own window for WParam ms
inline constexpr unsigned kSelfSendMessage = 0x8000 + 0x73;  // WM_APP + 0x73
// Posted back to the benchmark's thread: WParam the figure, LParam its value.
inline constexpr unsigned kFigureMessage = 0x8000 + 0x72;  // WM_APP + 0x72

// The messages of a run; what they carry does not matter, each is logged as it comes.
inline constexpr unsigned kSentMessage = 0x0400 + 8;    // WM_USER + 8
inline constexpr unsigned kPostedMessage = 0x0400 + 7;  // WM_USER + 7

// Times in microseconds; CPU is the target's UI thread's (GetThreadTimes).
enum Figure : unsigned {
  kSentCpuUs = 0,
  kSentElapsedUs = 1,
  kPostedCpuUs = 2,
  kPostedElapsedUs = 3,
  kLoadCpuUs = 4,
  kLoadElapsedUs = 5,
  kLoadMessages = 6,    // messages the UI thread handled during the load
  kLoadLateUs = 7,      // how far the sending thread fell behind its schedule, at most
  kLoadCpuWorstUs = 8,  // the UI thread's CPU in its busiest second of the load
  kSelfSent = 9,        // kSelfSendMessage: sends made
  kSelfSendElapsedUs = 10,
  kFigureDone = 15,
};

}  // namespace orvane::bench
