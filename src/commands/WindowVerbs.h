#pragma once
// One way to act on a window. Every command that changes a window (the main window's
// state controls and caption pins, the hot keys, the Properties window's style bits, the
// tree's menu, orvane-cli) names a verb and goes through Execute, which checks the window
// first. No <windows.h>.
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "winsys/WindowSystem.h"

namespace orvane {

enum class Verb { Show, Hide, Enable, Disable, SetCaption, SetAlpha, MakeTopmost, EndTopmost, SetStyle };

// What a verb needs beyond its window.
struct VerbArgs {
  std::wstring caption;                        // SetCaption
  std::uint32_t timeoutMs = kAnswerTimeoutMs;  // SetCaption: the wait for the window's thread
  int alpha = 255;                             // SetAlpha: 0 (clear) to 255 (opaque)
  StyleKind styleKind = StyleKind::Style;      // SetStyle: the word and its new value
  std::uint32_t style = 0;
};
inline VerbArgs CaptionArgs(std::wstring caption, std::uint32_t timeoutMs = kAnswerTimeoutMs) {
  VerbArgs args;
  args.caption = std::move(caption);
  args.timeoutMs = timeoutMs;
  return args;
}
inline VerbArgs AlphaArgs(int alpha) {
  VerbArgs args;
  args.alpha = alpha;
  return args;
}
inline VerbArgs StyleArgs(StyleKind kind, std::uint32_t style) {
  VerbArgs args;
  args.styleKind = kind;
  args.style = style;
  return args;
}

enum class VerbResult {
  Done,         // carried out (a show or hide of another thread's window arrives a little later)
  NotAnswered,  // the window's thread did not take the call in time
  Gone,         // no such window, or no longer: nothing was called
  Unsupported,  // the system lacks the function (the layered alpha)
};

// What the user sees when a window's program did not take a command in time.
inline constexpr wchar_t kNotAnsweredMessage[] = L"The window did not answer within 2 seconds";

// Checks that the window exists, then makes the verb's window-system calls. A gone window
// gets no call at all, so that a handle reused by a new window is never acted on.
VerbResult Execute(WindowSystem& windows, Verb verb, WindowHandle target, const VerbArgs& args = {});

}  // namespace orvane
