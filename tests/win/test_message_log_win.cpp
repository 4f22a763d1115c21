// The message log against windows of another process: the hook library inside the target
// writes, the session reads; a hung, ending or abandoned target never makes either wait.
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "log/MessageLogSession.h"
#include "common/AppError.h"
#include "facts/ControlText.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {
namespace {

using msglog::Kind;
using msglog::Scope;

constexpr UINT kLogged = WM_USER + 5;

// The folder of Orvane.exe, where orvane-cli.exe and the hook library are built.
std::wstring ProgramFolder() {
  const std::wstring exe = Environment(L"ORVANE_EXE");
  return exe.substr(0, exe.find_last_of(L"\\/") + 1);
}
std::wstring HookLibrary() { return ProgramFolder() + msglog::kHookLibraryFile; }

std::wstring Dec(HWND window) { return std::to_wstring(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window))); }

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&msg);
}

// Takes from the session, answering this thread's messages, until `found` holds for what
// was taken so far or `ms` pass. What was taken stays in `taken`.
bool TakeUntil(MessageLogSession& session, std::vector<LoggedMessage>& taken,
               const std::function<bool(const std::vector<LoggedMessage>&)>& found, DWORD ms = 10000) {
  const ULONGLONG until = GetTickCount64() + ms;
  for (;;) {
    Pump();
    session.Take(taken);
    if (found(taken)) return true;
    if (GetTickCount64() >= until) return false;
    Sleep(20);
  }
}

auto Has(Kind kind, UINT message, WPARAM wParam) {
  return [=](const std::vector<LoggedMessage>& taken) {
    for (const LoggedMessage& m : taken) {
      if (m.kind == kind && m.message == message && m.wParam == wParam) return true;
    }
    return false;
  };
}

std::wstring RefusalOf(const std::function<void()>& start) {
  try {
    start();
  } catch (const AppError& e) {
    return e.Message();
  }
  return L"(not refused)";
}

bool Is32Bit(DWORD process) {
  const UniqueHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  USHORT processMachine = 0, nativeMachine = 0;
  return IsWow64Process2(handle.Get(), &processMachine, &nativeMachine) && processMachine != IMAGE_FILE_MACHINE_UNKNOWN;
}

class MessageLogWin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(frame, nullptr);
    // The 32-bit build's run looks at the 64-bit target, which only the refusal test may log.
    if (Is32Bit(target.Id()) != (sizeof(void*) == 4)) GTEST_SKIP() << "the target has the other bitness";
  }
  HWND Child(HWND parent, const wchar_t* className) { return FindWindowExW(parent, nullptr, className, nullptr); }

  TargetProcess target;
  HWND frame = target.Frame();
};

// The records of one message: its sent or posted one and its return.
struct Pair {
  const LoggedMessage* call = nullptr;
  const LoggedMessage* returned = nullptr;
};
Pair Find(const std::vector<LoggedMessage>& taken, UINT message) {
  Pair pair;
  for (const LoggedMessage& m : taken) {
    if (m.message == message) (m.kind == Kind::Returned ? pair.returned : pair.call) = &m;
  }
  return pair;
}

