// The desktop journal with the real hook application: the journal window lists a window
// of another process that lived 300 ms, with its class; orvane-cli's journal streams JSON
// lines; the hook application takes orvane-cli.exe from its folder and no other program.
//
// This program runs as "Orvane.exe" beside copies of the hook application, of
// orvane-cli.exe and of orvane-cli.exe under another name, "other-cli.exe" (see
// CMakeLists.txt): the hook application takes registrations only from Orvane.exe and
// orvane-cli.exe of its own folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "journal/DesktopJournalWindow.h"
#include "log/MessageLogWindow.h"
#include "app/MainForm.h"
#include "model/DesktopDocument.h"
#include "model/WindowLabel.h"

namespace orvane {
namespace {

using testing::Environment;
using testing::HookAppGuard;
using testing::ReadAll;
using testing::TargetProcess;
using testing::TempFile;

std::wstring Beside(const wchar_t* file) {
  const std::wstring hookApp = Environment(L"ORVANE_HOOKAPP");
  return hookApp.substr(0, hookApp.find_last_of(L"\\/") + 1) + file;
}

// A command-line program running with its output and error in files, ended by its handle
// when this goes.
class CliProcess {
 public:
  CliProcess(const std::wstring& program, const std::wstring& arguments)
      : outPath_(TempFile(L"jo")), errPath_(TempFile(L"je")) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const UniqueHandle out(
        CreateFileW(outPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    const UniqueHandle err(
        CreateFileW(errPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out.Get();
    si.hStdError = err.Get();
    std::wstring line = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
      process_ = UniqueHandle(pi.hProcess);
      CloseHandle(pi.hThread);
      id_ = pi.dwProcessId;
    }
  }
  ~CliProcess() {
    if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.Get(), 99);
      WaitForSingleObject(process_.Get(), 5000);
    }
    DeleteFileW(outPath_.c_str());
    DeleteFileW(errPath_.c_str());
  }
  bool Started() const { return static_cast<bool>(process_); }
  DWORD Id() const { return id_; }
  // The exit code once it has ended within the time; 0xFFFFFFFF when it has not.
  DWORD Wait(DWORD limitMs) {
    DWORD code = 0xFFFFFFFF;
    if (WaitForSingleObject(process_.Get(), limitMs) == WAIT_OBJECT_0) GetExitCodeProcess(process_.Get(), &code);
    return code;
  }
  std::string Out() const { return ReadAll(outPath_); }
  std::string Err() const { return ReadAll(errPath_); }

 private:
  std::wstring outPath_, errPath_;
  UniqueHandle process_;
  DWORD id_ = 0;
};

// The target's burst window (one at a time here), or nullptr.
HWND BurstWindow(const TargetProcess& target) { return target.TopLevel(testing::kBurstClass); }

// Makes one window in the target and destroys it again after `lifeMs`; the window.
template <typename Wait>
HWND FlashWindow(const TargetProcess& target, DWORD lifeMs, Wait&& wait) {
  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 1, 0);
  HWND made = nullptr;
  wait([&] { return (made = BurstWindow(target)) != nullptr; }, 10000);
  wait([] { return false; }, lifeMs);
  PostMessageW(target.Frame(), testing::kBurstDestroyMessage, 0, 0);
  return made;
}

class JournalWin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::SetUpAsTheProgram(); }
  void SetUp() override { ASSERT_FALSE(Environment(L"ORVANE_HOOKAPP").empty()) << "ORVANE_HOOKAPP is not set"; }
  void TearDown() override {
    form.reset();
    MSG msg;  // drop what closing the window posted
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Runs the message loop until `done` holds or the time is up.
  bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 15000) {
    const DWORD start = GetTickCount();
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        DispatchOne(form ? form->Handle() : nullptr, msg);
      }
      if (done()) return true;
      const DWORD elapsed = GetTickCount() - start;
      if (elapsed >= limitMs) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(20, limitMs - elapsed), QS_ALLINPUT);
    }
  }

  // The main window, watching the desktop with the real hook application, registered; then
  // Ctrl+J, as the accelerator gives it: the journal opens and records from now on. The
  // journal window, or nullptr when either did not happen.
  HWND ConnectAndOpenJournal() {
    form = TOrvane::Create(GetModuleHandleW(nullptr),
                           {.hookAppPath = Environment(L"ORVANE_HOOKAPP"), .watchDesktop = true});
    ShowWindow(form->Handle(), SW_SHOW);
    if (!PumpUntil([&] { return form->VorlWatch && form->VorlWatch->Connected(); })) return nullptr;
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(kShortcutJournal, 1), 0);
    return FindWindowW(kJournalClass, kJournalTitle);
  }

  // The rows of the journal's list, cell by cell, as the list shows them.
  static std::vector<std::vector<std::wstring>> Rows(HWND list) {
    std::vector<std::vector<std::wstring>> rows;
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      std::vector<std::wstring> cells;
      for (int column = kTimeColumn; column <= kExeColumn; ++column) {
        wchar_t text[512] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        cells.emplace_back(text);
      }
      rows.push_back(std::move(cells));
    }
    return rows;
  }

  static int RowOf(const std::vector<std::vector<std::wstring>>& rows, const std::wstring& event, HWND window) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i][kEventColumn] == event && rows[i][kHandleColumn] == HandleText(FromHwnd(window))) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  HookAppGuard guard;
  std::unique_ptr<TOrvane> form;
};

