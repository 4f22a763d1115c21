// The message log window against another process: its lines, filters, Pause, a window of
// its own program, a program that ends, Ctrl+L on the tree's selection, and closing.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "log/MessageLogWindow.h"
#include "log/MessageLogSession.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {
namespace {

constexpr UINT kLogged = WM_USER + 5;

std::wstring CellText(HWND list, int row, int column) {
  wchar_t text[512] = L"";
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 512;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// The first row whose Message cell begins with `message`, or -1.
int RowOf(HWND list, const std::wstring& message, int from = 0) {
  for (int row = from; row < RowCount(list); ++row) {
    if (CellText(list, row, 3).starts_with(message)) return row;
  }
  return -1;
}

bool Is32Bit(DWORD process) {
  const UniqueHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  USHORT processMachine = 0, nativeMachine = 0;
  return IsWow64Process2(handle.Get(), &processMachine, &nativeMachine) && processMachine != IMAGE_FILE_MACHINE_UNKNOWN;
}

class MessageLogWindowWin : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_NE(frame, nullptr);
    if (Is32Bit(target.Id()) != (sizeof(void*) == 4)) GTEST_SKIP() << "the target has the other bitness";
  }
  // Polls the log window as its timer does until the condition holds.
  template <typename Condition>
  bool PollUntil(MessageLogWindow& log, Condition condition) {
    return PumpUntil([&] {
      log.Poll();
      return condition();
    });
  }

  TargetProcess target;
  HWND frame = target.Frame();
};

TEST_F(MessageLogWindowWin, ListsPostedAndSentMessagesWithTheirParametersAndFilters) {
  MessageLogWindow log;
  log.Open(form->Handle(), FromHwnd(frame));
  ASSERT_TRUE(log.Logging()) << log.StatusText();
  const HWND list = log.List();
  ASSERT_TRUE(PostMessageW(frame, kLogged, 5, 6));
  // The program sets its own caption: under Wine a hook sees no text or result of a send
  // from another process.
  ASSERT_TRUE(PostMessageW(frame, kSetOwnTextMessage, reinterpret_cast<WPARAM>(frame), 0));
  ASSERT_TRUE(PollUntil(log, [&] { return RowOf(list, L"WM_USER+5") >= 0 && RowOf(list, L"WM_SETTEXT") >= 0; }));
  EXPECT_EQ(RowCount(list), static_cast<int>(log.Lines().ShownCount()));

  const int posted = RowOf(list, L"WM_USER+5");
  EXPECT_EQ(CellText(list, posted, 2), L"posted");
  EXPECT_EQ(CellText(list, posted, 3), L"WM_USER+5 (0x405)");
  EXPECT_EQ(CellText(list, posted, 4), L"0x5");
  EXPECT_EQ(CellText(list, posted, 5), L"0x6");
  EXPECT_NE(CellText(list, posted, 1).find(kFrameClass), std::wstring::npos);
  const int sent = RowOf(list, L"WM_SETTEXT");
  EXPECT_EQ(CellText(list, sent, 2), L"sent");
  EXPECT_EQ(CellText(list, sent, 7), L"text=\"" + std::wstring(kOwnText) + L"\"");
  const int returned = RowOf(list, L"WM_SETTEXT", sent + 1);
  ASSERT_GE(returned, 0);
  EXPECT_EQ(CellText(list, returned, 2), L"returned");
  EXPECT_EQ(CellText(list, returned, 6), L"0x1");  // WM_SETTEXT's TRUE

  // A name to show: only its lines; the kinds' boxes as clicked by the user.
  log.SetFilter({.include = L"WM_SETTEXT"});
  ASSERT_EQ(RowCount(list), 2);
  SendMessageW(GetDlgItem(log.Handle(), kLogReturnedId), BM_CLICK, 0, 0);
  ASSERT_EQ(RowCount(list), 1);
  EXPECT_EQ(CellText(list, 0, 2), L"sent");
  log.SetFilter({.exclude = L"WM_SETTEXT", .sent = false, .returned = false});
  for (int row = 0; row < RowCount(list); ++row)
    EXPECT_EQ(CellText(list, row, 2), L"posted");
  EXPECT_GE(RowOf(list, L"WM_USER+5"), 0);

  // Paused: what comes meanwhile is not kept, and the status says how much.
  log.SetFilter({});
  SendMessageW(GetDlgItem(log.Handle(), kLogPauseId), BM_CLICK, 0, 0);
  ASSERT_TRUE(PostMessageW(frame, kLogged, 7, 0));
  ASSERT_TRUE(PollUntil(log, [&] { return log.StatusText().find(L"Paused: 0 not kept") == std::wstring::npos; }));
  EXPECT_NE(log.StatusText().find(L"not kept"), std::wstring::npos) << log.StatusText();
  SendMessageW(GetDlgItem(log.Handle(), kLogPauseId), BM_CLICK, 0, 0);
  ASSERT_TRUE(PostMessageW(frame, kLogged, 8, 0));
  ASSERT_TRUE(PollUntil(log, [&] { return RowOf(list, L"WM_USER+5", posted + 1) >= 0; }));
  for (int row = 0; row < RowCount(list); ++row) {
    if (CellText(list, row, 3).starts_with(L"WM_USER+5")) {
      EXPECT_NE(CellText(list, row, 4), L"0x7");
    }
  }
  EXPECT_EQ(CellText(list, RowOf(list, L"WM_USER+5", posted + 1), 4), L"0x8");

  // Clear empties the view; closing the window removes the hooks, so that another log
  // may take the thread at once.
  SendMessageW(GetDlgItem(log.Handle(), kLogClearId), BM_CLICK, 0, 0);
  EXPECT_EQ(RowCount(list), 0);
  SendMessageW(log.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(log.Logging());
  EXPECT_NO_THROW(MessageLogSession(FromHwnd(frame), msglog::Scope::Window));
}

// Properties reading the logged control's text is Orvane's doing: its lines are kept but
// not shown until "Orvane's own" is ticked, and then say whose they are.
TEST_F(MessageLogWindowWin, OrvanesOwnReadsShowOnlyWhenAskedForAndSaySo) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  MessageLogWindow log;
  log.Open(form->Handle(), FromHwnd(edit));
  ASSERT_TRUE(log.Logging()) << log.StatusText();
  const HWND list = log.List();
  ASSERT_TRUE(PostMessageW(edit, kLogged, 1, 2));
  ASSERT_TRUE(PollUntil(log, [&] { return RowOf(list, L"WM_USER+5") >= 0; }));

  form->tools.OpenProperties(FromHwnd(edit), false);
  // Every line is kept, the post's and the read's two pairs; one is shown.
  ASSERT_TRUE(PollUntil(log, [&] { return log.Lines().Count() >= 5; }));
  EXPECT_EQ(log.Lines().ShownCount(), 1u);
  EXPECT_EQ(RowCount(list), 1);

  SendMessageW(GetDlgItem(log.Handle(), kLogOrvanesId), BM_CLICK, 0, 0);
  ASSERT_TRUE(PollUntil(log, [&] { return RowOf(list, L"WM_GETTEXT") >= 0; }));
  const int row = RowOf(list, L"WM_GETTEXT (");
  EXPECT_EQ(CellText(list, row, 2), L"sent by Orvane");
  EXPECT_EQ(CellText(list, RowOf(list, L"WM_USER+5"), 2), L"posted");
}

