// orvane-cli.exe: Orvane's window facts and commands for scripts. It reads and acts
// through the same window-system layer, facts reader, query, message table and send rules
// as the GUI. Output is UTF-8 bytes when redirected; errors are one line on standard error.
#include <windows.h>

#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "model/DesktopReading.h"
#include "commands/IntegerText.h"
#include "commands/LayeredRule.h"
#include "commands/MessageSender.h"
#include "commands/MessageTable.h"
#include "model/PropertyRows.h"
#include "winsys/Win32WindowFacts.h"
#include "winsys/Win32WindowSystem.h"

using namespace orvane;
using namespace orvane::cli;

namespace {

// Wine's console and the C runtime's text mode both mangle UTF-8: a console gets wide
// text, anything else the bytes.
void Write(DWORD which, const std::wstring& text) {
  const HANDLE out = GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    DWORD written = 0;
    WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const std::string bytes = ToUtf8(text);
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void WriteBytes(const std::string& bytes) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    Write(STD_OUTPUT_HANDLE, FromUtf8(bytes));
    return;
  }
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int Fail(int code, const std::wstring& message) {
  Write(STD_ERROR_HANDLE, L"orvane-cli: " + message + L"\n");
  return code;
}


bool ReadFileBytes(const std::wstring& path, std::string& bytes, std::wstring& error) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = path + L": cannot be opened (error " + std::to_wstring(GetLastError()) + L")";
    return false;
  }
  LARGE_INTEGER size{};
  // A snapshot of a large desktop is a few megabytes; far more is no snapshot.
  constexpr LONGLONG kLargest = 256LL << 20;
  if (!GetFileSizeEx(file, &size) || size.QuadPart > kLargest) {
    CloseHandle(file);
    error = path + L": too large to be a snapshot";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  const BOOL ok = bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  if (!ok) {
    error = path + L": cannot be read";
    return false;
  }
  bytes.resize(read);
  return true;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes, std::wstring& error) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = path + L": cannot be written (error " + std::to_wstring(GetLastError()) + L")";
    return false;
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != bytes.size()) {
    error = path + L": cannot be written";
    return false;
  }
  return true;
}

DesktopDocument Document(std::vector<DocumentWindow> windows) {
  DesktopDocument document;
  document.time = CurrentUtcTime();
  document.dpi = GetDpiForSystem();
  document.windows = std::move(windows);
  return document;
}

// The sender's controls and dialogs for a command line: the operands are what was
// typed, the result goes to standard output and a warning to standard error.
struct TypedText : TextControl {
  std::wstring text;
  explicit TypedText(std::wstring t) : text(std::move(t)) {}
  std::wstring Text() override { return text; }
  void SetText(const std::wstring& t) override { text = t; }
};
struct ConsoleDialogs : SenderDialogs {
  void ShowInformation(const std::wstring& text) override { Write(STD_OUTPUT_HANDLE, text + L"\n"); }
  void ShowWarning(const std::wstring& text) override { Fail(0, text); }
};

int SendCommand(Win32WindowSystem& windows, const Command& c) {
  // A bare name is the table's item of that name, as the GUI's list completes it.
  const std::optional<std::wstring_view> item = MessageItemNamed(c.message);
  TypedText msg(item ? std::wstring(*item) : c.message), wParam(c.wParam), lParam(c.lParam);
  ConsoleDialogs dialogs;
  NamedWindow named(c.window);
  CommandTarget target(windows, named);
  MessageSender sender(windows, msg, wParam, lParam, dialogs, target);
  sender.SetTimeout(c.timeoutMs);
  switch (sender.Send()) {
    case SendOutcome::Answered: return kDone;
    case SendOutcome::NotAnswered: return kNoAnswer;
    case SendOutcome::Refused: return kUsage;
    case SendOutcome::WindowGone:
    case SendOutcome::NothingSelected: break;
  }
  return Fail(kNoWindow, L"window " + std::to_wstring(static_cast<std::uint32_t>(c.window)) + L" not found");
}

