// The message sender against a window of another process that answers with what it got,
// the combo box's completion on a real combo box, and the real message boxes.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EchoWindow.h"
#include "TargetProcess.h"
#include "commands/MessageSender.h"
#include "commands/MessageTable.h"
#include "ui/ComboBox.h"
#include "ui/SenderDialogs.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane::testing {
namespace {

struct TypedText : TextControl {
  std::wstring text;
  explicit TypedText(std::wstring initial) : text(std::move(initial)) {}
  std::wstring Text() override { return text; }
  void SetText(const std::wstring& t) override { text = t; }
};

struct RecordedDialogs : SenderDialogs {
  std::vector<std::wstring> information, warnings;
  void ShowInformation(const std::wstring& text) override { information.push_back(text); }
  void ShowWarning(const std::wstring& text) override { warnings.push_back(text); }
};

// A window of this process, destroyed with the test.
struct OwnWindow {
  HWND hwnd;
  OwnWindow(const wchar_t* cls, DWORD style, HWND parent = nullptr)
      : hwnd(CreateWindowExW(0, cls, L"", style, 0, 0, 300, 200, parent, parent ? HMENU(1) : nullptr,
                             GetModuleHandleW(nullptr), nullptr)) {}
  ~OwnWindow() { DestroyWindow(hwnd); }
};

std::wstring TextOfWindow(HWND hwnd) {
  wchar_t buffer[256] = L"";
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

// The window the test chose; counts the tree listings the sender asks for.
struct ChosenWindow : NamedWindow {
  using NamedWindow::NamedWindow;
  void Rebuild() override { ++rebuilds; }
  int rebuilds = 0;
};

class SenderWinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
  }

  // Clicks "Send" with the texts as typed; returns the one box shown.
  std::wstring Send(const std::wstring& msgText, const std::wstring& wText, const std::wstring& lText) {
    msg.text = msgText, wParam.text = wText, lParam.text = lText;
    dialogs.information.clear(), dialogs.warnings.clear();
    sender.PostMClick();
    EXPECT_EQ(dialogs.information.size() + dialogs.warnings.size(), 1u);
    if (!dialogs.warnings.empty()) return L"warning: " + dialogs.warnings.back();
    return dialogs.information.empty() ? L"(nothing)" : dialogs.information.back();
  }
  // The number of the message the echo window got last.
  LRESULT LastMessageNumber() { return SendMessageW(echo, kEchoLastMessage, 0, 0); }

  TargetProcess target{L"--echo"};
  HWND echo = target.TopLevel(kEchoClass);
  ChosenWindow chosen{FromHwnd(echo)};
  Win32WindowSystem windows;
  TypedText msg{L"WM_NULL=$0000"}, wParam{L"0"}, lParam{L"0"};
  RecordedDialogs dialogs;
  CommandTarget chosenTarget{windows, chosen};
  MessageSender sender{windows, msg, wParam, lParam, dialogs, chosenTarget};
};

const std::wstring kEchoW = std::to_wstring(kEchoWParam);
const std::wstring kEchoL = std::to_wstring(kEchoLParam);

TEST_F(SenderWinTest, TypedParametersArriveAsTheRulesSay) {
  ASSERT_NE(echo, nullptr);
  struct Case {
    const wchar_t* typed;
    const wchar_t* shown;
  } cases[] = {{L"-1", L"4294967295"},      {L"$FFFFFFFF", L"4294967295"}, {L"4294967295", L"0"},
               {L" 7", L"7"},               {L"7 ", L"0"},                 {L"x1F", L"31"},
               {L"0X1f", L"31"},            {L"$1f", L"31"},               {L"", L"0"},
               {L"-2147483648", L"2147483648"}, {L"-$FFFFFFFF", L"1"}};
  for (const Case& c : cases) {
    const std::wstring shown = std::wstring(L"Message result is ") + c.shown;
    EXPECT_EQ(Send(kEchoW, c.typed, L"0"), shown) << "WParam " << ::testing::PrintToString(std::wstring(c.typed));
    EXPECT_EQ(Send(kEchoL, L"0", c.typed), shown) << "LParam " << ::testing::PrintToString(std::wstring(c.typed));
  }
  // All bits set across the whole pointer width, not only the low 32.
  if constexpr (sizeof(WPARAM) == 8) {
    EXPECT_EQ(Send(std::to_wstring(kEchoWParamHigh), L"-1", L"0"), L"Message result is 4294967295");
    EXPECT_EQ(Send(std::to_wstring(kEchoWParamHigh), L"$FFFFFFFF", L"0"), L"Message result is 4294967295");
    EXPECT_EQ(Send(std::to_wstring(kEchoWParamHigh), L"$7FFFFFFF", L"0"), L"Message result is 0");
  }
}

