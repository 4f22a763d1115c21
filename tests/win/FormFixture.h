#pragma once
// A real main window in this process, as the program makes it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "app/MainForm.h"

namespace orvane::testing {

inline std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[1024] = L"";
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

inline std::wstring ClassOf(HWND hwnd) {
  wchar_t buffer[260] = L"";
  GetClassNameW(hwnd, buffer, 260);
  return buffer;
}

// The DPI the session's display is set to (ORVANE_EXPECT_DPI), 96 when not given.
inline int ExpectedDpi() {
  wchar_t buffer[16] = L"";
  return GetEnvironmentVariableW(L"ORVANE_EXPECT_DPI", buffer, 16) ? _wtoi(buffer) : 96;
}

class FormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetUpAsTheProgram(); }
  void SetUp() override { form = TOrvane::Create(GetModuleHandleW(nullptr), {.hookAppPath = {}, .watchDesktop = false}); }
  // Shows the window and makes it the active one, so that it can take the focus.
  void ShowActive() {
    ShowWindow(form->Handle(), SW_SHOW);
    SetForegroundWindow(form->Handle());
    SetActiveWindow(form->Handle());
  }
  // Runs the message loop until nothing is left to do.
  void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      DispatchOne(form ? form->Handle() : nullptr, msg);
    }
  }
  // Handles messages until the condition holds, for a few seconds at most: this machine
  // is shared and slow.
  template <typename Condition>
  bool PumpUntil(Condition condition, DWORD milliseconds = 15000) {
    const ULONGLONG until = GetTickCount64() + milliseconds;
    while (!condition()) {
      if (GetTickCount64() > until) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      Drain();
    }
    return true;
  }
  // Makes the window's thread stop answering for a while (the target program's hang
  // message) and waits until it has.
  static void Hang(HWND window, DWORD milliseconds, UINT hangMessage) {
    PostMessageW(window, hangMessage, milliseconds, 0);
    bool hung = false;
    for (int i = 0; i < 200 && !hung; ++i) {
      DWORD_PTR result = 0;
      hung = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 50, &result) == 0;
    }
    ASSERT_TRUE(hung);
  }
  void TearDown() override {
    form.reset();
    MSG msg;  // drop the WM_QUIT that closing the window posted
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  std::unique_ptr<TOrvane> form;
};

}  // namespace orvane::testing
