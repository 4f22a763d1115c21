// The inspector, the window commands, the message sender and the caption pins through the
// real main window, driven as a user drives it (clicks, keys, typing), against the windows
// of another process. The parts themselves are tested on their own elsewhere; these prove
// the wiring and what the user sees.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EchoWindow.h"
#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "common/AppError.h"
#include "model/WindowLabel.h"

namespace orvane::testing {
namespace {

// Sends with a bound, so that a helper thread never waits for a thread that is stuck.
std::wstring TextWithin(HWND hwnd) {
  wchar_t buffer[512] = L"";
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 5000, &copied);
  return buffer;
}

// A helper thread that stands for the user at the screen while Orvane's thread works:
// it reads and closes (OK) every message box owned by the main window, and keeps sending
// the main window a message to see that it answers.
class BoxWatcher {
 public:
  struct Box {
    std::wstring caption, text;
    ULONGLONG shownAfterMs;
  };

  explicit BoxWatcher(HWND owner)
      : owner_(owner), ownerThread_(GetWindowThreadProcessId(owner, nullptr)), start_(GetTickCount64()) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~BoxWatcher() { Stop(); }
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  // Ends the thread; meanwhile this thread answers the message it may be sending.
  void Stop() {
    if (thread_ == nullptr) return;
    stop_ = true;
    const ULONGLONG until = GetTickCount64() + 20000;
    while (MsgWaitForMultipleObjects(1, &thread_, FALSE, 100, QS_SENDMESSAGE) != WAIT_OBJECT_0 &&
           GetTickCount64() < until) {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  std::vector<Box> Boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  ULONGLONG SlowestAnswerMs() const { return slowest_; }
  int Unanswered() const { return unanswered_; }
  int Answered() const { return answered_; }

 private:
  static BOOL CALLBACK FindBox(HWND window, LPARAM self) {
    auto* watcher = reinterpret_cast<BoxWatcher*>(self);
    if (ClassOf(window) == L"#32770" && GetWindow(window, GW_OWNER) == watcher->owner_ && IsWindowVisible(window)) {
      watcher->found_ = window;
      return FALSE;
    }
    return TRUE;
  }
  static DWORD WINAPI Run(LPVOID self) {
    static_cast<BoxWatcher*>(self)->Watch();
    return 0;
  }
  void Watch() {
    while (!stop_) {
      found_ = nullptr;
      EnumThreadWindows(ownerThread_, FindBox, reinterpret_cast<LPARAM>(this));
      if (found_ != nullptr) {
        Box box{TextWithin(found_), TextWithin(GetDlgItem(found_, 0xFFFF)), GetTickCount64() - start_};
        {
          std::lock_guard lock(mutex_);
          boxes_.push_back(box);
        }
        PostMessageW(found_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        for (int i = 0; i < 500 && IsWindow(found_); ++i)
          Sleep(10);
      }
      const ULONGLONG sent = GetTickCount64();
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(owner_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0) {
        slowest_ = std::max<ULONGLONG>(slowest_, GetTickCount64() - sent);
        ++answered_;
      } else {
        ++unanswered_;
      }
      Sleep(20);
    }
  }

  HWND owner_;
  DWORD ownerThread_;
  ULONGLONG start_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<ULONGLONG> slowest_{0};
  std::atomic<int> unanswered_{0}, answered_{0};
  HWND found_ = nullptr;  // only touched by the watching thread
  std::mutex mutex_;
  std::vector<Box> boxes_;
};

class FormCommands : public FormTest {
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

  // Handles messages (ticks of the pin timer among them) for a while.
  void PumpFor(DWORD milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
  }

  // Lists the windows again and selects one's node, as a click on it does.
  void Select(HWND window) {
    form->RefBtnClick();
    form->treePanel.tree.SelectNodeByHandle(FromHwnd(window));
    Drain();
    ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(window));
  }
  static void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
  // Replaces an edit's text by typing, as the user does after selecting it all.
  static void Type(HWND edit, const std::wstring& text) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    for (wchar_t ch : text)
      SendMessageW(edit, WM_CHAR, ch, 1);
  }
  HWND MsgEdit() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(form->senderPanel.Msg.Handle(), &info);
    return info.hwndItem;
  }
  // The thumb dragged to a position and let go: the bar tells its parent as it does.
  void DragAlphaTo(int position) {
    HWND bar = form->statePanel.AlphaTrack.Handle();
    SendMessageW(bar, TBM_SETPOS, TRUE, position);
    SendMessageW(form->Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(bar));
    SendMessageW(form->Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(bar));
    SendMessageW(form->Handle(), WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
  }
  // A key on the focused bar; the bar moves itself and notifies.
  void PressOnAlpha(UINT key) {
    SetFocus(form->statePanel.AlphaTrack.Handle());
    SendMessageW(form->statePanel.AlphaTrack.Handle(), WM_KEYDOWN, key, 1);
    SendMessageW(form->statePanel.AlphaTrack.Handle(), WM_KEYUP, key, 0xC0000001);
  }
  // Expands a node as the keyboard does, so the control raises its expansion event.
  void ExpandAsUser(TreeNode node) {
    form->treePanel.Lst.Select(node);
    SendMessageW(form->treePanel.Lst.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    Drain();
  }
  TreeNode Find(const std::wstring& label, TreeNode parent = 0) {
    for (TreeNode n = form->treePanel.Lst.FirstChild(parent); n != 0; n = form->treePanel.Lst.NextSibling(n)) {
      if (form->treePanel.Lst.Text(n) == label) return n;
    }
    return 0;
  }
  bool Listed(const std::wstring& caption, const wchar_t* cls, HWND window) {
    return Find(WindowLabel(caption, cls, FromHwnd(window))) != 0;
  }
  static BYTE AlphaOf(HWND window) {
    BYTE alpha = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr));
    return alpha;
  }
  static bool Layered(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
  // Makes the window's thread stop answering for a while and waits until it has.
  static void Hang(HWND window, DWORD milliseconds) { FormTest::Hang(window, milliseconds, kHangMessage); }
  // Makes a pin: the window selected, the caption typed, "Timer Start" clicked.
  void Pin(HWND window, const std::wstring& caption) {
    Select(window);
    Type(form->statePanel.Cap.Handle(), caption);
    ASSERT_TRUE(form->pinPanel.TimerB.Enabled());
    Click(form->pinPanel.TimerB.Handle());
  }

  TargetProcess target{L"--echo"};
  HWND frame = target.Frame();
  HWND panel = GetWindow(frame, GW_CHILD);
  HWND go = GetWindow(panel, GW_CHILD);
  HWND echo = target.TopLevel(kEchoClass);
};

// --- The inspector and the window state commands --------------------------------------

TEST_F(FormCommands, SelectingShowsTheWindowsStateAndTheBoxesActOnIt) {
  ShowWindowAsync(frame, SW_SHOWNA);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(frame) != FALSE; }));
  SetWindowLongPtrW(frame, GWL_EXSTYLE, GetWindowLongPtrW(frame, GWL_EXSTYLE) | WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(frame, 0, 120, LWA_ALPHA));
  ASSERT_FALSE(form->statePanel.WVis.Checked());
  ASSERT_FALSE(form->statePanel.WEn.Checked());

  Select(frame);
  EXPECT_TRUE(form->statePanel.WVis.Checked());
  EXPECT_TRUE(form->statePanel.WEn.Checked());
  EXPECT_TRUE(form->pinPanel.TimerB.Enabled());
  EXPECT_FALSE(form->pinPanel.TimerE.Enabled());
  EXPECT_EQ(form->statePanel.Cap.Text(), kFrameCaption);
  EXPECT_EQ(form->statePanel.AlphaTrack.Position(), 120);
  // Showing the state changed nothing in the window.
  EXPECT_TRUE(Layered(frame));
  EXPECT_EQ(AlphaOf(frame), 120);
  EXPECT_TRUE(IsWindowVisible(frame) && IsWindowEnabled(frame));

  Click(form->statePanel.WVis.Handle());
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(frame) == FALSE; }));
  Click(form->statePanel.WVis.Handle());
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(frame) != FALSE; }));
  Click(form->statePanel.WEn.Handle());
  EXPECT_FALSE(IsWindowEnabled(frame));
  EXPECT_FALSE(form->statePanel.WEn.Checked());
  Click(form->statePanel.WEn.Handle());
  EXPECT_TRUE(IsWindowEnabled(frame));

  // A hidden window that is not layered: the box and the bar follow it.
  const HWND unicode = target.TopLevel(kUnicodeClass);
  Select(unicode);
  EXPECT_FALSE(form->statePanel.WVis.Checked());
  EXPECT_TRUE(form->statePanel.WEn.Checked());
  EXPECT_EQ(form->statePanel.Cap.Text(), kUnicodeCaption);
  EXPECT_EQ(form->statePanel.AlphaTrack.Position(), 255);
  EXPECT_FALSE(Layered(unicode));
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(frame) != FALSE; }));  // the other is left alone
}

