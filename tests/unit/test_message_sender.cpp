#include <gtest/gtest.h>

#include "commands/MessageSender.h"
#include "commands/PointerMessages.h"
#include "FakeDesktop.h"

namespace orvane {
namespace {

using testing::FakeDesktop;

struct FakeText : TextControl {
  std::wstring text;
  explicit FakeText(std::wstring initial) : text(std::move(initial)) {}
  std::wstring Text() override { return text; }
  void SetText(const std::wstring& t) override { text = t; }
};

struct FakeDialogs : SenderDialogs {
  std::vector<std::wstring> information, warnings;
  void ShowInformation(const std::wstring& text) override { information.push_back(text); }
  void ShowWarning(const std::wstring& text) override { warnings.push_back(text); }
};

// The window the test chose; counts the tree listings the sender asks for.
struct ChosenWindow : NamedWindow {
  using NamedWindow::NamedWindow;
  void Rebuild() override { ++rebuilds; }
  int rebuilds = 0;
};

class MessageSenderTest : public ::testing::Test {
 protected:
  // Sends with the texts as typed and returns what reached the window.
  FakeDesktop::Sent Send(const std::wstring& msgText, const std::wstring& wText, const std::wstring& lText) {
    msg.text = msgText;
    wParam.text = wText;
    lParam.text = lText;
    desktop.sent.clear();
    sender.PostMClick();
    EXPECT_EQ(desktop.sent.size(), 1u);
    return desktop.sent.empty() ? FakeDesktop::Sent{} : desktop.sent.back();
  }