TEST_F(SenderWinTest, MessageNumberIsReadFromThePartAfterTheLastEquals) {
  const std::pair<const wchar_t*, LRESULT> cases[] = {
      {L"WM_USER=$0400=1024", 1024}, {L"WM_SETTINGCHANGE=$001A", 26}, {L"$111", 273},
      {L"273", 273},                 {L"WM_SETT", 0},                 {L"=5", 5}};
  for (const auto& [text, number] : cases) {
    SendMessageW(echo, WM_APP + 0x20, 0, 0);  // a different number first
    Send(text, L"0", L"0");
    EXPECT_EQ(LastMessageNumber(), number) << ::testing::PrintToString(std::wstring(text));
  }
}

TEST_F(SenderWinTest, AHungTargetGivesTheTimeOutAndWeAnswerAgain) {
  // The echo thread sleeps for two minutes: far beyond the bound.
  const std::wstring shown = Send(std::to_wstring(kEchoSleep), L"120000", L"0");
  EXPECT_TRUE(dialogs.information.empty()) << "a made-up result was shown";
  EXPECT_NE(shown.find(L"did not answer within 5 seconds"), std::wstring::npos) << ::testing::PrintToString(shown);
  // Our own thread goes on: a send to one of our windows is answered.
  OwnWindow edit(L"EDIT", WS_OVERLAPPED);
  chosen.Set(FromHwnd(edit.hwnd));
  EXPECT_EQ(Send(L"WM_GETTEXTLENGTH=$000E", L"0", L"0"), L"Message result is 0");
}

TEST_F(SenderWinTest, AMadeUpAddressForAMarshalledMessageIsRefused) {
  const std::wstring shown = Send(L"WM_GETTEXT=$000D", L"100", L"$12345678");
  EXPECT_EQ(shown.rfind(L"warning: WM_GETTEXT was not sent", 0), 0u) << ::testing::PrintToString(shown);
  EXPECT_NE(Send(L"WM_SETTEXT=$000C", L"0", L"-1").find(L"was not sent"), std::wstring::npos);
  EXPECT_NE(Send(L"WM_COPYDATA=$004A", L"0", L"4096").find(L"was not sent"), std::wstring::npos);
  // Zero pointers go out as typed, and the system copes with them.
  for (const wchar_t* name : {L"WM_GETTEXT=$000D", L"WM_SETTEXT=$000C", L"WM_COPYDATA=$004A", L"EM_GETLINE=$00C4",
                              L"LB_GETTEXT=$0189", L"CB_GETLBTEXT=$0148", L"WM_GETMINMAXINFO=$0024"}) {
    const std::wstring zeroShown = Send(name, L"0", L"0");
    EXPECT_EQ(zeroShown.rfind(L"Message result is ", 0), 0u) << ::testing::PrintToString(std::wstring(name));
  }
  // The target is still there and answering.
  EXPECT_EQ(Send(kEchoW, L"5", L"0"), L"Message result is 5");
}

TEST_F(SenderWinTest, OurOwnWindowsGetNoTypedAddresses) {
  OwnWindow edit(L"EDIT", WS_OVERLAPPED);
  chosen.Set(FromHwnd(edit.hwnd));
  EXPECT_NE(Send(L"WM_SETTEXT=$000C", L"0", L"$12345678").find(L"was not sent"), std::wstring::npos);
  EXPECT_NE(Send(L"EM_SETWORDBREAKPROC=$00D0", L"0", L"16").find(L"was not sent"), std::wstring::npos);
  EXPECT_NE(Send(L"WM_USER=$0400=1024", L"1", L"0").find(L"was not sent"), std::wstring::npos);
  EXPECT_NE(Send(L"WM_CREATE=$0001", L"0", L"0").find(L"was not sent"), std::wstring::npos);
  EXPECT_EQ(TextOfWindow(edit.hwnd), L"");
  EXPECT_EQ(Send(L"WM_GETTEXTLENGTH=$000E", L"0", L"0"), L"Message result is 0");
}

