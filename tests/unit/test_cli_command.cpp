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

  const Parsed journal = ParseCommandLine(Split(L"journal --json --seconds 30"));
  ASSERT_TRUE(journal.command) << ::testing::PrintToString(journal.error);
  EXPECT_EQ(journal.command->verb, V::Journal);
  EXPECT_TRUE(journal.command->json);
  EXPECT_EQ(journal.command->seconds, 30u);
  EXPECT_EQ(ParseCommandLine(Split(L"journal")).command->seconds, 0u);  // until Ctrl+C
  EXPECT_FALSE(journal.command->withOrvane);
  EXPECT_TRUE(ParseCommandLine(Split(L"journal --with-orvane")).command->withOrvane);
  EXPECT_TRUE(ParseCommandLine(Split(L"log 12 --with-orvane")).command->withOrvane);
  EXPECT_FALSE(ParseCommandLine(Split(L"list --with-orvane")).command);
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
                              L"hide 5 --json",
                              L"journal 5",
                              L"journal --seconds",
                              L"journal --seconds 0",
                              L"journal --seconds 1000001",
                              L"list --seconds 5"};
  for (const wchar_t* line : refused) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(line)));
    const Parsed parsed = ParseCommandLine(Split(line));
    EXPECT_FALSE(parsed.command);
    EXPECT_FALSE(parsed.error.empty());
    EXPECT_EQ(parsed.error.find(L'\n'), std::wstring::npos);
  }
}

TEST(CliCommandTest, LocateResolveAndImageTakeTheirOperandsAndRefuseAnUnreadableLocator) {
  using V = Command::Verb;
  const Parsed locate = ParseCommandLine(Split(L"locate 0x1F"));
  ASSERT_TRUE(locate.command) << ::testing::PrintToString(locate.error);
  EXPECT_EQ(locate.command->verb, V::Locate);
  EXPECT_EQ(locate.command->window, 31u);
  // One argument, spaces and quotes included, as a shell hands it over.
  const Parsed resolve = ParseCommandLine({L"resolve", L"\"my app.exe\"/Main[\"Two words\"]/Edit[id=15]"});
  ASSERT_TRUE(resolve.command) << ::testing::PrintToString(resolve.error);
  EXPECT_EQ(resolve.command->verb, V::Resolve);
  EXPECT_EQ(resolve.command->text, L"\"my app.exe\"/Main[\"Two words\"]/Edit[id=15]");
  const Parsed image = ParseCommandLine(Split(L"image 198244 shot.png"));
  ASSERT_TRUE(image.command) << ::testing::PrintToString(image.error);
  EXPECT_EQ(image.command->verb, V::Image);
  EXPECT_EQ(image.command->window, 198244u);
  EXPECT_EQ(image.command->file, L"shot.png");

  const wchar_t* refused[] = {L"locate",      L"locate 0",         L"locate 5 6",      L"resolve",
                              L"resolve notepad.exe", L"resolve notepad.exe/Edit[0]", L"image 5",
                              L"image x shot.png",    L"image 5 a.png b.png",         L"locate 5 --json"};
  for (const wchar_t* line : refused) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(line)));
    const Parsed parsed = ParseCommandLine(Split(line));
    EXPECT_FALSE(parsed.command);
    EXPECT_FALSE(parsed.error.empty());
  }
  // The reason a locator cannot be read is the locator's own.
  EXPECT_NE(ParseCommandLine(Split(L"resolve notepad.exe/Edit[0]")).error.find(L"cannot be read"), std::wstring::npos);
}

// A message is a listed name (any case), a list item or integer text; any other word would
// be sent as message 0, so it is refused and named.
TEST(CliCommandTest, SendTakesAListedMessageOrANumberAndRefusesAnyOtherWord) {
  for (const wchar_t* message :
       {L"WM_CLOSE", L"wm_gettextlength", L"WM_USER=$0400", L"ECHO=$8010", L"16", L"$10", L"0x10", L"-1", L"0"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(message)));
    const Parsed parsed = ParseCommandLine({L"send", L"5", message});
    ASSERT_TRUE(parsed.command) << ::testing::PrintToString(parsed.error);
    EXPECT_EQ(parsed.command->message, message);
  }
  for (const wchar_t* message : {L"WM_BOGUS", L"WM_CLOS", L"WM_CLOSE=", L"WM_CLOSE=$", L"16x", L"", L"4294967296"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(message)));
    const Parsed parsed = ParseCommandLine({L"send", L"5", message, L"0", L"0"});
    EXPECT_FALSE(parsed.command);
    EXPECT_NE(parsed.error.find(L"'" + std::wstring(message) + L"'"), std::wstring::npos)
        << ::testing::PrintToString(parsed.error);
    EXPECT_EQ(parsed.error.find(L'\n'), std::wstring::npos);
  }
}