int Run(const Command& c) {
  using V = Command::Verb;
  Win32WindowSystem windows;
  Win32WindowFacts facts;
  const std::wstring handleText = std::to_wstring(static_cast<std::uint32_t>(c.window));
  const bool needsWindow = c.verb != V::Help && c.verb != V::List && c.verb != V::Snapshot && c.verb != V::Diff;
  if (needsWindow && !windows.IsWindow(c.window)) return Fail(kNoWindow, L"window " + handleText + L" not found");
  auto acted = [&](CallResult result) -> int {
    if (result == CallResult::Done) return kDone;
    if (!windows.IsWindow(c.window)) return Fail(kNoWindow, L"window " + handleText + L" has gone");
    return Fail(kNoAnswer, L"window " + handleText + L" did not answer within " +
                               std::to_wstring(kAnswerTimeoutMs / 1000) + L" seconds");
  };
  std::wstring error;
  switch (c.verb) {
    case V::Help: Write(STD_OUTPUT_HANDLE, kUsageText); return kDone;
    case V::List: {
      std::vector<DocumentWindow> list = ReadWindows(windows, facts, {.root = 0, .depth = c.depth});
      if (!c.find.empty()) {
        const WindowQuery query = ParseQuery(c.find);
        if (!query.Valid()) return Fail(kUsage, L"the query cannot be read: " + query.error);
        KeepMatches(list, query);
      }
      if (c.json) {
        WriteBytes(ToJson(Document(std::move(list))));
      } else {
        Write(STD_OUTPUT_HANDLE, ListText(list));
      }
      return kDone;
    }
    case V::Props: {
      const WindowFactSheet sheet = facts.Read(c.window);
      if (!sheet.exists) return Fail(kNoWindow, L"window " + handleText + L" has gone");
      if (c.json) {
        WriteBytes(ToJson(Document({DocumentWindowFrom(sheet)})));
      } else {
        Write(STD_OUTPUT_HANDLE, RowsAsText(MakePropertyRows(sheet)));
      }
      return kDone;
    }
    case V::Send: return SendCommand(windows, c);
    case V::Show: return acted(windows.ShowWindow(c.window, true));
    case V::Hide: return acted(windows.ShowWindow(c.window, false));
    case V::Enable: return acted(windows.EnableWindow(c.window, true));
    case V::Disable: return acted(windows.EnableWindow(c.window, false));
    case V::Caption: return acted(windows.SetWindowText(c.window, c.text));
    case V::Alpha: {
      if (!windows.CanSetLayeredAlpha()) return Fail(kUsage, L"this system cannot set a window's alpha");
      const CallResult style = windows.SetExStyle(c.window, ExStyleForAlpha(windows.GetExStyle(c.window), c.alpha));
      if (style != CallResult::Done) return acted(style);
      return acted(windows.SetLayeredAlpha(c.window, static_cast<std::uint8_t>(c.alpha)));
    }
    case V::Snapshot: {
      const std::string json = ToJson(Document(ReadWindows(windows, facts, {})));
      if (c.file == L"-") {
        WriteBytes(json);
        return kDone;
      }
      return WriteFileBytes(c.file, json, error) ? kDone : Fail(kUsage, error);
    }
    case V::Diff: {
      DesktopDocument documents[2];
      const std::wstring* files[2] = {&c.file, &c.secondFile};
      for (int i = 0; i < 2; ++i) {
        std::string bytes;
        if (!ReadFileBytes(*files[i], bytes, error)) return Fail(kUsage, error);
        try {
          documents[i] = FromJson(bytes);
        } catch (const SnapshotError& e) {
          return Fail(kUsage, *files[i] + L": " + FromUtf8(e.what()));
        }
      }
      WriteBytes(DiffText(DiffDocuments(documents[0], documents[1])));
      return kDone;
    }
  }
  return kUsage;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Rectangles in physical pixels, as the windows' programs see them.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  LookUpSetLayeredWindowAttributes();
  std::vector<std::wstring> args(argv + 1, argv + argc);
  const Parsed parsed = ParseCommandLine(args);
  if (!parsed.command) return Fail(kUsage, parsed.error);
  try {
    return Run(*parsed.command);
  } catch (const std::exception& e) {
    return Fail(kUsage, FromUtf8(e.what()));
  }
}