TEST_F(FormCommands, ChangeAndEnterRetitleTheWindowAndTheRebuiltLabelShowsIt) {
  Select(frame);
  const std::wstring byClick = L"Retitled \u65e5\u672c\u8a9e";
  Type(form->statePanel.Cap.Handle(), byClick);
  Click(form->statePanel.Change.Handle());
  EXPECT_EQ(TextOf(frame), byClick);
  EXPECT_TRUE(Listed(byClick, kFrameClass, frame));
  EXPECT_FALSE(Listed(kFrameCaption, kFrameClass, frame));
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(frame));
  EXPECT_EQ(form->statePanel.Cap.Text(), byClick);

  // Enter in the caption edit, as typed: the same command, and the key goes no further.
  const std::wstring byEnter = L"By Enter \u00e9";
  Type(form->statePanel.Cap.Handle(), byEnter);
  wchar_t keyLeft = L'?';
  const auto bound = form->statePanel.Cap.onKeyPress;
  form->statePanel.Cap.onKeyPress = [&](wchar_t& key) {
    bound(key);
    if (key == 0 || key == L'\r') keyLeft = key;
  };
  SetFocus(form->statePanel.Cap.Handle());
  const LPARAM enter = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16);
  PostMessageW(form->statePanel.Cap.Handle(), WM_KEYDOWN, VK_RETURN, enter);
  PostMessageW(form->statePanel.Cap.Handle(), WM_KEYUP, VK_RETURN, enter | 0xC0000000);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(frame) == byEnter; }));
  Drain();
  EXPECT_EQ(keyLeft, L'\0') << "Enter was passed on to the edit";
  EXPECT_TRUE(Listed(byEnter, kFrameClass, frame));
  EXPECT_EQ(form->statePanel.Cap.Text(), byEnter);
  EXPECT_EQ(GetFocus(), form->statePanel.Cap.Handle());
}

