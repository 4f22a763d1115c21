// orvane-cli.exe run as a script runs it, its output redirected to a file, against the
// windows of another process.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CliRun.h"
#include "EchoWindow.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "export/SnapshotSaving.h"
#include "common/AppError.h"
#include "model/DesktopDocument.h"
#include "model/StyleBits.h"
#include "facts/Win32WindowFacts.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {
namespace {

std::wstring Hex(HWND window) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)));
  return text;
}
// Enumeration callbacks are stdcall on 32-bit Windows: named functions, not lambdas.
BOOL CALLBACK InsertWindow(HWND window, LPARAM set) {
  reinterpret_cast<std::set<unsigned>*>(set)->insert(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)));
  return TRUE;
}

std::wstring Dec(HWND window) { return std::to_wstring(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window))); }

std::wstring TextOf(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}
std::wstring ClassOf(HWND window) {
  wchar_t text[260] = L"";
  GetClassNameW(window, text, 260);
  return text;
}

class CliWin : public ::testing::Test {
 protected:
  TargetProcess target{L"--echo"};
  HWND frame = target.Frame();
  HWND echo = target.TopLevel(kEchoClass);
};

// What the CLI lists of the target is what the target's windows say of themselves:
// every top-level window and child, with caption (Unicode exact), class, style and place.
TEST_F(CliWin, ListJsonOfTheTargetMatchesItsWindows) {
  const CliRun run = Cli(L"list --json --find pid:" + std::to_wstring(target.Id()));
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  const DesktopDocument document = FromJson(run.out);
  std::set<unsigned> listed;
  std::vector<const WindowRecord*> stack;
  for (const WindowRecord& w : document.windows)
    stack.push_back(&w);
  while (!stack.empty()) {
    const WindowRecord* w = stack.back();
    stack.pop_back();
    for (const WindowRecord& child : w->children)
      stack.push_back(&child);
    const HWND h = reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<INT32>(w->handle)));
    SCOPED_TRACE(w->handle);
    ASSERT_TRUE(IsWindow(h));
    listed.insert(static_cast<unsigned>(w->handle));
    EXPECT_EQ(w->caption, TextOf(h).substr(0, kMaxWindowText));  // captions as Orvane reads them
    EXPECT_EQ(w->className.value, ClassOf(h));
    EXPECT_EQ(w->style.value, static_cast<std::uint32_t>(GetWindowLongPtrW(h, GWL_STYLE)));
    EXPECT_EQ(w->exStyle.value, static_cast<std::uint32_t>(GetWindowLongPtrW(h, GWL_EXSTYLE)));
    EXPECT_EQ(w->processId.value, target.Id());
    RECT r{};
    GetWindowRect(h, &r);
    EXPECT_EQ(w->windowRect.value, (ScreenRect{r.left, r.top, r.right, r.bottom}));
    for (const WindowRecord& child : w->children) {
      EXPECT_EQ(GetAncestor(reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<INT32>(child.handle))),
                            GA_PARENT),
                h);
    }
  }
  // Every window of the target, at every depth.
  std::set<unsigned> expected;
  for (HWND top : TopLevelWindowsOf(target.Id(), nullptr)) {
    expected.insert(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(top)));
    EnumChildWindows(top, InsertWindow, reinterpret_cast<LPARAM>(&expected));
  }
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(listed.count(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(
      target.TopLevel(kUnicodeClass)))));  // the Japanese caption came through as UTF-8
}

// A control's text, which its caption does not hold, is a row of props and a query word of
// list; styles are printed in hex with their names.
TEST_F(CliWin, PropsPrintsTheTextAndStylesAndListFindsByText) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  const CliRun props = Cli(L"props " + Dec(edit));
  ASSERT_EQ(props.exitCode, 0u) << props.err;
  EXPECT_NE(props.out.find("\nText\t" + ToUtf8(kEditText) + "\r\n"), std::string::npos) << props.out;
  const auto style = static_cast<std::uint32_t>(GetWindowLongPtrW(edit, GWL_STYLE));
  EXPECT_NE(props.out.find("\nStyle\t" + ToUtf8(HexText(style)) + " WS_CHILD | WS_VISIBLE"), std::string::npos)
      << props.out;

  const CliRun list = Cli(L"list --find \"text:\\\"hello from\\\" pid:" + std::to_wstring(target.Id()) + L"\"");
  ASSERT_EQ(list.exitCode, 0u) << list.err;
  // The hit under its ancestor, and nothing else.
  const std::string editLine = "(Edit)[" + ToUtf8(Dec(edit)) + "]\n";
  EXPECT_NE(list.out.find(ToUtf8(kFrameCaption) + "(" + ToUtf8(kFrameClass) + ")["), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(editLine), std::string::npos) << list.out;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
}