// A posted message arrives as posted with its parameters; a sent one as sent, then as
// returned.
TEST_F(MessageLogWin, PostedAndSentMessagesArriveWithTheirParametersAndResult) {
  MessageLogSession session(FromHwnd(frame), Scope::Window, HookLibrary());
  ASSERT_TRUE(PostMessageW(frame, kLogged, 5, 6));
  std::vector<LoggedMessage> taken;
  ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Posted, kLogged, 5)));
  for (const LoggedMessage& m : taken) {
    if (m.message != kLogged) continue;
    EXPECT_EQ(m.kind, Kind::Posted);
    EXPECT_EQ(m.window, FromHwnd(frame));
    EXPECT_EQ(m.lParam, 6u);
    EXPECT_GE(m.timeMs, 0.0);
    EXPECT_NE(m.windowLabel.find(kFrameCaption), std::wstring::npos) << m.windowLabel;
  }
  EXPECT_EQ(session.State(), LogState::Logging);

  taken.clear();
  const wchar_t* text = L"Sent from another program";
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutW(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &result));
  ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Returned, WM_SETTEXT, 0)));
  const Pair pair = Find(taken, WM_SETTEXT);
  ASSERT_NE(pair.call, nullptr);
  ASSERT_NE(pair.returned, nullptr);
  EXPECT_EQ(pair.call->kind, Kind::Sent);
  EXPECT_LT(pair.call, pair.returned);  // in the order the program saw them
  // Wine 8 gives the hooks of a message from another process the sender's pointer and a
  // result of 0: the text sent is then read from the window as it returns, and the result
  // is said to be unknown. What is shown is never anything else.
  EXPECT_TRUE(pair.call->fromOtherThread);
  if (pair.call->detail == msglog::Detail::Text) {
    EXPECT_EQ(pair.call->text, text);
  } else {
    EXPECT_TRUE(pair.returned->textAfter);
    EXPECT_EQ(pair.returned->text, text);
  }
  EXPECT_TRUE(pair.returned->resultUnknown || pair.returned->result == 1) << pair.returned->result;
  EXPECT_EQ(session.Dropped(), 0u);

  // A result other than 0 is shown; 0 from another program only as unknown.
  taken.clear();
  DWORD_PTR length = 0;
  ASSERT_TRUE(SendMessageTimeoutW(frame, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length));
  ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Returned, WM_GETTEXTLENGTH, 0)));
  const LoggedMessage* returned = Find(taken, WM_GETTEXTLENGTH).returned;
  ASSERT_NE(returned, nullptr);
  EXPECT_GT(length, 0u);
  if (!returned->resultUnknown) {
    EXPECT_EQ(returned->result, length);
  }
  EXPECT_NE(ResultText(*returned), L"0x0");
}

// The reads Orvane makes on its own account (here a control's text, as Properties and the
// find bar read it) are marked as Orvane's, with their returns; the same messages sent by
// the program itself, or by anyone else, are not.
TEST_F(MessageLogWin, OrvanesOwnReadsAreMarkedAndNoOneElsesAre) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  MessageLogSession session(FromHwnd(edit), Scope::Window, HookLibrary());
  std::vector<LoggedMessage> taken;
  // The hooks are taken once the program runs them.
  ASSERT_TRUE(PostMessageW(edit, kLogged, 1, 0));
  ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Posted, kLogged, 1)));
  taken.clear();

  ControlTextReader reader;
  EXPECT_EQ(reader.Read(edit, L"").value.value_or(L""), kEditText);
  DWORD_PTR length = 0;  // the same message, not through Orvane's reading
  ASSERT_TRUE(SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length));
  // The program gets its edit's text itself, into 8 characters.
  ASSERT_TRUE(PostMessageW(frame, kSetOwnTextMessage, reinterpret_cast<WPARAM>(edit), 0));
  ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Returned, WM_GETTEXT, 8)));

  std::vector<std::wstring> seen;
  for (const LoggedMessage& m : taken) {
    if (m.message != WM_GETTEXT && m.message != WM_GETTEXTLENGTH) continue;
    seen.push_back(MessageName(m) + L" " + KindName(m.kind) + (m.byOrvane ? L" by Orvane" : L""));
  }
  const std::vector<std::wstring> expected = {
      L"WM_GETTEXTLENGTH sent by Orvane", L"WM_GETTEXTLENGTH returned by Orvane",  // the reader's
      L"WM_GETTEXT sent by Orvane",       L"WM_GETTEXT returned by Orvane",        //
      L"WM_GETTEXTLENGTH sent",           L"WM_GETTEXTLENGTH returned",            // the test's own send
      L"WM_GETTEXT sent",                 L"WM_GETTEXT returned",                  // the program's
  };
  EXPECT_EQ(seen, expected);
}