TEST_F(FormCommands, ChangeRetitlesAChildControlOfAnotherProcess) {
  Select(frame);
  const TreeNode frameNode = Find(WindowLabel(kFrameCaption, kFrameClass, FromHwnd(frame)));
  ASSERT_NE(frameNode, 0u);
  ExpandAsUser(frameNode);
  std::wstring children;
  for (TreeNode n = form->treePanel.Lst.FirstChild(frameNode); n != 0; n = form->treePanel.Lst.NextSibling(n))
    children += form->treePanel.Lst.Text(n) + L"; ";
  const TreeNode panelNode = Find(WindowLabel(L"", kPanelClass, FromHwnd(panel)), frameNode);
  ASSERT_NE(panelNode, 0u) << ::testing::PrintToString(children);
  ExpandAsUser(panelNode);
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(go));
  Drain();
  ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(go));
  EXPECT_EQ(form->statePanel.Cap.Text(), kGoCaption);

  Type(form->statePanel.Cap.Handle(), L"Stop \u00e9");
  Click(form->statePanel.Change.Handle());
  EXPECT_EQ(TextOf(go), L"Stop \u00e9");
  // The rebuild selected the top-level window under which the control lay.
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(frame));
  EXPECT_EQ(form->statePanel.Cap.Text(), kFrameCaption);
}

TEST_F(FormCommands, AlphaBarMakesTheWindowLayeredAndFullOpacityClearsTheBit) {
  Select(frame);
  ASSERT_TRUE(IsWindowEnabled(form->statePanel.AlphaTrack.Handle()));
  ASSERT_FALSE(Layered(frame));

  DragAlphaTo(200);
  EXPECT_TRUE(Layered(frame));
  EXPECT_EQ(AlphaOf(frame), 200);

  PressOnAlpha(VK_END);
  EXPECT_EQ(form->statePanel.AlphaTrack.Position(), 255);
  EXPECT_FALSE(Layered(frame));

  PressOnAlpha(VK_HOME);
  EXPECT_TRUE(Layered(frame));
  EXPECT_EQ(AlphaOf(frame), 0);

  // Selected again, the bar shows what the window has.
  Select(target.TopLevel(kUnicodeClass));
  EXPECT_EQ(form->statePanel.AlphaTrack.Position(), 255);
  Select(frame);
  EXPECT_EQ(form->statePanel.AlphaTrack.Position(), 0);
}