TEST_F(JournalWin, ListsAWindowOfAnotherProcessThatLived300MsWithItsClass) {
  const HWND journal = ConnectAndOpenJournal();
  ASSERT_NE(journal, nullptr);
  EXPECT_TRUE(IsWindowVisible(journal));
  EXPECT_EQ(GetWindow(journal, GW_OWNER), form->Handle());
  const HWND list = GetDlgItem(journal, kJournalListId);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & LVS_OWNERDATA);

  TargetProcess target;
  // More rows than the list shows at once, so that following its end means something.
  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 40, 0);
  PostMessageW(target.Frame(), testing::kBurstDestroyMessage, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 80; }));
  ASSERT_TRUE(PumpUntil([&] { return BurstWindow(target) == nullptr; }));
  const HWND flash = FlashWindow(target, 300, [&](auto done, DWORD ms) { PumpUntil(done, ms); });
  ASSERT_NE(flash, nullptr);
  std::vector<std::vector<std::wstring>> rows;
  ASSERT_TRUE(PumpUntil([&] {
    rows = Rows(list);
    return RowOf(rows, L"created", flash) >= 0 && RowOf(rows, L"destroyed", flash) >= 0;
  })) << rows.size();
  ASSERT_FALSE(IsWindow(flash));
  // Newest last, and the list follows the end while nobody scrolled up.
  PumpUntil([] { return false; }, 300);
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const auto top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
  const auto perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  EXPECT_GT(count, perPage);
  EXPECT_GE(top + perPage, count) << top << " " << perPage << " " << count;
  const int created = RowOf(rows, L"created", flash), destroyed = RowOf(rows, L"destroyed", flash);
  EXPECT_LT(created, destroyed);  // newest last
  for (int row : {created, destroyed}) {
    // Read when the event came; the destroyed row from what was read while it lived.
    EXPECT_EQ(rows[static_cast<std::size_t>(row)][kClassColumn], testing::kBurstClass);
    EXPECT_EQ(rows[static_cast<std::size_t>(row)][kPidColumn], std::to_wstring(target.Id()));
    EXPECT_EQ(rows[static_cast<std::size_t>(row)][kExeColumn].empty(), false);
  }

  // Enter on a row of a window that lives selects it in the tree; on one that has gone,
  // the status line says so.
  const auto activate = [&](int row) {
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    SetFocus(list);
    SendMessageW(journal, WM_COMMAND, IDOK, 0);  // Enter, as the dialog manager gives it
  };
  const HWND status = GetDlgItem(journal, kJournalStatusId);
  activate(destroyed);
  wchar_t text[512] = L"";
  GetWindowTextW(status, text, 512);
  EXPECT_NE(std::wstring(text).find(L"has gone"), std::wstring::npos) << text;
  const int frameRow = RowOf(rows, L"created", target.Frame());
  ASSERT_GE(frameRow, 0);
  activate(frameRow);
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(target.Frame()));
  // A control's row names the window it is in.
  const HWND panel = FindWindowExW(target.Frame(), nullptr, testing::kPanelClass, nullptr);
  const int panelRow = RowOf(rows, L"created", panel);
  ASSERT_GE(panelRow, 0);
  const std::wstring parent = rows[static_cast<std::size_t>(panelRow)][kParentColumn];
  EXPECT_NE(parent.find(std::wstring(L"(") + testing::kFrameClass + L")[" + HandleText(FromHwnd(target.Frame())) + L"]"),
            std::wstring::npos)
      << parent;
  EXPECT_EQ(rows[static_cast<std::size_t>(frameRow)][kParentColumn], L"");

  // The filter takes the find bar's words.
  SetDlgItemTextW(journal, kJournalFilterId, (std::wstring(L"class:") + testing::kBurstClass).c_str());
  rows = Rows(list);
  ASSERT_GE(rows.size(), 2u);
  for (const auto& row : rows)
    EXPECT_EQ(row[kClassColumn], testing::kBurstClass);

  // Esc closes it (it is hidden and goes on recording); Ctrl+J shows it again.
  SendMessageW(journal, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(journal));
  SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(kShortcutJournal, 1), 0);
  EXPECT_TRUE(IsWindowVisible(journal));
}