// A program's WM_SETTEXT arrives with its text, cut at the ring's limit, and its return
// with the result; WM_GETTEXT's return with the text the program wrote into the buffer.
TEST_F(MessageLogWin, TextMessagesArriveWithTheirText) {
  MessageLogSession session(FromHwnd(frame), Scope::Window, HookLibrary());
  const std::wstring own = kOwnText;
  const std::size_t fill = msglog::kTextChars - own.size();  // to exactly the limit
  struct Case {
    LPARAM more;  // "y"s after kOwnText
    std::wstring logged;
    bool cut;
  } cases[] = {{0, own, false},
               {static_cast<LPARAM>(fill), own + std::wstring(fill, L'y'), false},
               {300, (own + std::wstring(300, L'y')).substr(0, msglog::kTextChars), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more);
    std::vector<LoggedMessage> taken;
    ASSERT_TRUE(PostMessageW(frame, kSetOwnTextMessage, reinterpret_cast<WPARAM>(frame), c.more));
    ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Returned, WM_GETTEXT, 8)));
    const Pair set = Find(taken, WM_SETTEXT), get = Find(taken, WM_GETTEXT);
    ASSERT_NE(set.call, nullptr);
    ASSERT_NE(set.returned, nullptr);
    EXPECT_EQ(set.call->detail, msglog::Detail::Text);
    EXPECT_EQ(set.call->text, c.logged);
    EXPECT_EQ(set.call->textCut, c.cut);
    EXPECT_EQ(set.returned->result, 1u);
    EXPECT_EQ(get.returned->detail, msglog::Detail::Text);
    EXPECT_EQ(get.returned->result, 7u);
    EXPECT_EQ(get.returned->text, own.substr(0, 7));  // what fits in 8 with its null
  }
}

// Which windows of the thread each scope keeps: the frame's own messages always, its
// grandchild's with its children, another top-level window's only with the whole thread.
TEST_F(MessageLogWin, TheScopeKeepsTheWindowItsDescendantsOrTheWholeThread) {
  const HWND button = Child(Child(frame, kPanelClass), L"BUTTON");
  const HWND other = target.TopLevel(kEmptyClass);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(other, nullptr);
  struct Case {
    Scope scope;
    std::set<HWND> kept;
  } cases[] = {
      {Scope::Window, {frame}}, {Scope::WithChildren, {frame, button}}, {Scope::Thread, {frame, button, other}}};
  WPARAM round = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scope));
    MessageLogSession session(FromHwnd(frame), c.scope, HookLibrary());
    ++round;
    for (HWND window : {other, button, frame})
      ASSERT_TRUE(PostMessageW(window, kLogged, round, 0));
    // The thread takes its posted messages in order: once the last has come, the rest have.
    ASSERT_TRUE(PostMessageW(frame, kLogged + 1, round, 0));
    std::vector<LoggedMessage> taken;
    ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Posted, kLogged + 1, round)));
    std::set<HWND> seen;
    for (const LoggedMessage& m : taken) {
      if (m.message == kLogged && m.wParam == round) seen.insert(ToHwnd(m.window));
      const HWND of = ToHwnd(m.window);
      if (c.scope == Scope::Window) {
        EXPECT_EQ(of, frame) << m.windowLabel;
      } else if (c.scope == Scope::WithChildren) {
        EXPECT_TRUE(of == frame || IsChild(frame, of)) << m.windowLabel;
      }
    }
    EXPECT_EQ(seen, c.kept);
  }
}