// Every command on a window that closed after it was selected lists the windows again
// instead of acting, and shows no box.
TEST_F(FormCommands, AClickOnAWindowThatHasGoneRebuildsInsteadOfActing) {
  struct Case {
    const wchar_t* command;
    const wchar_t* windowClass;
    std::function<void()> act;
  } cases[] = {
      {L"Visible", kFrameClass, [this] { Click(form->statePanel.WVis.Handle()); }},
      {L"Enabled", kUnicodeClass, [this] { Click(form->statePanel.WEn.Handle()); }},
      {L"Change", kBracketsClass, [this] { Click(form->statePanel.Change.Handle()); }},
      {L"Timer Start", kEmptyClass, [this] { Click(form->pinPanel.TimerB.Handle()); }},
      {L"Alpha", kLongClass, [this] { DragAlphaTo(100); }},
      {L"Send", kEchoClass, [this] { Click(form->senderPanel.PostM.Handle()); }},
  };
  Type(form->senderPanel.WParamE.Handle(), L"-1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const HWND window = target.TopLevel(c.windowClass);
    ASSERT_NE(window, nullptr);
    Select(window);
    const std::wstring label = form->treePanel.Lst.Text(form->treePanel.Lst.Selected());
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(window));
    const std::uint64_t generation = form->treePanel.Lst.Generation();

    BoxWatcher watcher(form->Handle());
    c.act();
    Drain();
    watcher.Stop();

    EXPECT_EQ(form->treePanel.Lst.Generation(), generation + 1);
    EXPECT_EQ(Find(label), 0u);
    EXPECT_EQ(form->treePanel.Lst.Selected(), 0u);
    EXPECT_TRUE(form->treePanel.Lst.IsShown());
    EXPECT_TRUE(form->commands.Pins().Empty());
    EXPECT_FALSE(form->pinPanel.Tim.Enabled());
    EXPECT_TRUE(watcher.Boxes().empty());
  }
}

// Each command on a window whose thread has stopped answering comes back within its
// bound, with the report for the user, and Orvane answers its own messages meanwhile.
TEST_F(FormCommands, ACommandOnAWindowThatStoppedAnsweringLeavesOrvaneAnswering) {
  Select(frame);
  Hang(frame, 60000);
  struct Case {
    const wchar_t* command;
    bool reported;  // hiding is posted to the window, so nothing waits and nothing fails
    std::function<void()> act;
  } cases[] = {
      {L"Enabled", true, [this] { Click(form->statePanel.WEn.Handle()); }},
      {L"Visible", false, [this] { Click(form->statePanel.WVis.Handle()); }},
      {L"Change", true, [this] { Click(form->statePanel.Change.Handle()); }},
      {L"Alpha", true, [this] { DragAlphaTo(100); }},
  };
  Type(form->statePanel.Cap.Handle(), L"Never set");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    BoxWatcher watcher(form->Handle());
    const ULONGLONG start = GetTickCount64();
    c.act();
    const ULONGLONG returnedAfter = GetTickCount64() - start;
    watcher.Stop();

    // Liveness bounds far below the hang (60 s), not speed goals.
    EXPECT_LT(returnedAfter, 5000u);
    EXPECT_EQ(watcher.Unanswered(), 0);
    EXPECT_LT(watcher.SlowestAnswerMs(), 3000u);
    const auto boxes = watcher.Boxes();
    if (c.reported) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, L"Orvane");
      EXPECT_EQ(boxes[0].text, ErrorReportText(kNotAnsweredMessage));
      EXPECT_LT(boxes[0].shownAfterMs, 4000u);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
  EXPECT_NE(TextOf(frame), L"Never set");
  EXPECT_TRUE(form->treePanel.Lst.IsShown());
}

// --- The message sender ---------------------------------------------------------------

static_assert(kEchoWParam == 0x8010, "the hex case below names the echo message by number");