// The same cases as the GUI's sender gives, with the handle in decimal and in hex.
TEST_F(CliWin, SendPrintsWhatTheGuiShows) {
  ASSERT_NE(echo, nullptr);
  struct Case {
    std::wstring args;
    const char* shown;
  } cases[] = {
      {Dec(echo) + L" " + std::to_wstring(kEchoWParam) + L" -1 0", "Message result is 4294967295\n"},
      {Hex(echo) + L" " + std::to_wstring(kEchoLParam) + L" 0 $FFFFFFFF", "Message result is 4294967295\n"},
      {Dec(echo) + L" ECHO_WPARAM=$8010 \" 7\" 0", "Message result is 7\n"},
      {Dec(echo) + L" " + std::to_wstring(kEchoLParam) + L" 0 \" x1F\"", "Message result is 31\n"},
      {Dec(frame) + L" WM_GETTEXTLENGTH", "Message result is 12\n"},  // "Target Frame"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun run = Cli(L"send " + c.args);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, c.shown);
  }
  // A typed address for a message the system copies is refused, as in the GUI.
  const CliRun refused = Cli(L"send " + Dec(frame) + L" WM_GETTEXT 100 $12345678");
  EXPECT_EQ(refused.exitCode, 1u);
  EXPECT_NE(refused.err.find("was not sent"), std::string::npos) << refused.err;
}

// Snapshots before and after the target creates, renames and destroys windows: the
// diff names exactly those.
TEST_F(CliWin, DiffOfTwoSnapshotsListsWhatTheTargetChanged) {
  PostMessageW(frame, kBurstCreateMessage, 2, 0);
  std::vector<HWND> burst;
  for (int i = 0; i < 200 && burst.size() < 2; ++i) {
    Sleep(25);
    burst = TopLevelWindowsOf(target.Id(), kBurstClass);
  }
  ASSERT_EQ(burst.size(), 2u);
  const std::wstring burstLabels[] = {TextOf(burst[0]) + L"(OrvaneBurstWindow)[" + Dec(burst[0]) + L"]",
                                      TextOf(burst[1]) + L"(OrvaneBurstWindow)[" + Dec(burst[1]) + L"]"};
  const std::wstring before = TempFile(L"snb"), after = TempFile(L"sna");
  ASSERT_EQ(Cli(L"snapshot \"" + before + L"\"").exitCode, 0u);

  PostMessageW(frame, kBurstDestroyMessage, 0, 0);  // both burst windows go
  for (int i = 0; i < 200 && (IsWindow(burst[0]) || IsWindow(burst[1])); ++i) Sleep(25);
  ASSERT_EQ(Cli(L"caption \"Renamed \u00e9\" " + Dec(frame)).exitCode, 0u);
  PostMessageW(frame, kBurstCreateMessage, 1, 0);
  std::vector<HWND> created;
  for (int i = 0; i < 200 && created.empty(); ++i) {
    Sleep(25);
    created = TopLevelWindowsOf(target.Id(), kBurstClass);
  }
  ASSERT_EQ(created.size(), 1u);
  ASSERT_EQ(Cli(L"snapshot \"" + after + L"\"").exitCode, 0u);

  const CliRun diff = Cli(L"diff \"" + before + L"\" \"" + after + L"\"");
  ASSERT_EQ(diff.exitCode, 0u) << diff.err;
  auto line = [](const char* what, const std::wstring& label) { return what + ToUtf8(label) + "\n"; };
  for (const std::string& expected :
       {line("created   ", L"Burst window 0(OrvaneBurstWindow)[" + Dec(created[0]) + L"]"),
        line("destroyed ", burstLabels[0]),
        line("destroyed ", burstLabels[1]),
        line("changed   ", L"Renamed \u00e9(OrvaneTestFrame)[" + Dec(frame) + L"]") +
            "    caption: \"Target Frame\" -> \"Renamed \xC3\xA9\"\n"}) {
    EXPECT_NE(diff.out.find(expected), std::string::npos) << expected << "\nin\n" << diff.out;
  }
  EXPECT_EQ(diff.out.find("(OrvaneTestEcho)"), std::string::npos) << "a window that did not change is listed";

  // A damaged file is refused with its reason, never a crash.
  const std::wstring broken = TempFile(L"snx");
  const std::string good = ReadAll(after);
  HANDLE file = CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, good.data(), static_cast<DWORD>(good.size() / 2), &written, nullptr);
  CloseHandle(file);
  const CliRun refused = Cli(L"diff \"" + before + L"\" \"" + broken + L"\"");
  EXPECT_EQ(refused.exitCode, 1u);
  EXPECT_NE(refused.err.find("not valid JSON"), std::string::npos) << refused.err;

  // So is one that lists a window twice: matched by handle, one copy would vanish.
  std::string twice = good;
  const std::string frameEntry = "\"handle\": " + std::to_string(static_cast<unsigned>(FromHwnd(frame))) + ",";
  const std::string echoEntry = "\"handle\": " + std::to_string(static_cast<unsigned>(FromHwnd(echo))) + ",";
  ASSERT_NE(twice.find(echoEntry), std::string::npos);
  twice.replace(twice.find(echoEntry), echoEntry.size(), frameEntry);
  file = CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  WriteFile(file, twice.data(), static_cast<DWORD>(twice.size()), &written, nullptr);
  CloseHandle(file);
  const CliRun damaged = Cli(L"diff \"" + before + L"\" \"" + broken + L"\"");
  EXPECT_EQ(damaged.exitCode, 1u);
  EXPECT_EQ(damaged.out, "");
  EXPECT_NE(damaged.err.find("window " + ToUtf8(Dec(frame)) + " appears twice"), std::string::npos) << damaged.err;
  EXPECT_EQ(damaged.err.find('\n'), damaged.err.size() - 1) << damaged.err;
  for (const std::wstring& f : {before, after, broken}) DeleteFileW(f.c_str());
}

