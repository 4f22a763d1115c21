// Faults that probes of the running program found, each reproduced through the real main
// window against another process: an error report raised inside the tree's notification,
// and the message sender aimed at Orvane's own windows.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "commands/MessageSender.h"
#include "common/AppError.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {
namespace {

class ProbeFaults : public FormTest {
 protected:
  static void SetUpTestSuite() {
    FormTest::SetUpTestSuite();
    LookUpSetLayeredWindowAttributes();
  }
  void SetUp() override {
    FormTest::SetUp();
    ShowActive();
    Drain();
  }
  TreeNode NodeOf(HWND window) {
    form->treePanel.tree.SelectNodeByHandle(FromHwnd(window));
    return form->treePanel.Lst.Selected();
  }

  TargetProcess target;
  HWND frame = target.Frame();
};

// Stands for the user while the report is up: then a rebuild is asked for (as a pin tick
// or a window event does), the tree's generation is read, and the box is closed.
class RebuildWhileReportIsUp {
 public:
  explicit RebuildWhileReportIsUp(TOrvane& form) : form_(form) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~RebuildWhileReportIsUp() {
    stop_ = true;
    WaitForSingleObject(thread_, 20000);
    CloseHandle(thread_);
  }
  bool Saw() const { return saw_; }
  int Boxes() const { return boxes_; }
  std::uint64_t GenerationWhileUp() const { return generation_; }
  std::wstring Text() const { return text_; }

 private:
  static DWORD WINAPI Run(LPVOID self) {
    static_cast<RebuildWhileReportIsUp*>(self)->Watch();
    return 0;
  }
  static BOOL CALLBACK FindBox(HWND window, LPARAM self) {
    auto* me = reinterpret_cast<RebuildWhileReportIsUp*>(self);
    if (ClassOf(window) == L"#32770" && IsWindowVisible(window)) {
      me->box_ = window;
      return FALSE;
    }
    return TRUE;
  }
  void Watch() {
    const DWORD thread = GetWindowThreadProcessId(form_.Handle(), nullptr);
    while (!stop_) {
      box_ = nullptr;
      EnumThreadWindows(thread, FindBox, reinterpret_cast<LPARAM>(this));
      if (box_ == nullptr) {
        Sleep(20);
        continue;
      }
      if (boxes_++ == 0) {
        wchar_t text[512] = L"";
        GetWindowTextW(GetDlgItem(box_, 0xFFFF), text, 512);
        text_ = text;
        DWORD_PTR result = 0;
        SendMessageTimeoutW(form_.Handle(), WM_COMMAND, MAKEWPARAM(static_cast<int>(ControlId::RefBtn), BN_CLICKED),
                            reinterpret_cast<LPARAM>(form_.treePanel.RefBtn.Handle()), SMTO_NORMAL, 10000, &result);
        // The main thread sits in the box's message loop: nothing writes the count now.
        generation_ = form_.treePanel.Lst.Generation();
        saw_ = true;
      }
      // Any later box is closed too, so that the test ends and can count it.
      const HWND box = box_;
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
    }
  }