TEST_F(FormCommands, SendShowsTheSelectedWindowsAnswerInTheInformationBox) {
  ASSERT_NE(echo, nullptr);
  Select(echo);
  struct Case {
    std::wstring msg, wParam, lParam, shown;
  } cases[] = {
      {std::to_wstring(kEchoWParam), L"-1", L"0", L"Message result is 4294967295"},
      {std::to_wstring(kEchoLParam), L"0", L"$FFFFFFFF", L"Message result is 4294967295"},
      {L"ECHO_WPARAM=$8010", L" 7", L"0", L"Message result is 7"},  // the number after "=", in hex
      {std::to_wstring(kEchoLParam), L"0", L" x1F", L"Message result is 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg + L" " + c.wParam + L" " + c.lParam);
    SetWindowTextW(form->senderPanel.Msg.Handle(), c.msg.c_str());
    Type(form->senderPanel.WParamE.Handle(), c.wParam);
    Type(form->senderPanel.LParamE.Handle(), c.lParam);
    BoxWatcher watcher(form->Handle());
    Click(form->senderPanel.PostM.Handle());
    watcher.Stop();
    const auto boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Information");
    EXPECT_EQ(boxes[0].text, c.shown);
  }
}

TEST_F(FormCommands, TypedMessageNamesCompleteAndTheCompletedMessageIsSent) {
  ASSERT_NE(echo, nullptr);
  Select(echo);
  ASSERT_EQ(TextOf(echo), L"Echo");
  Type(form->senderPanel.WParamE.Handle(), L"0");
  Type(form->senderPanel.LParamE.Handle(), L"0");

  Type(MsgEdit(), L"WM_SETT");
  EXPECT_EQ(form->senderPanel.Msg.Text(), L"WM_SETTEXT=$000C");
  {
    BoxWatcher watcher(form->Handle());
    Click(form->senderPanel.PostM.Handle());
    watcher.Stop();
    const auto boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Sent, not refused: LParam 0 is no address (Wine delivers no WM_SETTEXT without a
    // text to another process, so what it answers is Wine's).
    EXPECT_EQ(boxes[0].caption, L"Information");
    EXPECT_EQ(boxes[0].text.rfind(L"Message result is ", 0), 0u) << boxes[0].text;
  }

  // The number after the last "=" is the one sent.
  Type(MsgEdit(), L"wm_user=");
  EXPECT_EQ(form->senderPanel.Msg.Text(), L"WM_USER=$0400=1024");
  Type(form->senderPanel.WParamE.Handle(), L"-1");
  {
    BoxWatcher watcher(form->Handle());
    Click(form->senderPanel.PostM.Handle());
    watcher.Stop();
    const auto boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Message result is 0");
  }
  EXPECT_EQ(SendMessageW(echo, kEchoLastMessage, 0, 0), 1024);
}

TEST_F(FormCommands, SendWithNothingSelectedDoesNothing) {
  form->RefBtnClick();
  ASSERT_EQ(form->treePanel.Lst.Selected(), 0u);
  SetWindowTextW(form->senderPanel.Msg.Handle(), std::to_wstring(kEchoWParam).c_str());
  Type(form->senderPanel.WParamE.Handle(), L"-1");
  const std::uint64_t generation = form->treePanel.Lst.Generation();
  BoxWatcher watcher(form->Handle());
  Click(form->senderPanel.PostM.Handle());
  Drain();
  watcher.Stop();
  EXPECT_TRUE(watcher.Boxes().empty());
  EXPECT_EQ(form->treePanel.Lst.Generation(), generation);
}

TEST_F(FormCommands, AHungTargetGivesTheTimeOutBoxAndOrvaneAnswersAgain) {
  ASSERT_NE(echo, nullptr);
  Select(echo);
  Hang(echo, 60000);
  SetWindowTextW(form->senderPanel.Msg.Handle(), std::to_wstring(kEchoWParam).c_str());
  Type(form->senderPanel.WParamE.Handle(), L"-1");
  BoxWatcher watcher(form->Handle());
  const ULONGLONG start = GetTickCount64();
  Click(form->senderPanel.PostM.Handle());
  const ULONGLONG returnedAfter = GetTickCount64() - start;
  watcher.Stop();

  const auto boxes = watcher.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Orvane");
  EXPECT_NE(boxes[0].text.find(L"did not answer within 5 seconds"), std::wstring::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].text.find(L"Message result is"), std::wstring::npos);
  // Liveness bounds: the send's own bound is 5 s, the hang 60 s.
  EXPECT_LT(returnedAfter, 9000u);
  EXPECT_EQ(watcher.Unanswered(), 0);
  EXPECT_GT(watcher.Answered(), 0);
  EXPECT_LT(watcher.SlowestAnswerMs(), 3000u);
  // And it goes on: the next command reaches a live window.
  Select(target.TopLevel(kUnicodeClass));
  EXPECT_EQ(form->statePanel.Cap.Text(), kUnicodeCaption);
}

// --- Caption pins ---------------------------------------------------------------------

TEST_F(FormCommands, TimerStartHoldsTheCaptionAndTimerStopLeavesIt) {
  const std::wstring pinned = L"Pinned \u00e9\u65e5";
  Pin(frame, pinned);
  // The click makes the pin; the next tick sets the caption.
  EXPECT_EQ(TextOf(frame), kFrameCaption);
  EXPECT_FALSE(form->pinPanel.TimerB.Enabled());
  EXPECT_TRUE(form->pinPanel.TimerE.Enabled());
  EXPECT_TRUE(form->pinPanel.Tim.Enabled());

  EXPECT_TRUE(PumpUntil([&] { return TextOf(frame) == pinned; }));
  EXPECT_TRUE(PumpUntil([&] { return Listed(pinned, kFrameClass, frame); }));
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(frame));

  // The program sets its own caption; the pin puts it back.
  SetWindowTextW(frame, L"own caption");
  ASSERT_EQ(TextOf(frame), L"own caption");
  EXPECT_TRUE(PumpUntil([&] { return TextOf(frame) == pinned; }));

  ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(frame));
  Click(form->pinPanel.TimerE.Handle());
  EXPECT_TRUE(form->pinPanel.TimerB.Enabled());
  EXPECT_FALSE(form->pinPanel.TimerE.Enabled());
  EXPECT_FALSE(form->pinPanel.Tim.Enabled());
  EXPECT_TRUE(form->commands.Pins().Empty());
  EXPECT_EQ(TextOf(frame), pinned);
  SetWindowTextW(frame, L"own caption");
  PumpFor(300);
  EXPECT_EQ(TextOf(frame), L"own caption");
}