TEST_F(CliWin, ExitCodesForAGoneWindowAHungOneAndBadUsage) {
  ASSERT_NE(echo, nullptr);
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  DestroyWindow(gone);
  struct Case {
    std::wstring args;
    DWORD code;
  } cases[] = {
      {L"props " + Dec(gone), 2},
      {L"send " + Hex(gone) + L" WM_NULL", 2},
      {L"hide " + Dec(gone), 2},
      {L"props", 1},
      {L"frobnicate", 1},
      {L"alpha 300 " + Dec(frame), 1},
      {L"list --find pid:", 1},
      {L"send " + Dec(echo) + L" WM_BOGUS", 1},  // no message by that name: nothing is sent
      {L"send " + Dec(echo) + L" " + std::to_wstring(kEchoSleep) + L" 3000 0 --timeout 300", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exitCode, c.code);
    // One line on standard error.
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  // The hung window's program answers again afterwards, and the commands act.
  Sleep(3000);
  EXPECT_EQ(Cli(L"alpha 200 " + Dec(frame)).exitCode, 0u);
  BYTE alpha = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(frame, nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(Cli(L"alpha 255 " + Dec(frame)).exitCode, 0u);
  EXPECT_EQ(GetWindowLongPtrW(frame, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

// Output that does not all arrive ends in exit 1 and one line on standard error, for every
// command that prints: a script trusts the exit code to trust what it read.
TEST_F(CliWin, OutputThatCannotBeWrittenEndsInFailure) {
  ASSERT_NE(echo, nullptr);
  const std::wstring printing[] = {L"help",
                                   L"list",
                                   L"list --json",
                                   L"props " + Dec(frame),
                                   L"props --json " + Dec(frame),
                                   L"snapshot -",
                                   L"send " + Dec(frame) + L" WM_GETTEXTLENGTH"};
  auto expectFailure = [](const CliRun& run, const char* named) {
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  };
  // A pipe whose reader has gone (a script's `| head` that has finished).
  for (const std::wstring& args : printing) {
    SCOPED_TRACE(args);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = nullptr, writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
    CloseHandle(reader);
    expectFailure(Cli(args, writer), "standard output cannot be written");
    CloseHandle(writer);
  }
  // A full device: Wine's Z: drive reaches Linux's /dev/full, which refuses every write.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE full = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                  OPEN_EXISTING, 0, nullptr);
  if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no full device on this system";
  for (const std::wstring& args : printing) {
    SCOPED_TRACE(args);
    expectFailure(Cli(args, full), "standard output cannot be written");
  }
  // Commands that print nothing do not fail for want of room.
  EXPECT_EQ(Cli(L"show " + Dec(frame), full).exitCode, 0u);
  CloseHandle(full);
  expectFailure(Cli(L"snapshot Z:\\dev\\full"), "Z:\\dev\\full: cannot be written");
}

// What "Save snapshot of this window..." writes: the window and its whole subtree, read
// back with the command line's reader; a window that has gone saves nothing.
TEST_F(CliWin, TheGuiSavesAWindowsSubtreeAsTheCommandLineReadsIt) {
  Win32WindowSystem windows;
  Win32WindowFacts facts;
  const std::wstring path = TempFile(L"sng");
  WriteSnapshotFile(path, windows, facts, FromHwnd(frame));
  const DesktopDocument document = FromJson(ReadAll(path));
  ASSERT_EQ(document.windows.size(), 1u);
  const WindowRecord& top = document.windows[0];
  EXPECT_EQ(top.handle, static_cast<std::uint32_t>(FromHwnd(frame)));
  EXPECT_EQ(top.caption, L"Target Frame");
  const HWND panel = GetWindow(frame, GW_CHILD);
  ASSERT_EQ(top.children.size(), 1u);
  EXPECT_EQ(top.children[0].handle, static_cast<std::uint32_t>(FromHwnd(panel)));
  ASSERT_EQ(top.children[0].children.size(), 1u);
  EXPECT_EQ(top.children[0].children[0].caption, L"Go");  // the grandchild, never expanded anywhere
  const CliRun diff = Cli(L"diff \"" + path + L"\" \"" + path + L"\"");
  EXPECT_EQ(diff.exitCode, 0u);
  EXPECT_EQ(diff.out, "");

  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  DestroyWindow(gone);
  EXPECT_THROW(WriteSnapshotFile(path, windows, facts, FromHwnd(gone)), AppError);
  DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace orvane::testing
