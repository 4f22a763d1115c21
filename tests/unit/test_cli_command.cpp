// orvane-cli's command line: what each command takes, and the one-line errors.
#include <gtest/gtest.h>

#include "cli/CliCommand.h"

namespace orvane::cli {
namespace {

std::vector<std::wstring> Split(const std::wstring& line) {
  std::vector<std::wstring> args;
  std::wstring word;
  for (wchar_t ch : line + L" ") {
    if (ch == L' ') {
      if (!word.empty()) args.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  return args;
}

TEST(CliCommandTest, ReadsEachCommandWithItsOperandsAndOptions) {
  using V = Command::Verb;
  const Parsed list = ParseCommandLine(Split(L"list --json --depth 2 --find class:Edit"));
  ASSERT_TRUE(list.command) << ::testing::PrintToString(list.error);
  EXPECT_EQ(list.command->verb, V::List);
  EXPECT_TRUE(list.command->json);
  EXPECT_EQ(list.command->depth, 2);
  EXPECT_EQ(list.command->find, L"class:Edit");

  const Parsed send = ParseCommandLine(Split(L"send 0x1F WM_SETTEXT 0 $10 --timeout 250"));
  ASSERT_TRUE(send.command);
  EXPECT_EQ(send.command->window, 31u);
  EXPECT_EQ(send.command->message, L"WM_SETTEXT");
  EXPECT_EQ(send.command->wParam, L"0");
  EXPECT_EQ(send.command->lParam, L"$10");
  EXPECT_EQ(send.command->timeoutMs, 250u);
  EXPECT_EQ(ParseCommandLine(Split(L"send 5 273")).command->lParam, L"0");  // parameters default to 0

  const Parsed alpha = ParseCommandLine(Split(L"alpha 200 $FFFF0010"));
  ASSERT_TRUE(alpha.command);
  EXPECT_EQ(alpha.command->alpha, 200);
  // Handles are widened as the system widens them.
  EXPECT_EQ(alpha.command->window, static_cast<WindowHandle>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0xFFFF0010u))));

  const Parsed caption = ParseCommandLine({L"caption", L"Two words", L"198244"});
  ASSERT_TRUE(caption.command);
  EXPECT_EQ(caption.command->text, L"Two words");
  EXPECT_EQ(caption.command->window, 198244u);

  const Parsed diff = ParseCommandLine(Split(L"diff a.json b.json"));
  ASSERT_TRUE(diff.command);
  EXPECT_EQ(diff.command->file, L"a.json");
  EXPECT_EQ(diff.command->secondFile, L"b.json");
}

TEST(CliCommandTest, RefusesWhatItCannotReadInOneLine) {
  const wchar_t* refused[] = {L"",
                              L"frobnicate",
                              L"list extra",
                              L"list --depth",
                              L"list --depth two",
                              L"list --colour",
                              L"props",
                              L"props 0",
                              L"props notahandle",
                              L"props 4294967296",
                              L"send 5",
                              L"send 5 1 2 3 4",
                              L"send 5 1 --timeout 0",
                              L"alpha 256 5",
                              L"alpha -1 5",
                              L"caption 5",
                              L"snapshot",
                              L"diff a.json",
                              L"hide 5 --json"};
  for (const wchar_t* line : refused) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(line)));
    const Parsed parsed = ParseCommandLine(Split(line));
    EXPECT_FALSE(parsed.command);
    EXPECT_FALSE(parsed.error.empty());
    EXPECT_EQ(parsed.error.find(L'\n'), std::wstring::npos);
  }
}

}  // namespace
}  // namespace orvane::cli
