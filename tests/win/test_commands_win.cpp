// The acting window-system calls of the commands against the windows of another process,
// and what they do when that process has stopped answering.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TargetProcess.h"
#include "TargetScene.h"
#include "commands/WindowCommands.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {
namespace {

std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[512] = L"";
  GetWindowTextW(hwnd, buffer, 512);
  return buffer;
}

// Waits until the condition holds, at most a few seconds (ShowWindowAsync acts later).
template <typename Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    Sleep(30);
  }
  return condition();
}

class CommandsWin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LookUpSetLayeredWindowAttributes();
    LookUpGetLayeredWindowAttributes();
  }
  // Makes the target's thread stop answering for a while and waits until it has.
  static void Hang(HWND window, DWORD milliseconds) {
    PostMessageW(window, kHangMessage, milliseconds, 0);
    ASSERT_TRUE(Eventually([&] {
      DWORD_PTR result = 0;
      return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 50, &result) == 0;
    }));
  }

  Win32WindowSystem windows;
  TargetProcess target;
  HWND frame = target.Frame();
  HWND go = GetWindow(GetWindow(target.Frame(), GW_CHILD), GW_CHILD);
  WindowHandle h = FromHwnd(frame);
};

TEST_F(CommandsWin, ShowsHidesEnablesAndDisablesAnotherProcesssWindow) {
  EXPECT_EQ(windows.ShowWindow(h, true), CallResult::Done);
  EXPECT_TRUE(Eventually([&] { return IsWindowVisible(frame) != FALSE; }));
  EXPECT_EQ(windows.ShowWindow(h, false), CallResult::Done);
  EXPECT_TRUE(Eventually([&] { return IsWindowVisible(frame) == FALSE; }));

  EXPECT_EQ(windows.EnableWindow(h, false), CallResult::Done);
  EXPECT_FALSE(IsWindowEnabled(frame));
  EXPECT_EQ(windows.EnableWindow(h, true), CallResult::Done);
  EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(CommandsWin, RetitlesAnotherProcesssWindowAndItsChildControlInUnicode) {
  const std::wstring caption = L"Retitled \u65e5\u672c\u8a9e \u00e9";
  EXPECT_EQ(windows.SetWindowText(h, caption), CallResult::Done);
  EXPECT_EQ(TextOf(frame), caption);
  EXPECT_EQ(windows.WindowText(h), caption);

  ASSERT_NE(go, nullptr);
  EXPECT_EQ(windows.SetWindowText(FromHwnd(go), L"Stop"), CallResult::Done);
  EXPECT_EQ(TextOf(go), L"Stop");
  EXPECT_EQ(windows.SetWindowText(h, L""), CallResult::Done);
  EXPECT_EQ(TextOf(frame), L"");
}

TEST_F(CommandsWin, LayeredBitAndAlphaOnAnotherProcesssWindow) {
  ASSERT_TRUE(windows.CanSetLayeredAlpha());
  const std::uint32_t ex = windows.GetExStyle(h);
  EXPECT_EQ(windows.SetExStyle(h, ex | WS_EX_LAYERED), CallResult::Done);
  EXPECT_EQ(windows.SetLayeredAlpha(h, 200), CallResult::Done);
  EXPECT_NE(GetWindowLongPtrW(frame, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  BYTE alpha = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(frame, nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(windows.LayeredAlpha(h), std::optional<std::uint8_t>(200));

  EXPECT_EQ(windows.SetExStyle(h, ex & ~WS_EX_LAYERED), CallResult::Done);
  windows.SetLayeredAlpha(h, 255);  // made every time; fails on a window that is not layered
  EXPECT_EQ(GetWindowLongPtrW(frame, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

// A helper thread sends to a window of this thread while this thread waits for the hung
// target: Orvane keeps answering its own messages meanwhile.
struct SenderToUs {
  HWND window;
  LRESULT answer = 0;
  static DWORD WINAPI Run(LPVOID self) {
    auto* s = static_cast<SenderToUs*>(self);
    Sleep(200);
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(s->window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &result)) {
      s->answer = static_cast<LRESULT>(result);
    }
    return 0;
  }
};

TEST_F(CommandsWin, CallsOnAThreadThatStoppedAnsweringComeBackWithinTheBound) {
  HWND own = CreateWindowExW(0, L"STATIC", L"own window", 0, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(own, nullptr);
  Hang(frame, 20000);

  SenderToUs sender{own};
  HANDLE thread = CreateThread(nullptr, 0, SenderToUs::Run, &sender, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(windows.EnableWindow(h, false), CallResult::NotAnswered);
  const ULONGLONG firstWait = GetTickCount64() - start;
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  EXPECT_EQ(sender.answer, static_cast<LRESULT>(std::wstring(L"own window").size()))
      << "a message sent to this thread was not handled while it waited";
  // A liveness bound, not a speed goal: the wait ends near kAnswerTimeoutMs, not with the target.
  EXPECT_LT(firstWait, 10000u);

  // While that call has not come back, calls to the same thread do not wait again.
  const ULONGLONG again = GetTickCount64();
  EXPECT_EQ(windows.SetExStyle(h, WS_EX_LAYERED), CallResult::NotAnswered);
  EXPECT_EQ(windows.SetLayeredAlpha(h, 100), CallResult::NotAnswered);
  EXPECT_EQ(windows.EnableWindow(h, true), CallResult::NotAnswered);
  EXPECT_LT(GetTickCount64() - again, static_cast<ULONGLONG>(kAnswerTimeoutMs));

  EXPECT_EQ(windows.SetWindowText(h, L"never", kPinAnswerTimeoutMs), CallResult::NotAnswered);
  EXPECT_EQ(windows.SetWindowText(FromHwnd(go), L"never"), CallResult::NotAnswered);
  EXPECT_EQ(windows.ShowWindow(h, true), CallResult::Done);  // posted, never waits
  EXPECT_LT(GetTickCount64() - start, 20000u);
  DestroyWindow(own);
}

// --- Caption pins on real windows ----------------------------------------------------

struct NoControl : CheckControl, EnableControl, TextControl, PositionControl {
  bool Checked() override { return false; }
  void SetChecked(bool) override {}
  bool Enabled() override { return enabled; }
  void SetEnabled(bool value) override { enabled = value; }
  std::wstring Text() override { return text; }
  void SetText(const std::wstring&) override {}
  int Position() override { return 255; }
  void SetPosition(int) override {}
  bool enabled = false;
  std::wstring text;
};

// Selects a window by hand; the tree itself is tested elsewhere.
struct HandSelection : Selection {
  bool HasSelection() override { return selected != 0; }
  WindowHandle SelectedHandle() override { return selected; }
  std::wstring SelectedCaption() override { return L""; }
  void Rebuild() override { ++rebuilds; }
  WindowHandle selected = 0;
  int rebuilds = 0;
};

TEST_F(CommandsWin, PinsHoldCaptionsAndAHungPinnedWindowDoesNotStallTheOther) {
  TargetProcess other;
  NoControl box, timerB, timerE, cap, track, tim;
  HandSelection selection;
  CommandTarget commandTarget(windows, selection);
  WindowCommands commands(windows, commandTarget, {box, box, timerB, timerE, cap, track, tim});
  for (HWND w : {frame, other.Frame()}) {
    selection.selected = FromHwnd(w);
    cap.text = L"Pinned \u00e9";
    commands.TimerBClick();
  }
  EXPECT_TRUE(tim.enabled);
  commands.TimTimer();
  EXPECT_EQ(TextOf(frame), L"Pinned \u00e9");
  EXPECT_EQ(TextOf(other.Frame()), L"Pinned \u00e9");
  EXPECT_EQ(selection.rebuilds, 1);

  SetWindowTextW(other.Frame(), L"own caption");  // as if its program set it
  commands.TimTimer();
  EXPECT_EQ(TextOf(other.Frame()), L"Pinned \u00e9");

  Hang(frame, 20000);
  for (int tick = 0; tick < 20; ++tick) {
    SetWindowTextW(other.Frame(), L"own caption");
    commands.TimTimer();
    EXPECT_EQ(TextOf(other.Frame()), L"Pinned \u00e9") << tick;
  }
  EXPECT_EQ(commands.Pins().Size(), 2u);
}

}  // namespace
}  // namespace orvane::testing