// log takes one window, a scope (the window alone by default), a time and JSON lines;
// its options belong to it alone, and the two wider scopes exclude each other.
TEST(CliCommandTest, LogTakesAWindowItsScopeATimeAndJson) {
  using msglog::Scope;
  struct Case {
    const wchar_t* line;
    Scope scope;
    std::uint32_t seconds;
    bool json;
  } accepted[] = {
      {L"log 198244", Scope::Window, 0, false},
      {L"log 198244 --children", Scope::WithChildren, 0, false},
      {L"log --thread 198244 --seconds 2 --json", Scope::Thread, 2, true},
      {L"log 198244 --children --children", Scope::WithChildren, 0, false},
      {L"log 198244 --seconds 86400", Scope::Window, 86400, false},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.line)));
    const Parsed parsed = ParseCommandLine(Split(c.line));
    ASSERT_TRUE(parsed.command) << ::testing::PrintToString(parsed.error);
    EXPECT_EQ(parsed.command->verb, Command::Verb::Log);
    EXPECT_EQ(parsed.command->window, 198244u);
    EXPECT_EQ(parsed.command->scope, c.scope);
    EXPECT_EQ(parsed.command->seconds, c.seconds);
    EXPECT_EQ(parsed.command->json, c.json);
  }
  EXPECT_EQ(ParseCommandLine(Split(L"log $FFFF0010")).command->window,
            static_cast<WindowHandle>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0xFFFF0010u))));

  const wchar_t* refused[] = {L"log",
                              L"log 0",
                              L"log 5 6",
                              L"log notahandle",
                              L"log 5 --children --thread",
                              L"log 5 --thread --children",
                              L"log 5 --seconds",
                              L"log 5 --seconds 0",
                              L"log 5 --seconds 86401",
                              L"log 5 --seconds -1",
                              L"log 5 --seconds two",
                              L"props 5 --children",
                              L"list --thread",
                              L"hide 5 --seconds 3"};
  for (const wchar_t* line : refused) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(line)));
    const Parsed parsed = ParseCommandLine(Split(line));
    EXPECT_FALSE(parsed.command);
    EXPECT_FALSE(parsed.error.empty());
    EXPECT_EQ(parsed.error.find(L'\n'), std::wstring::npos);
  }
}

// Output that did not all arrive must not pass for success: short writes are continued
// where they stopped, a failed or stalled one ends the writing with false.
TEST(CliCommandTest, WriteAllContinuesShortWritesAndStopsAtAFailure) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::size_t>> answers;  // what each write call manages
    bool done;
    std::string arrived;
  } cases[] = {
      {"all at once", {10}, true, "0123456789"},
      {"short writes", {3, 1, 6}, true, "0123456789"},
      {"fails at once (closed pipe)", {std::nullopt}, false, ""},
      {"fails part way (full disk)", {4, std::nullopt}, false, "0123"},
      {"makes no progress", {4, 0, 6}, false, "0123"},
      {"claims more than it was given", {4, 7}, false, "0123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "0123456789";
    std::string arrived;
    std::size_t call = 0;
    const bool done = WriteAll(text.size(), [&](std::size_t offset, std::size_t count) -> std::optional<std::size_t> {
      EXPECT_EQ(offset, arrived.size());
      EXPECT_EQ(count, text.size() - offset);
      if (call >= c.answers.size()) return std::nullopt;
      const std::optional<std::size_t> n = c.answers[call++];
      if (n && *n <= count) arrived += text.substr(offset, *n);
      return n;
    });
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(arrived, c.arrived);
  }
  EXPECT_TRUE(WriteAll(0, [](std::size_t, std::size_t) -> std::optional<std::size_t> { return std::nullopt; }));
}

}  // namespace
}  // namespace orvane::cli