TEST_F(SenderWinTest, NothingSelectedOrAGoneWindow) {
  chosen.Set(0);
  sender.PostMClick();
  EXPECT_EQ(chosen.rebuilds, 0);
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  DestroyWindow(gone);
  chosen.Set(FromHwnd(gone));
  sender.PostMClick();
  EXPECT_EQ(chosen.rebuilds, 1);
  EXPECT_TRUE(dialogs.information.empty() && dialogs.warnings.empty());
}

class ComboBoxWinTest : public SenderWinTest {
 protected:
  void Type(const std::wstring& keys) {
    for (wchar_t ch : keys) SendMessageW(EditOf(), WM_CHAR, ch, 1);
  }
  HWND EditOf() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo.hwnd, &info);
    return info.hwndItem;
  }
  std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    SendMessageW(EditOf(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  void SelectAll() { SendMessageW(EditOf(), EM_SETSEL, 0, -1); }

  OwnWindow parent{L"STATIC", WS_OVERLAPPED};
  OwnWindow combo{L"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, parent.hwnd};
  ComboBox box;
};

TEST_F(ComboBoxWinTest, TypingCompletesToTheFirstItemAndBackspaceDoesNotFight) {
  box.Attach(combo.hwnd);
  box.SetItems(kMessageItems);
  EXPECT_EQ(SendMessageW(combo.hwnd, CB_GETCOUNT, 0, 0), 364);
  EXPECT_EQ(box.Text(), L"WM_NULL=$0000");
  EXPECT_EQ(box.SelectedIndex(), 0);

  SelectAll();
  Type(L"WM_SETT");
  EXPECT_EQ(box.Text(), L"WM_SETTEXT=$000C");
  EXPECT_EQ(Selection(), std::make_pair(DWORD{7}, DWORD{16}));
  EXPECT_EQ(box.SelectedIndex(), 10);

  Type(L"\b");
  EXPECT_EQ(box.Text(), L"WM_SETT");
  Type(L"\b");
  EXPECT_EQ(box.Text(), L"WM_SET");
  Type(L"t");  // letter case ignored
  EXPECT_EQ(box.Text(), L"WM_SETTEXT=$000C");

  SelectAll();
  Type(L"12");
  EXPECT_EQ(box.Text(), L"12");

  // The sender reads the completed text: it names WM_SETTEXT (12), which an edit of
  // Orvane's own is not sent.
  SelectAll();
  Type(L"wm_sett");
  OwnWindow edit(L"EDIT", WS_OVERLAPPED);
  SetWindowTextW(edit.hwnd, L"abc");
  NamedWindow named(FromHwnd(edit.hwnd));
  CommandTarget editTarget(windows, named);
  MessageSender comboSender{windows, box, wParam, lParam, dialogs, editTarget};
  comboSender.PostMClick();
  EXPECT_TRUE(dialogs.information.empty());
  ASSERT_EQ(dialogs.warnings.size(), 1u);
  EXPECT_EQ(dialogs.warnings[0].rfind(L"WM_SETTEXT was not sent", 0), 0u) << ::testing::PrintToString(dialogs.warnings[0]);
  EXPECT_EQ(TextOfWindow(edit.hwnd), L"abc");
}

// The real boxes: caption, text, and Esc closes the one-button box.
TEST(SenderDialogsWinTest, ResultBoxShowsTheTextAndClosesWithEscape) {
  std::atomic<bool> found{false};
  std::wstring text;
  std::thread closer([&] {
    for (int i = 0; i < 200 && !found; ++i) {
      Sleep(50);
      HWND box = FindWindowW(L"#32770", L"Information");
      if (box == nullptr) continue;
      wchar_t buffer[256] = L"";
      GetDlgItemTextW(box, 0xFFFF, buffer, 256);
      text = buffer;
      found = true;
      HWND ok = GetDlgItem(box, IDOK);
      PostMessageW(ok != nullptr ? ok : box, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageW(ok != nullptr ? ok : box, WM_KEYUP, VK_ESCAPE, 0);
    }
  });
  MessageBoxDialogs(nullptr).ShowInformation(ResultText(-1));
  closer.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(text, L"Message result is 4294967295");
}

}  // namespace
}  // namespace orvane::testing
