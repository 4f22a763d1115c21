// The text inside another program's controls, which their captions do not hold: read with
// WM_GETTEXT on a worker, bounded to a second for a program that has stopped answering,
// into snapshots and the find bar's index.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "facts/ControlText.h"
#include "facts/DesktopReading.h"
#include "facts/Win32WindowFacts.h"
#include "model/PropertyRows.h"
#include "ui/ProgressDialog.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {
namespace {

std::wstring StoredCaption(HWND window) {
  wchar_t text[kMaxWindowText + 1] = L"";
  InternalGetWindowText(window, text, static_cast<int>(kMaxWindowText + 1));
  return text;
}

class ControlTextWin : public FormTest {
 protected:
  TargetProcess target;
  HWND frame = target.Frame();
};

TEST_F(ControlTextWin, AnEditOfAnotherProcessGivesItsContentWhereItsCaptionDoesNot) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(StoredCaption(edit), kEditText);  // what every label and caption read shows

  ControlTextReader reader;
  EXPECT_EQ(reader.Read(edit, StoredCaption(edit)), Fact<std::wstring>::Of(kEditText));
  // A top-level window's text is its caption, without asking its program.
  EXPECT_EQ(reader.Read(frame, L"as stored"), Fact<std::wstring>::Of(L"as stored"));

  // The whole subtree, read as a snapshot reads it.
  Win32WindowSystem windows;
  Win32WindowFacts facts;
  const std::vector<WindowRecord> read = ReadWindows(windows, facts, {.root = FromHwnd(frame)});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].text, Fact<std::wstring>::Of(kFrameCaption));
  bool found = false;
  for (const WindowRecord& child : read[0].children) {
    if (child.handle != FromHwnd(edit)) continue;
    found = true;
    EXPECT_EQ(child.text, Fact<std::wstring>::Of(kEditText));
  }
  EXPECT_TRUE(found);

  // A text longer than the bound is cut there.
  ASSERT_NE(target.FilledEdit(kMaxControlText), nullptr);
  const Fact<std::wstring> longText = reader.Read(edit, L"");
  ASSERT_TRUE(longText.value);
  EXPECT_EQ(longText.value->size(), kMaxControlText);
  EXPECT_EQ(longText.value->substr(0, std::wstring(kEditText).size()), kEditText);
}

// A password edit's text is not asked for, whatever the system would answer: it would
// show in Properties and stay in snapshots.
TEST_F(ControlTextWin, APasswordEditIsNotRead) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | ES_PASSWORD);
  ControlTextReader reader;
  EXPECT_EQ(reader.Read(edit, StoredCaption(edit)), Fact<std::wstring>::Refused(kTextPassword));
}

// A program that has merely waited for input for more than five seconds answers, and is
// read: Wine calls such a program hung, so "hung" must not stand for "did not answer".
TEST_F(ControlTextWin, AProgramIdleForMoreThanFiveSecondsIsRead) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  Sleep(6000);
  ControlTextReader reader;
  EXPECT_EQ(reader.Read(edit, L""), Fact<std::wstring>::Of(kEditText));
}

TEST_F(ControlTextWin, AHungProgramGivesNoAnswerInOneSecondAndIsNotWaitedForTwice) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  const HWND panel = FindWindowExW(frame, nullptr, kPanelClass, nullptr);
  ASSERT_NE(panel, nullptr);
  Hang(frame, 4000, kHangMessage);

  ControlTextReader reader;
  EXPECT_EQ(reader.Read(edit, L""), Fact<std::wstring>::Refused(kTextNoAnswer));
  // Another window of the same thread: refused without a second wait.
  EXPECT_EQ(reader.Read(panel, L""), Fact<std::wstring>::Refused(kTextNoAnswer));

  // A snapshot leaves out what it could not read.
  Win32WindowSystem windows;
  ThreadResponses responses;
  Win32WindowFacts facts(&responses, false);  // never waits to learn whether it responds
  DesktopDocument document;
  document.windows = ReadWindows(windows, facts, {.root = FromHwnd(frame)});
  const std::string json = ToJson(document);
  EXPECT_EQ(json.find("\"text\""), std::string::npos) << json;
}

// The target's windows of slow controls, made on `threads` threads of their own, read as
// a snapshot reads them but without their texts.
std::vector<WindowRecord> SlowWindows(TargetProcess& target, WPARAM threads, LPARAM answerMs) {
  PostMessageW(target.Frame(), kSlowControlsMessage, threads, answerMs);
  std::vector<HWND> made;
  for (int i = 0; i < 500; ++i) {
    made = TopLevelWindowsOf(target.Id(), kSlowClass);
    bool whole = made.size() == threads;
    for (HWND w : made) {
      int children = 0;
      for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) ++children;
      whole = whole && children == kSlowControls;
    }
    if (whole) break;
    Sleep(20);
  }
  Win32WindowSystem windows;
  Win32WindowFacts facts;
  std::vector<WindowRecord> records;
  for (HWND w : made) {
    std::vector<WindowRecord> one = ReadWindows(windows, facts, {.root = FromHwnd(w), .text = false});
    records.insert(records.end(), one.begin(), one.end());
  }
  return records;
}