TEST_F(FormCommands, AnEmptyCaptionIsHeldEmpty) {
  Pin(frame, L"");
  EXPECT_TRUE(PumpUntil([&] { return TextOf(frame).empty(); }));
  EXPECT_TRUE(PumpUntil([&] { return Listed(L"", kFrameClass, frame); }));
  SetWindowTextW(frame, L"own caption");
  EXPECT_TRUE(PumpUntil([&] { return TextOf(frame).empty(); }));
}

TEST_F(FormCommands, TwoPinsAndOneWindowClosedOnlyThatPinGoes) {
  auto other = std::make_unique<TargetProcess>();
  const HWND otherFrame = other->Frame();
  Pin(frame, L"First");
  Pin(otherFrame, L"Second");
  ASSERT_TRUE(PumpUntil([&] { return TextOf(frame) == L"First" && TextOf(otherFrame) == L"Second"; }));

  other.reset();  // its program ends, its windows go
  ASSERT_FALSE(IsWindow(otherFrame));
  SetWindowTextW(frame, L"own caption");
  EXPECT_TRUE(PumpUntil([&] { return form->commands.Pins().Size() == 1; }));
  ASSERT_EQ(form->commands.Pins().Size(), 1u);
  EXPECT_EQ(form->commands.Pins().HandleTextAt(0), HandleText(FromHwnd(frame)));
  EXPECT_TRUE(form->pinPanel.Tim.Enabled());
  EXPECT_TRUE(PumpUntil([&] { return TextOf(frame) == L"First"; }));
  EXPECT_FALSE(Listed(L"Second", kFrameClass, otherFrame));
  SetWindowTextW(frame, L"own caption");
  EXPECT_TRUE(PumpUntil([&] { return TextOf(frame) == L"First"; }));
}

TEST_F(FormCommands, APinnedWindowThatStoppedAnsweringLeavesOrvaneAndTheOtherPinWorking) {
  TargetProcess other;
  Pin(frame, L"First");
  Pin(other.Frame(), L"Second");
  ASSERT_TRUE(PumpUntil([&] { return TextOf(frame) == L"First" && TextOf(other.Frame()) == L"Second"; }));

  Hang(frame, 60000);
  BoxWatcher watcher(form->Handle());
  for (int round = 0; round < 5; ++round) {
    SetWindowTextW(other.Frame(), L"own caption");
    EXPECT_TRUE(PumpUntil([&] { return TextOf(other.Frame()) == L"Second"; })) << round;
    PumpFor(300);
  }
  watcher.Stop();
  EXPECT_EQ(watcher.Unanswered(), 0);
  EXPECT_GT(watcher.Answered(), 0);
  EXPECT_LT(watcher.SlowestAnswerMs(), 3000u);
  EXPECT_TRUE(watcher.Boxes().empty());
  EXPECT_EQ(form->commands.Pins().Size(), 2u);
  EXPECT_TRUE(form->pinPanel.Tim.Enabled());
}

}  // namespace
}  // namespace orvane::testing