TEST_F(MessageLogWindowWin, SaysWhyWhenTheWindowIsItsOwnOrItsProgramEnds) {
  MessageLogWindow log;
  log.Open(form->Handle(), FromHwnd(form->Handle()));
  EXPECT_FALSE(log.Logging());
  EXPECT_NE(log.StatusText().find(L"own"), std::wstring::npos) << log.StatusText();

  TargetProcess ending;
  log.Open(form->Handle(), FromHwnd(ending.Frame()));
  ASSERT_TRUE(log.Logging()) << log.StatusText();
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, ending.Id()));
  ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(ending.Frame(), nullptr), WM_QUIT, 0, 0));
  ASSERT_EQ(WaitForSingleObject(process.Get(), 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(PollUntil(log, [&] { return !log.Logging(); }));
  EXPECT_NE(log.StatusText().find(StateText(LogState::Ended)), std::wstring::npos) << log.StatusText();
}

TEST_F(MessageLogWindowWin, CtrlLOpensTheLogOnTheTreesSelection) {
  ShowActive();
  form->treePanel.tree.Rebuild();
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(frame));
  ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(frame));
  // Ctrl+L posted to the tree as the keyboard gives it, through the program's message loop.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  PostMessageW(form->treePanel.Lst.Handle(), WM_KEYDOWN, 'L', 1);
  Drain();
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ASSERT_TRUE(PumpUntil([&] {
    const HWND opened = FindWindowW(kMessageLogClass, nullptr);
    return opened != nullptr && IsWindowVisible(opened);
  }));
  auto* log = dynamic_cast<MessageLogWindow*>(form->tools.OpenedTool(kMenuLogMessages));
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->Logging()) << log->StatusText();
  EXPECT_NE(TextOf(log->Handle()).find(kFrameCaption), std::wstring::npos) << TextOf(log->Handle());
}

}  // namespace
}  // namespace orvane::testing
