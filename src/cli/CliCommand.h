#pragma once
// orvane-cli's command line, and the desktop read into a snapshot document, apart from
// the window system so that both are tested natively. No <windows.h>.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/DesktopDocument.h"
#include "model/WindowQuery.h"
#include "winsys/WindowFacts.h"
#include "winsys/WindowSystem.h"

namespace orvane::cli {

// The exit codes scripts rely on.
enum ExitCode : int { kDone = 0, kUsage = 1, kNoWindow = 2, kNoAnswer = 3 };

extern const wchar_t kUsageText[];

struct Command {
  enum class Verb { Help, List, Props, Send, Show, Hide, Enable, Disable, Caption, Alpha, Snapshot, Diff };
  Verb verb = Verb::Help;
  bool json = false;
  int depth = 0;  // levels listed; 0: every level
  std::wstring find;
  WindowHandle window = 0;
  std::wstring message, wParam = L"0", lParam = L"0";
  std::uint32_t timeoutMs = kSendTimeoutMs;
  std::wstring text;  // caption
  int alpha = 255;
  std::wstring file, secondFile;
};

struct Parsed {
  std::optional<Command> command;
  std::wstring error;  // one line, for standard error
};

Parsed ParseCommandLine(const std::vector<std::wstring>& args);

// A handle as labels show it (decimal) or in hex (0x1F, $1F), widened as the system
// widens handles; none when the text is no 32-bit number.
std::optional<WindowHandle> HandleFromCliText(const std::wstring& text);

struct ReadOptions {
  WindowHandle root = 0;  // 0: the whole desktop; else that window and its descendants
  int depth = 0;          // levels read; 0: every level
};

// One window's facts as a snapshot keeps them.
DocumentWindow DocumentWindowFrom(const WindowFactSheet& sheet);

// The desktop (or one window's subtree) as a tree, in the system's order.
std::vector<DocumentWindow> ReadWindows(WindowSystem& windows, WindowFacts& facts, const ReadOptions& options);

// Keeps the windows that match and the ancestors of those, so a hit is shown where it lives.
void KeepMatches(std::vector<DocumentWindow>& windows, const WindowQuery& query);

// The tree as indented labels, one line each.
std::wstring ListText(const std::vector<DocumentWindow>& windows);

}  // namespace orvane::cli