// The sentences the user reads for what cannot be logged.
TEST_F(MessageLogWin, RefusesItsOwnWindowsAGoneWindowASecondLogAndAMissingLibrary) {
  const HWND own = CreateWindowExW(0, L"STATIC", L"Own", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  const HWND gone = CreateWindowExW(0, L"STATIC", L"Gone", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_NE(RefusalOf([&] { MessageLogSession s(FromHwnd(own), Scope::Window, HookLibrary()); }).find(L"own windows"),
            std::wstring::npos);
  EXPECT_NE(RefusalOf([&] { MessageLogSession s(FromHwnd(gone), Scope::Window, HookLibrary()); }).find(L"no longer"),
            std::wstring::npos);
  const std::wstring missing = ProgramFolder() + L"no-such-library.dll";
  EXPECT_NE(RefusalOf([&] { MessageLogSession s(FromHwnd(frame), Scope::Window, missing); }).find(missing),
            std::wstring::npos);
  DestroyWindow(own);

  // The thread's ring belongs to the first log while it lives; the next one then works.
  {
    MessageLogSession first(FromHwnd(frame), Scope::Window, HookLibrary());
    EXPECT_NE(RefusalOf([&] { MessageLogSession s(FromHwnd(frame), Scope::Thread, HookLibrary()); }).find(L"already"),
              std::wstring::npos);
  }
  MessageLogSession next(FromHwnd(frame), Scope::Window, HookLibrary());
  ASSERT_TRUE(PostMessageW(frame, kLogged, 9, 0));
  std::vector<LoggedMessage> taken;
  EXPECT_TRUE(TakeUntil(next, taken, Has(Kind::Posted, kLogged, 9)));
}

// A target that exits while logged: the log says so, and nothing waits for it.
TEST_F(MessageLogWin, ATargetThatExitsWhileLoggedEndsTheLog) {
  MessageLogSession session(FromHwnd(frame), Scope::Thread, HookLibrary());
  ASSERT_TRUE(PostMessageW(frame, kLogged, 1, 0));
  std::vector<LoggedMessage> taken;
  ASSERT_TRUE(TakeUntil(session, taken, Has(Kind::Posted, kLogged, 1)));
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, target.Id()));
  ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(frame, nullptr), WM_QUIT, 0, 0));
  ASSERT_EQ(WaitForSingleObject(process.Get(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(session.State(), LogState::Ended);
  session.Take(taken);  // what it wrote before it went, if anything: no hang
  EXPECT_STREQ(StateText(LogState::Ended), L"The program has ended");
}

// A hung target: the log starts without waiting for it, says it waits or that the program
// does not respond, and shows the messages once the program answers again.
TEST_F(MessageLogWin, AHungTargetIsLoggedWithoutWaitingAndItsMessagesComeOnceItAnswers) {
  ASSERT_TRUE(PostMessageW(frame, kHangMessage, 8000, 0));
  DWORD_PTR ignored = 0;
  const HWND other = target.TopLevel(kEmptyClass);
  Sleep(300);  // a send would be answered before the posted message is taken
  ASSERT_FALSE(SendMessageTimeoutW(other, WM_NULL, 0, 0, SMTO_NORMAL, 300, &ignored));  // it sleeps now
  MessageLogSession session(FromHwnd(frame), Scope::Window, HookLibrary());
  ASSERT_TRUE(PostMessageW(frame, kLogged, 3, 0));
  std::vector<LoggedMessage> taken;
  std::set<LogState> whileHung;
  const ULONGLONG until = GetTickCount64() + 20000;
  while (!Has(Kind::Posted, kLogged, 3)(taken) && GetTickCount64() < until) {
    Pump();
    const LogState state = session.State();
    session.Take(taken);
    if (!Has(Kind::Posted, kLogged, 3)(taken)) whileHung.insert(state);
    Sleep(20);
  }
  EXPECT_TRUE(Has(Kind::Posted, kLogged, 3)(taken));
  EXPECT_TRUE(whileHung.count(LogState::NotResponding));
  for (LogState state : whileHung)
    EXPECT_TRUE(state == LogState::Waiting || state == LogState::NotResponding);
  const ULONGLONG answered = GetTickCount64() + 10000;
  LogState state = session.State();
  while (state != LogState::Logging && GetTickCount64() < answered) {
    Pump();
    Sleep(20);
    state = session.State();
  }
  EXPECT_EQ(state, LogState::Logging);
  // The probes that told went to a window outside the log.
  session.Take(taken);
  for (const LoggedMessage& m : taken)
    EXPECT_NE(m.message, static_cast<std::uint32_t>(WM_NULL)) << m.windowLabel;
}

// The other bitness is refused with the build that logs it. Only the 32-bit build's run
// meets a program of the other bitness (the 64-bit target).
TEST(MessageLogWinBitness, AWindowOfTheOtherBitnessNamesTheBuildThatLogsIt) {
  TargetProcess target;
  if (Is32Bit(target.Id()) == (sizeof(void*) == 4)) GTEST_SKIP() << "the target has this build's bitness";
  const std::wstring refusal =
      RefusalOf([&] { MessageLogSession s(FromHwnd(target.Frame()), Scope::Window, HookLibrary()); });
  EXPECT_NE(refusal.find(L"64-bit program: the 64-bit build of Orvane logs it"), std::wstring::npos);
}

// orvane-cli log run as a script runs it, standard output and error in files.
class CliLog {
 public:
  explicit CliLog(const std::wstring& arguments) {
    out_ = TempFile(L"lgo");
    err_ = TempFile(L"lge");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE out = CreateFileW(out_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    const HANDLE err = CreateFileW(err_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    std::wstring line = L"\"" + ProgramFolder() + L"orvane-cli.exe\" " + arguments;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
      process_.Reset(pi.hProcess);
      CloseHandle(pi.hThread);
      id_ = pi.dwProcessId;
    }
    CloseHandle(out);
    CloseHandle(err);
  }
  ~CliLog() {
    Kill();
    DeleteFileW(out_.c_str());
    DeleteFileW(err_.c_str());
  }
  DWORD Id() const { return id_; }
  bool Started() const { return static_cast<bool>(process_); }
  // Waits for it to end by itself; its exit code, or none after `ms`.
  DWORD Wait(DWORD ms) {
    DWORD code = 0xFFFFFFFF;
    if (WaitForSingleObject(process_.Get(), ms) == WAIT_OBJECT_0) GetExitCodeProcess(process_.Get(), &code);
    return code;
  }
  void Kill() {
    if (!process_) return;
    TerminateProcess(process_.Get(), 99);
    WaitForSingleObject(process_.Get(), 10000);
  }
  std::string Out() const { return ReadAll(out_); }
  std::string Err() const { return ReadAll(err_); }

 private:
  std::wstring out_, err_;
  UniqueHandle process_;
  DWORD id_ = 0;
};

// What the thread's ring says now; all zero when there is none.
struct RingLook {
  bool active = false;
  std::uint32_t owner = 0, written = 0;
  bool hooksNamed = false;  // the ring still names hooks to remove
};
RingLook LookAtRing(HWND window) {
  RingLook look;
  const std::wstring name = msglog::kRingNamePrefix + std::to_wstring(GetWindowThreadProcessId(window, nullptr));
  const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
  if (!mapping) return look;
  const auto* ring =
      static_cast<const msglog::Ring*>(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, sizeof(msglog::Ring)));
  if (ring == nullptr) return look;
  look.active = ring->header.active.load() != 0;
  look.owner = ring->header.ownerProcess.load();
  look.written = ring->header.written.load();
  for (const auto& hook : ring->header.hooks)
    look.hooksNamed = look.hooksNamed || hook.load() != 0;
  UnmapViewOfFile(ring);
  return look;
}
// Whether the thread's ring is there and switched on: a log has set its hooks or is about to.
bool RingActive(HWND window) { return LookAtRing(window).active; }

// Starts orvane-cli log on the frame and waits until the hook library in the target writes
// into its ring.
void StartCliLogging(CliLog& cli, HWND frame) {
  ASSERT_TRUE(cli.Started());
  const ULONGLONG logging = GetTickCount64() + 15000;
  while (cli.Out().find("WM_USER+5") == std::string::npos && GetTickCount64() < logging) {
    PostMessageW(frame, kLogged, 1, 0);
    Sleep(50);
  }
  ASSERT_NE(cli.Out().find("WM_USER+5"), std::string::npos) << cli.Err();
}

// How often the posted message (kLogged, `round`) was logged, once a later one has come.
int TimesLogged(MessageLogSession& session, HWND frame, WPARAM round) {
  EXPECT_TRUE(PostMessageW(frame, kLogged, round, 0));
  EXPECT_TRUE(PostMessageW(frame, kLogged + 1, round, 0));
  std::vector<LoggedMessage> taken;
  EXPECT_TRUE(TakeUntil(session, taken, Has(Kind::Posted, kLogged + 1, round)));
  // Hooks left twice on the thread write a message twice, one after the other.
  Sleep(200);
  session.Take(taken);
  int times = 0;
  for (const LoggedMessage& m : taken)
    times += m.kind == Kind::Posted && m.message == kLogged && m.wParam == round ? 1 : 0;
  return times;
}

// A reader killed while it logs leaves the target unharmed, and its thread can be logged
// again at once, each message once: the new log removes the hooks the killed one left.
TEST_F(MessageLogWin, AKilledReaderLeavesTheTargetAnsweringAndItsThreadLoggable) {
  CliLog cli(L"log " + Dec(frame) + L" --seconds 60");
  ASSERT_TRUE(cli.Started());
  // While it lives, its log is named to anyone else who tries.
  const ULONGLONG until = GetTickCount64() + 15000;
  while (!RingActive(frame) && GetTickCount64() < until)
    Sleep(10);
  const std::wstring refusal = RefusalOf([&] { MessageLogSession s(FromHwnd(frame), Scope::Window, HookLibrary()); });
  EXPECT_NE(refusal.find(L"Process " + std::to_wstring(cli.Id()) + L" already logs"), std::wstring::npos)
      << ::testing::PrintToString(refusal);
  ASSERT_NO_FATAL_FAILURE(StartCliLogging(cli, frame));
  cli.Kill();

  MessageLogSession session(FromHwnd(frame), Scope::Window, HookLibrary());
  EXPECT_EQ(TimesLogged(session, frame, 7), 1);
  EXPECT_EQ(session.State(), LogState::Logging);
  DWORD_PTR result = 0;
  EXPECT_TRUE(
      SendMessageTimeoutW(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Still here"), SMTO_NORMAL, 5000, &result));
}

// Hooks outlive a killed setter under Wine: the hook library finds its reader gone and
// removes them from inside the program, which then writes nothing more.
TEST_F(MessageLogWin, AKilledReadersHooksGoFromTheProgramAndWriteNothingMore) {
  CliLog cli(L"log " + Dec(frame) + L" --seconds 60");
  ASSERT_NO_FATAL_FAILURE(StartCliLogging(cli, frame));
  cli.Kill();
  // The program notices at its next messages.
  RingLook look;
  const ULONGLONG until = GetTickCount64() + 5000;
  DWORD_PTR result = 0;
  do {
    PostMessageW(frame, kLogged, 2, 0);
    SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    Sleep(20);
    look = LookAtRing(frame);
  } while ((look.owner != 0 || look.hooksNamed) && GetTickCount64() < until);
  EXPECT_EQ(look.owner, 0u);
  EXPECT_FALSE(look.hooksNamed);
  EXPECT_FALSE(look.active);
  for (int i = 0; i < 50; ++i)
    PostMessageW(frame, kLogged, 3, 0);
  EXPECT_TRUE(SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(LookAtRing(frame).written, look.written);

  MessageLogSession session(FromHwnd(frame), Scope::Window, HookLibrary());
  EXPECT_EQ(TimesLogged(session, frame, 8), 1);
}

// A program may send itself addresses that its own procedure never reads. Logged, it runs
// as before: the hook library raises no access violation in it (its first-chance handler,
// as a crash reporter's, sees none) and logs each such message as not read.
TEST_F(MessageLogWin, MadeUpAddressesAProgramSendsItselfRaiseNothingInItAndAreLoggedUnread) {
  MessageLogSession session(FromHwnd(frame), Scope::Thread, HookLibrary());
  ASSERT_TRUE(PostMessageW(frame, kSendMadeUpAddressesMessage, 0, 0));
  std::vector<LoggedMessage> taken;
  ASSERT_TRUE(TakeUntil(session, taken, [](const std::vector<LoggedMessage>& t) {
    for (const LoggedMessage& m : t) {
      if (m.kind == Kind::Returned && m.message == WM_WINDOWPOSCHANGED && m.lParam == kMadeUpAddress) return true;
    }
    return false;
  }));
  const HWND ignorer = target.TopLevel(kIgnorerClass);
  ASSERT_NE(ignorer, nullptr);
  DWORD_PTR faults = 99;
  ASSERT_TRUE(SendMessageTimeoutW(ignorer, kFaultCountMessage, 0, 0, SMTO_NORMAL, 5000, &faults));
  EXPECT_EQ(faults, 0u);
  std::set<UINT> unread;
  for (const LoggedMessage& m : taken) {
    if (m.window != FromHwnd(ignorer) || m.kind != Kind::Sent || m.lParam != kMadeUpAddress) continue;
    EXPECT_EQ(m.detail, msglog::Detail::Unreadable) << m.message;
    unread.insert(m.message);
  }
  EXPECT_EQ(unread, (std::set<UINT>{WM_SETTEXT, WM_NOTIFY, WM_SIZING, WM_MOVING, WM_WINDOWPOSCHANGED}));
}

// Another program that writes the ring's dropped count cannot make the log report losses
// the ring cannot have had.
TEST_F(MessageLogWin, ADroppedCountWrittenFromOutsideIsNotBelieved) {
  MessageLogSession session(FromHwnd(frame), Scope::Window, HookLibrary());
  const std::wstring name = msglog::kRingNamePrefix + std::to_wstring(GetWindowThreadProcessId(frame, nullptr));
  const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_WRITE, FALSE, name.c_str()));
  ASSERT_TRUE(mapping);
  auto* ring = static_cast<msglog::Ring*>(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, sizeof(msglog::Ring)));
  ASSERT_NE(ring, nullptr);
  ring->header.dropped.store(2214026689u);
  UnmapViewOfFile(ring);
  std::vector<LoggedMessage> taken;
  session.Take(taken);
  EXPECT_EQ(session.Dropped(), 0u);
  EXPECT_TRUE(session.DroppedUntrusted());
}

// orvane-cli log --json: one JSON object per line, each with the keys scripts rely on.
TEST_F(MessageLogWin, CliJsonLinesCarryTheKeysOfEachKind) {
  CliLog cli(L"log " + Dec(frame) + L" --json --seconds 2");
  ASSERT_TRUE(cli.Started());
  const ULONGLONG until = GetTickCount64() + 15000;
  while (!RingActive(frame) && GetTickCount64() < until)
    Sleep(10);
  ASSERT_TRUE(RingActive(frame));
  // Until it has stopped by itself: the first few may come before its hooks are set.
  DWORD code = 0xFFFFFFFF;
  for (WPARAM i = 0; i < 200 && code == 0xFFFFFFFF; ++i) {
    PostMessageW(frame, kLogged, 5, 6);
    PostMessageW(frame, kSetOwnTextMessage, reinterpret_cast<WPARAM>(frame), 0);
    code = cli.Wait(100);
  }
  if (code == 0xFFFFFFFF) code = cli.Wait(10000);
  EXPECT_EQ(code, 0u) << cli.Err();

  std::istringstream lines(cli.Out());
  std::string line;
  int lineCount = 0;
  std::set<std::string> kinds;
  bool postedSeen = false, setTextSeen = false;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    ++lineCount;
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(object.is_object());
    for (const char* key : {"time", "window", "kind", "message", "msg", "wParam", "lParam"}) {
      EXPECT_TRUE(object.contains(key)) << key;
    }
    EXPECT_EQ(object.value("window", 0u), static_cast<unsigned>(reinterpret_cast<UINT_PTR>(frame)));
    const std::string kind = object.value("kind", "");
    kinds.insert(kind);
    EXPECT_EQ(object.contains("result"), kind == "returned");
    const auto msg = object.value("msg", 0u);
    if (kind == "posted" && msg == kLogged) postedSeen = true;
    if (msg == WM_SETTEXT && kind == "sent") {
      EXPECT_EQ(object.value("text", ""), "Set by itself \u65e5\u672c");
      setTextSeen = true;
    }
  }
  EXPECT_GT(lineCount, 0);
  EXPECT_TRUE(postedSeen);
  EXPECT_TRUE(setTextSeen);
  EXPECT_EQ(kinds, (std::set<std::string>{"sent", "posted", "returned"}));
}

// A window that is not there is the same failure as for every other command.
TEST_F(MessageLogWin, CliLogOfAGoneWindowExitsWithTheNoWindowCode) {
  const HWND gone = CreateWindowExW(0, L"STATIC", L"Gone", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  CliLog cli(L"log " + Dec(gone));
  ASSERT_TRUE(cli.Started());
  EXPECT_EQ(cli.Wait(30000), 2u);
  EXPECT_NE(cli.Err().find("not found"), std::string::npos) << cli.Err();
}

}  // namespace
}  // namespace orvane::testing