  FakeDesktop desktop;
  WindowHandle window = desktop.Add(L"Target", L"Cls");
  ChosenWindow chosen{window};
  CommandTarget target{desktop, chosen};
  FakeText msg{L"WM_NULL=$0000"}, wParam{L"0"}, lParam{L"0"};
  FakeDialogs dialogs;
  MessageSender sender{desktop, msg, wParam, lParam, dialogs, target};
};

TEST_F(MessageSenderTest, AtStartSendsWmNullWithZerosAndShowsTheAnswer) {
  desktop.answer = [](const FakeDesktop::Sent&) { return std::optional<LResult>(42); };
  const auto sent = Send(L"WM_NULL=$0000", L"0", L"0");
  EXPECT_EQ(sent.window, window);
  EXPECT_EQ(sent.msg, 0u);
  EXPECT_EQ(sent.wParam, 0u);
  EXPECT_EQ(sent.lParam, 0);
  EXPECT_EQ(dialogs.information, std::vector<std::wstring>{L"Message result is 42"});
  EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(MessageSenderTest, MessageNumberIsThePartAfterTheLastEquals) {
  const std::pair<const wchar_t*, MessageId> cases[] = {
      {L"WM_USER=$0400=1024", 1024}, {L"WM_WININICHANGE=$001A", 26}, {L"WM_SETTINGCHANGE=$001A", 26},
      {L"273", 273}, {L"$111", 273}, {L"=5", 5}, {L"5=", 0}, {L"a=b", 0}, {L"WM_SETT", 0},
      {L"$FFFFFFFF", 0xFFFFFFFFu}, {L"-1", 0xFFFFFFFFu}, {L"$8010", 0x8010}};
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(Send(text, L"0", L"0").msg, number) << ::testing::PrintToString(std::wstring(text));
  }
}

TEST_F(MessageSenderTest, ParametersAreSignExtendedToPointerWidth) {
  const WParam allBits = ~WParam{0};
  EXPECT_EQ(Send(L"0", L"-1", L"0").wParam, allBits);
  EXPECT_EQ(Send(L"0", L"$FFFFFFFF", L"0").wParam, allBits);
  EXPECT_EQ(Send(L"0", L"0", L"-1").lParam, LParam{-1});
  EXPECT_EQ(Send(L"0", L"0", L"$80000000").lParam, LParam{INT32_MIN});
  EXPECT_EQ(Send(L"0", L"4294967295", L"").wParam, 0u);  // out of the decimal range
  const auto sent = Send(L"0", L" 7", L"7 ");
  EXPECT_EQ(sent.wParam, 7u);
  EXPECT_EQ(sent.lParam, 0);
  EXPECT_EQ(Send(L"0", L"x1F", L"0X1f").wParam, 31u);
  EXPECT_EQ(Send(L"0", L"$1f", L"0X1f").lParam, 31);
}

TEST_F(MessageSenderTest, ResultIsItsLow32BitsUnsigned) {
  const std::pair<LResult, const wchar_t*> cases[] = {
      {-1, L"Message result is 4294967295"},
      {0, L"Message result is 0"},
      {static_cast<LResult>(0x7FFFFFFF), L"Message result is 2147483647"},
      {static_cast<LResult>(static_cast<std::int32_t>(0x80000000u)), L"Message result is 2147483648"}};
  for (const auto& [result, text] : cases) EXPECT_EQ(ResultText(result), text);
  if constexpr (sizeof(LResult) == 8) {
    EXPECT_EQ(ResultText(static_cast<LResult>(0x123456789ULL)), L"Message result is 591751049");
  }
}

TEST_F(MessageSenderTest, NothingSelectedDoesNothing) {
  chosen.Set(0);
  sender.PostMClick();
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_TRUE(desktop.sent.empty());
  EXPECT_EQ(chosen.rebuilds, 0);
  EXPECT_TRUE(dialogs.information.empty() && dialogs.warnings.empty());
}

TEST_F(MessageSenderTest, AGoneWindowRebuildsInsteadOfSending) {
  desktop.Destroy(window);
  sender.PostMClick();
  EXPECT_EQ(chosen.rebuilds, 1);
  EXPECT_TRUE(desktop.sent.empty());
  EXPECT_TRUE(dialogs.information.empty() && dialogs.warnings.empty());
}

TEST_F(MessageSenderTest, NoAnswerInTimeShowsTheTimeOutNotAResult) {
  desktop.answer = [](const FakeDesktop::Sent&) { return std::optional<LResult>(); };
  Send(L"WM_NULL=$0000", L"0", L"0");
  EXPECT_TRUE(dialogs.information.empty());
  ASSERT_EQ(dialogs.warnings.size(), 1u);
  EXPECT_NE(dialogs.warnings[0].find(L"did not answer within 5 seconds"), std::wstring::npos);
}

TEST_F(MessageSenderTest, TypedAddressesTheSystemWouldCopyInOurProcessAreRefused) {
  msg.text = L"WM_GETTEXT=$000D";
  wParam.text = L"100";
  lParam.text = L"$12345678";
  sender.PostMClick();
  EXPECT_TRUE(desktop.sent.empty());
  ASSERT_EQ(dialogs.warnings.size(), 1u);
  EXPECT_EQ(dialogs.warnings[0].rfind(L"WM_GETTEXT was not sent: its LParam is an address", 0), 0u);
  EXPECT_TRUE(dialogs.information.empty());
  // With LParam 0 it goes out.
  EXPECT_EQ(Send(L"WM_GETTEXT=$000D", L"100", L"0").msg, 0x0Du);
  // A pointer that the system passes without copying is the receiver's business.
  EXPECT_EQ(Send(L"WM_NOTIFY=$004E", L"0", L"$1000").lParam, 0x1000);
}

TEST_F(MessageSenderTest, OwnWindowsTakeOnlyMessagesThatAskForAValue) {
  desktop.ownWindows.push_back(window);
  const wchar_t* refused[][3] = {{L"WM_NOTIFY=$004E", L"0", L"$1000"},
                                 {L"WM_SETTEXT=$000C", L"0", L"1"},
                                 {L"EM_SETWORDBREAKPROC=$00D0", L"0", L"16"},
                                 {L"4352", L"1", L"0"},  // TVM_* of our tree view
                                 {L"WM_USER=$0400=1024", L"0", L"$400"},
                                 // Zero parameters are no safer: the procedure reads 0 as an
                                 // address, or the message starts something.
                                 {L"WM_SETTEXT=$000C", L"0", L"0"},
                                 {L"WM_USER=$0400=1024", L"0", L"0"},
                                 {L"WM_GETMINMAXINFO=$0024", L"0", L"0"},
                                 {L"WM_NCDESTROY=$0082", L"0", L"0"},
                                 {L"WM_COMMAND=$0111", L"113", L"0"},
                                 {L"WM_ENABLE=$000A", L"1", L"-1"}};
  for (const auto& [m, w, l] : refused) {
    msg.text = m, wParam.text = w, lParam.text = l;
    sender.PostMClick();
    EXPECT_TRUE(desktop.sent.empty()) << ::testing::PrintToString(std::wstring(m));
  }
  EXPECT_EQ(dialogs.warnings.size(), std::size(refused));
  EXPECT_EQ(Send(L"WM_GETTEXTLENGTH=$000E", L"0", L"0").msg, 0x0Eu);
  EXPECT_EQ(Send(L"WM_NCHITTEST=$0084", L"0", L"-1").lParam, -1);  // a point, not an address
  // Another program's windows still take all of them.
  desktop.ownWindows.clear();
  EXPECT_EQ(Send(L"WM_USER=$0400=1024", L"0", L"0").msg, 1024u);
  EXPECT_EQ(Send(L"WM_ENABLE=$000A", L"1", L"-1").lParam, -1);
}

TEST(PointerMessagesTest, ClassifiesWhichParameterIsAnAddress) {
  struct Case {
    MessageId msg;
    bool w, l, marshalled;
  } cases[] = {{0x000C, false, true, true},   {0x000D, false, true, true},  {0x004A, false, true, true},
               {0x00C4, false, true, true},   {0x0189, false, true, true},  {0x0148, false, true, true},
               {0x00B0, true, true, true},    {0x004E, false, true, false}, {0x0000, false, false, false},
               {0x000E, false, false, false}, {0x0400, false, false, false}, {0x0049, false, true, true},
               {0x02E0, false, true, false}, {0xFFFFFFFF, false, false, false}};
  for (const Case& c : cases) {
    const PointerParams p = MessagePointerParams(c.msg);
    EXPECT_EQ(p.wParam, c.w) << c.msg;
    EXPECT_EQ(p.lParam, c.l) << c.msg;
    EXPECT_EQ(p.marshalled, c.marshalled) << c.msg;
  }
  EXPECT_EQ(CheckSend(0x00B0, 4, 0, false), SendCheck::RefusePointer);  // EM_GETSEL's WParam
  EXPECT_EQ(CheckSend(0x00B0, 0, 0, false), SendCheck::Send);
  EXPECT_EQ(CheckSend(0x1100, 1, 1, false), SendCheck::Send);  // another program's class message
  EXPECT_EQ(CheckSend(0x1100, 0, 0, true), SendCheck::RefuseOwnWindow);
  EXPECT_EQ(CheckSend(0x0024, 0, 0, true), SendCheck::RefuseOwnWindow);  // WM_GETMINMAXINFO
  EXPECT_EQ(CheckSend(0x000E, 0, 0, true), SendCheck::Send);             // WM_GETTEXTLENGTH
  EXPECT_EQ(CheckSend(0x0049, 0, 4096, false), SendCheck::RefusePointer);  // WM_COPYGLOBALDATA
}

}  // namespace
}  // namespace orvane
