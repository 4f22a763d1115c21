// orvane-cli.exe: Orvane's window facts and commands for scripts. It reads and acts
// through the same window-system layer, facts reader, query, message table and send rules
// as the GUI. Output is UTF-8 bytes when redirected; errors are one line on standard error.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "facts/DesktopReading.h"
#include "commands/IntegerText.h"
#include "log/LogReader.h"
#include "commands/MessageSender.h"
#include "common/AppError.h"
#include "commands/MessageTable.h"
#include "commands/WindowVerbs.h"
#include "export/Locator.h"
#include "export/WindowImage.h"
#include "model/PropertyRows.h"
#include "winsys/FileWriting.h"
#include "facts/Win32WindowFacts.h"
#include "winsys/Win32WindowSystem.h"
#include "journal/DesktopJournal.h"
#include "journal/DesktopJournalRecorder.h"
#include "watcher/VorlWatch.h"

using namespace orvane;
using namespace orvane::cli;

namespace {

// The reason for a failed call, on one line: "There is not enough space on the disk (error 112)".
std::wstring ErrorText(DWORD code) {
  wchar_t text[256] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 256, nullptr);
  std::wstring reason = text;
  for (wchar_t& ch : reason) {
    if (ch == L'\r' || ch == L'\n') ch = L' ';
  }
  while (!reason.empty() && (reason.back() == L' ' || reason.back() == L'.'))
    reason.pop_back();
  return (reason.empty() ? L"" : reason + L" ") + L"(error " + std::to_wstring(code) + L")";
}

// Wine's console and the C runtime's text mode both mangle UTF-8: a console gets wide
// text, anything else the bytes. False when the text did not all arrive.
bool Write(HANDLE out, const std::wstring& text) {
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    return WriteAll(text.size(), [&](std::size_t offset, std::size_t count) -> std::optional<std::size_t> {
      DWORD written = 0;
      if (!WriteConsoleW(out, text.data() + offset, static_cast<DWORD>(count), &written, nullptr)) return std::nullopt;
      return written;
    });
  }
  return WriteAllBytes(out, ToUtf8(text));
}

// Standard error has nobody to report its own failure to.
int Fail(int code, const std::wstring& message) {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE) Write(err, L"orvane-cli: " + message + L"\n");
  return code;
}

// Standard output, every write checked: scripts trust the exit code, so output that did not
// all arrive (a full disk, a closed pipe) must end in failure. The first failure is kept.
class StandardOutput {
 public:
  void Text(const std::wstring& text) {
    if (Open() && !Write(handle_, text)) Failed(L"cannot be written");
  }
  void Bytes(const std::string& bytes) {
    if (!Open()) return;
    DWORD mode = 0;
    const bool ok = GetConsoleMode(handle_, &mode) ? Write(handle_, FromUtf8(bytes)) : WriteAllBytes(handle_, bytes);
    if (!ok) Failed(L"cannot be written");
  }
  // A file's data is pushed to its disk, where a full or failing device may still refuse
  // it. Pipes are not flushed: that would wait for the reader to read everything.
  void Flush() {
    if (Open() && error_.empty() && GetFileType(handle_) == FILE_TYPE_DISK && !FlushFileBuffers(handle_)) {
      Failed(L"cannot be written to its disk");
    }
  }
  const std::wstring& Error() const { return error_; }

 private:
  // A program started without standard output was asked for none.
  bool Open() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void Failed(const std::wstring& what) {
    if (error_.empty()) error_ = L"standard output " + what + L": " + ErrorText(GetLastError());
  }
  HANDLE handle_ = GetStdHandle(STD_OUTPUT_HANDLE);
  std::wstring error_;
};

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

DesktopDocument Document(std::vector<WindowRecord> windows) {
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
  explicit ConsoleDialogs(StandardOutput& out) : out_(out) {}
  void ShowInformation(const std::wstring& text) override { out_.Text(text + L"\n"); }
  void ShowWarning(const std::wstring& text) override { Fail(0, text); }

 private:
  StandardOutput& out_;
};