// A thread's answers share one second however they split it: 200 controls that answer in
// 45 ms each cost a second, not nine.
TEST_F(ControlTextWin, AThreadsAnswersShareOneSecondHoweverQuickEach) {
  std::vector<WindowRecord> slow = SlowWindows(target, 1, 45);
  ASSERT_EQ(slow.size(), 1u);
  ASSERT_EQ(slow[0].children.size(), static_cast<std::size_t>(kSlowControls));
  ReadControlTexts(slow);
  int read = 0, unanswered = 0;
  for (const WindowRecord& control : slow[0].children) {
    if (control.text.value) ++read;
    if (control.text == Fact<std::wstring>::Refused(kTextNoAnswer)) ++unanswered;
  }
  // Two messages of 45 ms each per control: at most a dozen fit in a second.
  EXPECT_GE(read, 1);
  EXPECT_LE(read, 12);
  EXPECT_EQ(read + unanswered, kSlowControls);
}

// Saving a snapshot reads the controls' texts on a worker: the window keeps answering, a
// box shows how far the reading got, and its Cancel stops it.
TEST_F(ControlTextWin, ALongReadShowsItsProgressKeepsTheOwnerAnsweringAndCancels) {
  std::vector<WindowRecord> slow = SlowWindows(target, 5, 45);  // five seconds of answers
  ASSERT_EQ(slow.size(), 5u);
  const HWND owner = form->Handle();
  struct Watch {
    HWND owner = nullptr;
    std::atomic<bool> answered{false}, sawProgress{false};
    std::wstring text;
  } watch;
  watch.owner = owner;
  // The user, on a thread of its own: finds the box, reads it, asks the owner, cancels.
  std::thread user([&w = watch] {
    HWND box = nullptr;
    for (int i = 0; i < 500 && box == nullptr; ++i) {
      for (HWND top : TopLevelWindowsOf(GetCurrentProcessId(), L"#32770"))
        if (IsWindowVisible(top) && GetWindow(top, GW_OWNER) == w.owner) box = top;
      if (box == nullptr) Sleep(20);
    }
    if (box == nullptr) return;
    Sleep(300);  // a tick of the box's progress
    wchar_t text[256] = L"";
    GetDlgItemTextW(box, 100, text, 256);
    w.text = text;
    w.sawProgress = w.text.find(L" of ") != std::wstring::npos;
    DWORD_PTR result = 0;
    w.answered = SendMessageTimeoutW(w.owner, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ControlTextBatch texts(slow);
  const bool whole = WaitShowingProgress(owner, {.doing = L"Reading the controls' texts",
                                                 .finished = [&] { return texts.Finished(); },
                                                 .done = [&] { return texts.Read(); },
                                                 .total = texts.Total(),
                                                 .cancel = [&] { texts.Cancel(); }});
  user.join();
  EXPECT_FALSE(whole);
  EXPECT_TRUE(watch.answered);
  EXPECT_TRUE(watch.sawProgress) << ::testing::PrintToString(watch.text);
  EXPECT_EQ(slow.back().children.back().text, Fact<std::wstring>::Refused(kTextCancelled));
}

// The find bar's filler reads the controls' texts on its worker: text: finds the edit.
TEST_F(ControlTextWin, TheFindBarFindsAControlByItsText) {
  const HWND edit = target.FilledEdit();
  ASSERT_NE(edit, nullptr);
  ShowActive();
  form->RefBtnClick();
  Drain();
  form->findBar.Open();
  ASSERT_TRUE(PumpUntil([&] { return !form->findBar.Filling(); }));
  SetWindowTextW(form->findBar.Edit(), (L"text:\"hello from\" pid:" + std::to_wstring(target.Id())).c_str());
  Drain();
  EXPECT_EQ(form->findBar.Hits(), std::vector<WindowHandle>{FromHwnd(edit)});

  // The content changes, unreported: a text: query typed once the texts are a few seconds
  // old reads them again, and finds the new text.
  ASSERT_EQ(target.FilledEdit(3), edit);
  PumpUntil([] { return false; }, 3500);
  SetWindowTextW(form->findBar.Edit(), (L"text:zzz pid:" + std::to_wstring(target.Id())).c_str());
  Drain();
  EXPECT_TRUE(PumpUntil([&] { return form->findBar.Hits() == std::vector<WindowHandle>{FromHwnd(edit)}; }, 15000));
  EXPECT_FALSE(form->findBar.Filling());
  form->findBar.Close();
}

}  // namespace
}  // namespace orvane::testing
