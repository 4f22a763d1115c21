// The text inside another program's controls, which their captions do not hold: read with
// WM_GETTEXT on a worker, bounded to a second for a program that has stopped answering,
// into snapshots and the find bar's index.
#include <windows.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "facts/ControlText.h"
#include "facts/DesktopReading.h"
#include "facts/Win32WindowFacts.h"
#include "model/PropertyRows.h"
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
  form->findBar.Close();
}

}  // namespace
}  // namespace orvane::testing