  TOrvane& form_;
  HANDLE thread_ = nullptr;
  HWND box_ = nullptr;
  std::atomic<bool> stop_{false}, saw_{false};
  std::atomic<int> boxes_{0};
  std::atomic<std::uint64_t> generation_{0};
  std::wstring text_;
};

// The inspector, run by a click on another node, finds the selected window disabled and
// its thread hung, and reports it from inside NM_CLICK; the control then goes on to select
// the clicked node. A rebuild asked for while the report is up must wait until the
// control has returned, or it deletes that node under the control (Wine's tree view
// asserts and the process aborts).
TEST_F(ProbeFaults, ARebuildAskedForWhileAReportFromTheTreeIsUpWaitsForTheControl) {
  form->RefBtnClick();
  const TreeNode frameNode = NodeOf(frame);
  ASSERT_NE(frameNode, 0u);
  // Another thread's window than the hung one: Orvane's own.
  const TreeNode otherNode = NodeOf(form->Handle());
  ASSERT_NE(otherNode, 0u);
  form->treePanel.Lst.Select(frameNode);
  Drain();
  ASSERT_TRUE(form->statePanel.WEn.Checked());
  EnableWindow(frame, FALSE);
  Hang(frame, 60000, kHangMessage);

  RECT item{};
  ASSERT_TRUE(TreeView_GetItemRect(form->treePanel.Lst.Handle(), reinterpret_cast<HTREEITEM>(otherNode), &item, TRUE));
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  const std::uint64_t generation = form->treePanel.Lst.Generation();
  {
    RebuildWhileReportIsUp user(*form);
    PostMessageW(form->treePanel.Lst.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(form->treePanel.Lst.Handle(), WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(PumpUntil([&] { return user.Saw(); }));
    EXPECT_EQ(user.Text(), ErrorReportText(kNotAnsweredMessage));
    EXPECT_EQ(user.GenerationWhileUp(), generation) << "the tree was cleared under its own notification";
    // The rebuild that was put off runs once the control has returned.
    EXPECT_TRUE(PumpUntil([&] { return form->treePanel.Lst.Generation() == generation + 1; }));
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(user.Boxes(), 1);
  }
  EXPECT_TRUE(form->treePanel.Lst.IsShown());
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(form->Handle()));
}

// Probed sends to Orvane's own windows that ran into an access violation, unbound the
// form or re-entered the sender: every one is refused with a warning, and the windows
// and the form go on working.
TEST_F(ProbeFaults, OrvanesOwnWindowsTakeOnlyMessagesThatCarryNoAddressAndStartNothing) {
  struct Recorded : SenderDialogs {
    std::vector<std::wstring> warnings, information;
    void ShowWarning(const std::wstring& text) override { warnings.push_back(text); }
    void ShowInformation(const std::wstring& text) override { information.push_back(text); }
  } dialogs;
  struct Typed : TextControl {
    std::wstring text;
    std::wstring Text() override { return text; }
    void SetText(const std::wstring& t) override { text = t; }
  } msg, wParam, lParam;
  NamedWindow selected(0);
  Win32WindowSystem windows;
  CommandTarget selectedTarget(windows, selected);
  MessageSender sender(windows, msg, wParam, lParam, dialogs, selectedTarget);

  const HWND main = form->Handle();
  const std::wstring postMId = std::to_wstring(static_cast<int>(ControlId::PostM));
  struct Case {
    HWND window;
    const wchar_t *msg, *wParam, *lParam;
  } refused[] = {
      {main, L"WM_GETMINMAXINFO=$0024", L"0", L"0"},
      {main, L"WM_DPICHANGED=$02E0", L"0", L"0"},
      {main, L"WM_DPICHANGED=$02E0", L"0", L"4096"},
      {main, L"WM_NCCREATE=$0081", L"0", L"0"},
      {main, L"WM_NCDESTROY=$0082", L"0", L"0"},
      {main, L"WM_COMMAND=$0111", postMId.c_str(), L"0"},  // the Send button's id: a send within a send
      {form->treePanel.Lst.Handle(), L"TVM_INSERTITEMW=$1132", L"0", L"0"},
      {form->statePanel.Cap.Handle(), L"EM_GETLINE=$00C4", L"0", L"0"},
      {form->statePanel.Cap.Handle(), L"WM_CREATE=$0001", L"0", L"0"},
      {form->statePanel.Cap.Handle(), L"WM_STYLECHANGED=$007D", L"0", L"0"},
      {form->senderPanel.PostM.Handle(), L"WM_WINDOWPOSCHANGING=$0046", L"0", L"0"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::wstring(c.msg) + L" " + ClassOf(c.window));
    dialogs.warnings.clear();
    dialogs.information.clear();
    selected.Set(FromHwnd(c.window));
    msg.text = c.msg, wParam.text = c.wParam, lParam.text = c.lParam;
    sender.PostMClick();
    EXPECT_TRUE(dialogs.information.empty()) << ::testing::PrintToString(dialogs.information);
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_NE(dialogs.warnings[0].find(L"was not sent"), std::wstring::npos);
  }

  // Messages that only ask for a value still go out, and are answered.
  selected.Set(FromHwnd(form->statePanel.Cap.Handle()));
  SetWindowTextW(form->statePanel.Cap.Handle(), L"four");
  dialogs.warnings.clear();
  msg.text = L"WM_GETTEXTLENGTH=$000E", wParam.text = L"0", lParam.text = L"0";
  sender.PostMClick();
  EXPECT_TRUE(dialogs.warnings.empty());
  ASSERT_EQ(dialogs.information.size(), 1u);
  EXPECT_EQ(dialogs.information[0], L"Message result is 4");

  // The form is still bound: closing it ends the message loop.
  EXPECT_TRUE(IsWindow(main));
  SendMessageW(main, WM_CLOSE, 0, 0);
  MSG quit{};
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace orvane::testing