TEST_F(JournalWin, OrvanesOwnWindowsAreLeftOutUntilTheBoxAsksForThem) {
  const HWND journal = ConnectAndOpenJournal();
  ASSERT_NE(journal, nullptr);
  const HWND list = GetDlgItem(journal, kJournalListId), own = GetDlgItem(journal, kJournalOwnId);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(SendMessageW(own, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  form->findBar.Open();  // a window of Orvane's own, made now; then one of another program
  TargetProcess target;
  std::vector<std::vector<std::wstring>> rows;
  ASSERT_TRUE(PumpUntil([&] { return RowOf(rows = Rows(list), L"created", target.Frame()) >= 0; }));
  const std::wstring self = std::to_wstring(GetCurrentProcessId());
  for (const auto& row : rows)
    EXPECT_NE(row[kPidColumn], self) << row[kClassColumn];

  SendMessageW(own, BM_CLICK, 0, 0);
  rows = Rows(list);
  EXPECT_GE(RowOf(rows, L"created", form->findBar.Handle()), 0);
  EXPECT_GE(RowOf(rows, L"created", target.Frame()), 0);
}

std::wstring StatusOf(HWND journal) {
  wchar_t text[512] = L"";
  GetDlgItemTextW(journal, kJournalStatusId, text, 512);
  return text;
}

struct BurstWalk {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectBurstWindow(HWND window, LPARAM param) {
  auto& walk = *reinterpret_cast<BurstWalk*>(param);
  DWORD pid = 0;
  wchar_t cls[64] = L"";
  GetWindowThreadProcessId(window, &pid);
  GetClassNameW(window, cls, 64);
  if (pid == walk.pid && std::wstring(cls) == testing::kBurstClass) walk.found.push_back(window);
  return TRUE;
}

// The target's burst windows, in no particular order.
std::vector<HWND> BurstWindows(const TargetProcess& target) {
  BurstWalk walk{target.Id(), {}};
  EnumWindows(CollectBurstWindow, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

TEST_F(JournalWin, WhatCameAndWentWhileTheHookAppWasKilledIsListedOnceMarkedFoundOnReconnect) {
  TargetProcess target;
  const HWND journal = ConnectAndOpenJournal();
  ASSERT_NE(journal, nullptr);
  const HWND list = GetDlgItem(journal, kJournalListId);
  // Made while it runs, and listed: no report of them is still on its way at the kill.
  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 3, 0);
  std::vector<HWND> before;
  ASSERT_TRUE(PumpUntil([&] {
    before = BurstWindows(target);
    const auto rows = Rows(list);
    return before.size() == 3 &&
           std::all_of(before.begin(), before.end(), [&](HWND w) { return RowOf(rows, L"created", w) >= 0; });
  }));

  // Killed as a crash or the task manager would; while it is away (nothing here runs the
  // loop, so it stays away) the target destroys its windows and makes others.
  testing::EndHookApp();
  // The new ones first, then the old ones go: no new window can take an old one's handle
  // (and caption), which would leave nothing to find.
  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 2, 0);
  for (HWND window : before)
    PostMessageW(target.Frame(), testing::kDestroyOwnMessage, reinterpret_cast<WPARAM>(window), 0);
  std::vector<HWND> after;
  for (int i = 0; i < 500 && (after = BurstWindows(target)).size() != 2; ++i)
    Sleep(20);
  ASSERT_EQ(after.size(), 2u);
  for (HWND window : before) {
    ASSERT_FALSE(IsWindow(window));
    ASSERT_EQ(std::count(after.begin(), after.end(), window), 0);
  }

  const auto count = [&](const std::vector<std::vector<std::wstring>>& rows, const std::wstring& event, HWND window) {
    return std::count_if(rows.begin(), rows.end(), [&](const std::vector<std::wstring>& row) {
      return row[kEventColumn] == event && row[kHandleColumn] == HandleText(FromHwnd(window));
    });
  };
  const std::wstring destroyedFound = L"destroyed (found on reconnect)", createdFound = L"created (found on reconnect)";
  std::vector<std::vector<std::wstring>> rows;
  ASSERT_TRUE(PumpUntil([&] {
    rows = Rows(list);
    return form->VorlWatch->Connected() && count(rows, createdFound, after[0]) + count(rows, createdFound, after[1]) == 2;
  }, 30000)) << rows.size() << " rows; connected " << form->VorlWatch->Connected() << "; "
      << ::testing::PrintToString(StatusOf(journal));
  PumpUntil([] { return false; }, 1500);  // the new hook application's own reports, if any
  rows = Rows(list);
  for (HWND window : before) {
    EXPECT_EQ(count(rows, destroyedFound, window), 1);
    EXPECT_EQ(count(rows, L"destroyed", window), 0);
  }
  for (HWND window : after) {
    EXPECT_EQ(count(rows, createdFound, window), 1);
    EXPECT_EQ(count(rows, L"created", window), 0);
  }
  // Each with what it was: the destroyed ones from what was read as the journal opened.
  std::vector<HWND> changed = before;
  changed.insert(changed.end(), after.begin(), after.end());
  for (const auto& row : rows) {
    if (std::none_of(changed.begin(), changed.end(), [&](HWND w) { return row[kHandleColumn] == HandleText(FromHwnd(w)); }))
      continue;
    EXPECT_EQ(row[kClassColumn], testing::kBurstClass) << row[kHandleColumn] << " " << row[kEventColumn];
    EXPECT_EQ(row[kPidColumn], std::to_wstring(target.Id()));
  }
  wchar_t status[512] = L"";
  GetDlgItemTextW(journal, kJournalStatusId, status, 512);
  EXPECT_NE(std::wstring(status).find(L"found on reconnect"), std::wstring::npos) << status;
}

TEST_F(JournalWin, TheCommandLinesJsonLinesHoldACreatedEventOfAWindowMadeMeanwhile) {
  TargetProcess target;
  CliProcess cli(Beside(L"orvane-cli.exe"), L"journal --json --seconds 8");
  ASSERT_TRUE(cli.Started());
  // Its watcher window exists before it registers, which it does at once.
  ASSERT_TRUE(PumpUntil([&] { return testing::TopLevelWindowOf(cli.Id(), L"TPUtilWindow") != nullptr; }));
  PumpUntil([] { return false; }, 1500);
  const HWND flash = FlashWindow(target, 300, [&](auto done, DWORD ms) { PumpUntil(done, ms); });
  ASSERT_NE(flash, nullptr);
  ASSERT_EQ(cli.Wait(20000), 0u) << cli.Err();

  const std::string out = cli.Out();
  std::size_t lines = 0;
  bool createdSeen = false;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the last line is not ended";
    const auto line = nlohmann::json::parse(out.substr(start, end - start));
    start = end + 1;
    ++lines;
    for (const char* key : {"time", "event", "window", "class", "caption", "pid", "exe"})
      EXPECT_TRUE(line.contains(key)) << key;
    if (line.at("event") == "created" && line.at("window") == static_cast<std::uint32_t>(FromHwnd(flash))) {
      createdSeen = true;
      EXPECT_EQ(line.at("class"), ToUtf8(testing::kBurstClass));
      EXPECT_EQ(line.at("pid"), target.Id());
    }
  }
  EXPECT_GE(lines, 1u);
  EXPECT_TRUE(createdSeen) << out;
}

TEST_F(JournalWin, TheHookAppTakesOrvaneCliFromItsFolderButNoProgramOfAnotherName) {
  // The same program under another name, from the same folder, is refused.
  CliProcess other(Beside(L"other-cli.exe"), L"journal --seconds 1");
  ASSERT_TRUE(other.Started());
  EXPECT_EQ(other.Wait(20000), 1u);
  const std::string refusal = other.Err();
  EXPECT_NE(refusal.find("did not take the registration"), std::string::npos) << refusal;
  EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << refusal;  // one line

  CliProcess cli(Beside(L"orvane-cli.exe"), L"journal --seconds 1");
  ASSERT_TRUE(cli.Started());
  EXPECT_EQ(cli.Wait(20000), 0u) << cli.Err();
  EXPECT_EQ(cli.Err(), "");
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Properties and the message log open on one control of another program, with the hook
// application reporting every change of the desktop, Orvane's own windows' too: what
// Orvane's windows show as they follow the control must not make Orvane read the control
// again. Once a keystroke's effects have settled, nothing more is logged.
using LiveToolsWin = JournalWin;

TEST_F(LiveToolsWin, PropertiesAndTheLogOnOneControlDoNotFeedEachOther) {
  form = TOrvane::Create(GetModuleHandleW(nullptr), {.hookAppPath = Environment(L"ORVANE_HOOKAPP"), .watchDesktop = true});
  ShowWindow(form->Handle(), SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return form->VorlWatch && form->VorlWatch->Connected(); }));
  TargetProcess target;
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  form->tools.OpenProperties(FromHwnd(edit));
  form->tools.OpenTool(kMenuLogMessages, FromHwnd(edit));
  auto* log = dynamic_cast<MessageLogWindow*>(form->tools.OpenedTool(kMenuLogMessages));
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->Logging()) << log->StatusText();
  log->SetFilter({.orvanes = true});  // every line, whoever caused it

  const auto logged = [&](UINT message) {
    for (std::size_t i = 0; i < log->Lines().ShownCount(); ++i) {
      if (log->Lines().Shown(i).message == message) return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil([&] { return form->tools.Properties().Rows().size() > 0; }));
  ASSERT_TRUE(PostMessageW(edit, WM_CHAR, 'x', 1));
  ASSERT_TRUE(PumpUntil([&] { return logged(WM_CHAR); }));
  PumpUntil([] { return false; }, 2000);  // what the keystroke set going

  const std::size_t settled = log->Lines().ShownCount();
  PumpUntil([] { return false; }, 4000);
  std::wstring added;
  for (std::size_t i = settled; i < log->Lines().ShownCount() && i < settled + 20; ++i)
    added += TextLine(log->Lines().Shown(i)) + L"\n";
  EXPECT_EQ(log->Lines().ShownCount(), settled) << added;
}

}  // namespace
}  // namespace orvane
