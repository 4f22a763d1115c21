#pragma once
// orvane-cli's command line, apart from the window system so that it is tested
// natively. No <windows.h>.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "contract/MessageRing.h"
#include "winsys/WindowSystem.h"

namespace orvane::cli {

// The exit codes scripts rely on.
enum ExitCode : int { kDone = 0, kUsage = 1, kNoWindow = 2, kNoAnswer = 3 };

extern const wchar_t kUsageText[];

struct Command {
  enum class Verb {
    Help,
    List,
    Props,
    Send,
    Show,
    Hide,
    Enable,
    Disable,
    Caption,
    Alpha,
    Snapshot,
    Diff,
    Log,
    Journal,
    Locate,
    Resolve,
    Image
  };
  Verb verb = Verb::Help;
  bool json = false;
  bool withOrvane = false;  // journal: Orvane's own windows too
  int depth = 0;  // levels listed; 0: every level
  std::wstring find;
  WindowHandle window = 0;
  std::wstring message, wParam = L"0", lParam = L"0";
  std::uint32_t timeoutMs = kSendTimeoutMs;
  std::wstring text;  // caption; resolve: the locator
  int alpha = 255;
  std::wstring file, secondFile;  // image: the PNG's path
  msglog::Scope scope = msglog::Scope::Window;  // log
  std::uint32_t seconds = 0;                    // log, journal: how long to stream; 0: until Ctrl+C
};

struct Parsed {
  std::optional<Command> command;
  std::wstring error;  // one line, for standard error
};

Parsed ParseCommandLine(const std::vector<std::wstring>& args);

// A handle as labels show it (decimal) or in hex (0x1F, $1F), widened as the system
// widens handles; none when the text is no 32-bit number.
std::optional<WindowHandle> HandleFromCliText(const std::wstring& text);

// Writes `size` units through `write(offset, count)`, which writes some of them and says
// how many, or none when it fails. Short writes are continued; one that writes nothing is
// a failure (trying again would loop for ever). True when every unit was written.
using WriteSome = std::function<std::optional<std::size_t>(std::size_t offset, std::size_t count)>;
bool WriteAll(std::size_t size, const WriteSome& write);

}  // namespace orvane::cli