int SendCommand(Win32WindowSystem& windows, const Command& c, StandardOutput& out) {
  // A bare name is the table's item of that name, as the GUI's list completes it.
  const std::optional<std::wstring_view> item = MessageItemNamed(c.message);
  TypedText msg(item ? std::wstring(*item) : c.message), wParam(c.wParam), lParam(c.lParam);
  ConsoleDialogs dialogs(out);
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

// Set by Ctrl+C (or the console closing); the log loop sees it within one poll.
std::atomic<bool> stopLogging{false};

BOOL WINAPI StopLogging(DWORD) {
  stopLogging = true;
  return TRUE;
}

int LogCommand(const Command& c, StandardOutput& out) {
  const std::wstring handleText = std::to_wstring(static_cast<std::uint32_t>(c.window));
  const HWND window = ToHwnd(c.window);
  if (!IsWindow(window)) return Fail(kNoWindow, L"window " + handleText + L" not found");
  LogReader reader;
  try {
    reader.Start(c.window, c.scope);
  } catch (const AppError& e) {
    if (!IsWindow(window)) return Fail(kNoWindow, L"window " + handleText + L" has gone");
    return Fail(kUsage, e.Message());
  }
  stopLogging = false;
  SetConsoleCtrlHandler(StopLogging, TRUE);
  const ULONGLONG deadline = c.seconds == 0 ? 0 : GetTickCount64() + c.seconds * 1000ULL;
  std::vector<LoggedMessage> messages;
  // Writes what was taken; false once standard output fails.
  auto write = [&]() {
    std::string lines;
    for (const LoggedMessage& message : messages) {
      if (message.byOrvane && !c.withOrvane) continue;
      lines += c.json ? JsonLine(message) : ToUtf8(TextLine(message));
      lines += '\n';
    }
    messages.clear();
    if (!lines.empty()) out.Bytes(lines);
    return out.Error().empty();
  };
  LogState last = LogState::Waiting;
  for (;;) {
    // The responsiveness probes' answers come with this thread's messages.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
    reader.Take(messages);
    if (!write()) break;
    const LogReader::Look look = reader.LookAtProgram(messages);
    if (!write()) break;
    if (!reader.Logging()) {  // the program ended or the window went: the rest is written
      Fail(kDone, StateText(look.state));
      break;
    }
    if (look.state != last && (look.state == LogState::NotResponding || last == LogState::NotResponding)) {
      Fail(kDone, StateText(look.state));
    }
    last = look.state;
    if (stopLogging || (deadline != 0 && GetTickCount64() >= deadline)) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  reader.Stop(messages);  // the hooks go before anything else is said
  write();
  SetConsoleCtrlHandler(StopLogging, FALSE);
  if (reader.Dropped() != 0) Fail(kDone, std::to_wstring(reader.Dropped()) + L" messages dropped");
  if (reader.DroppedUntrusted()) {
    Fail(kDone, L"another program changed the log's dropped count: it may be short of the truth");
  }
  return kDone;
}

// Set by Ctrl+C (or the console closing), which the system reports on a thread of its own.
HANDLE journalStop = nullptr;

BOOL WINAPI StopJournal(DWORD) {
  SetEvent(journalStop);
  return TRUE;
}

// Registers with the hook application beside this program (started when absent) as Orvane
// does, and writes a line for every desktop event until the time is up or Ctrl+C.
int JournalCommand(const Command& c, StandardOutput& out) {
  const UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop) return Fail(kUsage, L"cannot wait for Ctrl+C: " + ErrorText(GetLastError()));
  journalStop = stop.Get();
  SetConsoleCtrlHandler(StopJournal, TRUE);
  struct Unhook {
    ~Unhook() {
      SetConsoleCtrlHandler(StopJournal, FALSE);
      journalStop = nullptr;
    }
  } unhook;

  // The entries go to the output; the journal keeps what it read of live windows, for
  // their destroy events.
  DesktopJournal journal(1);
  TVorlWatch watch;
  bool failed = false;
  const auto write = [&](const JournalEntry& entry) {
    // What Orvane's own programs do (this one's watcher window, the hook application) is
    // not the desktop's doing.
    if (failed || (!c.withOrvane && IsOrvanesOwn(entry, GetCurrentProcessId()))) return;
    if (c.json) {
      out.Bytes(JournalJsonLine(entry) + "\n");
    } else {
      out.Text(JournalLine(entry) + L"\n");
    }
    failed = !out.Error().empty();
  };
  watch.onDesktopEvent = [&](const DesktopEvent& event) {
    if (const JournalEntry* entry = RecordEvent(journal, event)) write(*entry);
  };
  const std::wstring hookApp = HookAppBesideProgram();
  if (watch.HandlerWindow() == nullptr) {
    return Fail(kNoAnswer, L"the hook application " + hookApp + L" did not start");
  }
  if (watch.RegisterWithHandler() != 1) {
    return Fail(kUsage,
                L"the hook application did not take the registration: it takes only the Orvane.exe and "
                L"orvane-cli.exe of its own folder");
  }
  // What the desktop holds now, so that what goes unreported while the hook application
  // is away is found when it is back.
  journal.Know(ReadDesktopSightings(nullptr));
  // From here on the watcher keeps itself registered; the user hears when events stop,
  // and what came and went meanwhile follows, marked found on reconnect.
  watch.onConnectionChanged = [&](bool connected) {
    Fail(0, connected ? L"the hook application is back" : L"the hook application has gone; starting it again");
    if (!connected) return;
    for (const JournalEntry& entry : journal.Reconcile(ReadDesktopSightings(nullptr), LocalTimeOfDayMs()))
      write(entry);
  };

  const DWORD start = GetTickCount();
  const DWORD limitMs = c.seconds == 0 ? INFINITE : c.seconds * 1000;
  for (;;) {
    MSG msg;
    while (!failed && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return kDone;
      DispatchMessageW(&msg);
    }
    if (failed) return kUsage;  // the output has gone: the error says so
    DWORD wait = INFINITE;
    if (limitMs != INFINITE) {
      const DWORD elapsed = GetTickCount() - start;
      if (elapsed >= limitMs) return kDone;
      wait = limitMs - elapsed;
    }
    if (MsgWaitForMultipleObjects(1, &journalStop, FALSE, wait, QS_ALLINPUT) == WAIT_OBJECT_0) return kDone;
  }
}

int LocateCommand(Win32WindowSystem& windows, const Command& c, StandardOutput& out) {
  const std::wstring handleText = std::to_wstring(static_cast<std::uint32_t>(c.window));
  const LocatedWindow located = LocateWindow(windows, c.window);
  if (located.gone) return Fail(kNoWindow, L"window " + handleText + L" not found");
  if (!located.locator) return Fail(kUsage, L"window " + handleText + L": " + located.error);
  out.Text(LocatorText(*located.locator) + L"\n");
  return kDone;
}

int ResolveCommand(Win32WindowSystem& windows, const Command& c, StandardOutput& out) {
  const ParsedLocator parsed = ParseLocator(c.text);
  if (!parsed.locator) return Fail(kUsage, L"the locator cannot be read: " + parsed.error);
  const std::vector<WindowHandle> found = ResolveLocator(windows, *parsed.locator);
  if (found.empty()) return Fail(kNoWindow, L"no window matches " + c.text);
  std::wstring lines;
  for (WindowHandle window : found)
    lines += std::to_wstring(static_cast<std::uint32_t>(window)) + L"\n";
  out.Text(lines);
  return kDone;
}

int ImageCommand(const Command& c) {
  const std::wstring handleText = std::to_wstring(static_cast<std::uint32_t>(c.window));
  ScreenPicture picture;
  switch (TakeWindowPicture(ToHwnd(c.window), picture)) {
    case PictureOutcome::Gone: return Fail(kNoWindow, L"window " + handleText + L" not found");
    case PictureOutcome::OffScreen: return Fail(kUsage, L"window " + handleText + L" is not on the screen");
    case PictureOutcome::Taken: break;
  }
  const DWORD failure = WritePng(picture, c.file);
  if (failure != ERROR_SUCCESS) return Fail(kUsage, c.file + L": cannot be written: " + ErrorText(failure));
  const std::wstring notes = PictureNotes(picture);
  if (!notes.empty()) Fail(kDone, L"window " + handleText + L": " + notes);
  return kDone;
}

int Run(const Command& c, StandardOutput& out) {
  using V = Command::Verb;
  Win32WindowSystem windows;
  Win32WindowFacts facts;
  const std::wstring handleText = std::to_wstring(static_cast<std::uint32_t>(c.window));
  // The state commands find the window through Execute.
  const bool needsWindow = c.verb == V::Props || c.verb == V::Send;
  if (needsWindow && !windows.IsWindow(c.window)) return Fail(kNoWindow, L"window " + handleText + L" not found");
  auto acted = [&](VerbResult result) -> int {
    switch (result) {
      case VerbResult::Done: return kDone;
      case VerbResult::Gone: return Fail(kNoWindow, L"window " + handleText + L" not found");
      case VerbResult::Unsupported: return Fail(kUsage, L"this system cannot set a window's alpha");
      case VerbResult::NotAnswered: break;
    }
    if (!windows.IsWindow(c.window)) return Fail(kNoWindow, L"window " + handleText + L" has gone");
    return Fail(kNoAnswer, L"window " + handleText + L" did not answer within " +
                               std::to_wstring(kAnswerTimeoutMs / 1000) + L" seconds");
  };
  std::wstring error;
  switch (c.verb) {
    case V::Help: out.Text(kUsageText); return kDone;
    case V::List: {
      const WindowQuery query = ParseQuery(c.find);
      if (!c.find.empty() && !query.Valid()) return Fail(kUsage, L"the query cannot be read: " + query.error);
      // The labels need no control's text: it is read for a query that asks for it, and for JSON.
      const bool text = c.json || std::any_of(query.terms.begin(), query.terms.end(), [](const QueryTerm& term) {
                          return term.field == QueryTerm::Field::Text;
                        });
      std::vector<WindowRecord> list = ReadWindows(windows, facts, {.root = 0, .depth = c.depth, .text = text});
      if (!c.find.empty()) KeepMatches(list, query);
      if (c.json) {
        out.Bytes(ToJson(Document(std::move(list))));
      } else {
        out.Text(ListText(list));
      }
      return kDone;
    }
    case V::Props: {
      std::vector<WindowRecord> records{facts.Read(c.window)};
      if (!records.front().exists) return Fail(kNoWindow, L"window " + handleText + L" has gone");
      facts.ReadTexts(records);
      if (c.json) {
        out.Bytes(ToJson(Document(std::move(records))));
      } else {
        out.Text(RowsAsText(MakePropertyRows(records.front())));
      }
      return kDone;
    }
    case V::Send: return SendCommand(windows, c, out);
    case V::Log: return LogCommand(c, out);
    case V::Journal: return JournalCommand(c, out);
    case V::Locate: return LocateCommand(windows, c, out);
    case V::Resolve: return ResolveCommand(windows, c, out);
    case V::Image: return ImageCommand(c);
    case V::Show: return acted(Execute(windows, Verb::Show, c.window));
    case V::Hide: return acted(Execute(windows, Verb::Hide, c.window));
    case V::Enable: return acted(Execute(windows, Verb::Enable, c.window));
    case V::Disable: return acted(Execute(windows, Verb::Disable, c.window));
    case V::Caption: return acted(Execute(windows, Verb::SetCaption, c.window, CaptionArgs(c.text)));
    case V::Alpha: return acted(Execute(windows, Verb::SetAlpha, c.window, AlphaArgs(c.alpha)));
    case V::Snapshot: {
      const std::string json = ToJson(Document(ReadWindows(windows, facts, {})));
      if (c.file == L"-") {
        out.Bytes(json);
        return kDone;
      }
      const DWORD failure = WriteWholeFile(c.file, json);
      return failure == ERROR_SUCCESS ? kDone : Fail(kUsage, c.file + L": cannot be written: " + ErrorText(failure));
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
      out.Bytes(DiffText(DiffDocuments(documents[0], documents[1])));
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
  StandardOutput out;
  int code = kUsage;
  try {
    code = Run(*parsed.command, out);
  } catch (const std::exception& e) {
    code = Fail(kUsage, FromUtf8(e.what()));
  }
  out.Flush();
  return out.Error().empty() ? code : Fail(kUsage, out.Error());
}
