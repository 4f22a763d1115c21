#include <gtest/gtest.h>

#include <string>

#include "common/AppError.h"
#include "model/WindowLabel.h"

namespace orvane {
namespace {

// Handles are 32-bit values sign-extended to pointer width, as the system widens them.
WindowHandle Widened(std::uint32_t bits) {
  return static_cast<WindowHandle>(static_cast<std::intptr_t>(static_cast<std::int32_t>(bits)));
}

TEST(WindowLabel, JoinsCaptionClassAndUnsignedHandle) {
  struct Case {
    std::wstring caption, className;
    WindowHandle handle;
    std::wstring label;
  } cases[] = {
      {L"Calculator", L"CalcFrame", 0x30664, L"Calculator(CalcFrame)[198244]"},
      {L"", L"Button", 12, L"(Button)[12]"},
      {L"", L"", 7, L"()[7]"},
      {L"a[1](b)", L"C]x", 5, L"a[1](b)(C]x)[5]"},
      {L"Top", L"K", Widened(0x80000000u), L"Top(K)[2147483648]"},
      {L"Top", L"K", Widened(0xFFFFFFFFu), L"Top(K)[4294967295]"},
      {L"\u65e5\u672c\u8a9e \u00e9", L"\u00dcber", 42, L"\u65e5\u672c\u8a9e \u00e9(\u00dcber)[42]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowLabel(c.caption, c.className, c.handle), c.label);
    EXPECT_EQ(HandleFromText(HandleTextOfLabel(c.label)), c.handle) << c.handle;
  }
}

TEST(WindowLabel, HandleTextReadsBackStrictly) {
  EXPECT_EQ(HandleFromText(L"0"), 0u);
  EXPECT_EQ(HandleFromText(L"2147483647"), 0x7FFFFFFFu);
  EXPECT_EQ(HandleFromText(L"-1"), Widened(0xFFFFFFFFu));
  EXPECT_EQ(HandleFromText(L"-2147483648"), Widened(0x80000000u));
  EXPECT_EQ(HandleFromText(L"4294967295"), Widened(0xFFFFFFFFu));
  for (const wchar_t* bad : {L"", L"-", L"12a", L" 12", L"1 2", L"4294967296", L"-2147483649",
                             L"99999999999999999999", L"Please wait..", L"0x10"}) {
    try {
      HandleFromText(bad);
      ADD_FAILURE() << "accepted " << testing::PrintToString(std::wstring(bad));
    } catch (const AppError& e) {
      EXPECT_EQ(e.Message(), std::wstring(L"'") + bad + L"' is not a valid integer value");
    }
  }
}

TEST(WindowLabel, HandleTextIsBehindTheLastBracket) {
  EXPECT_EQ(HandleTextOfLabel(L"a[b](c[d])[123]"), L"123");
  EXPECT_EQ(HandleTextOfLabel(L"Please wait..."), L"Please wait..");
  EXPECT_EQ(HandleTextOfLabel(L"x["), L"");
}

TEST(WindowLabel, TitledNeedsCaptionAndClassAndNoInputMethodClass) {
  struct Case {
    std::wstring caption, className;
    bool titled;
  } cases[] = {
      {L"Notepad", L"Notepad", true},   {L"", L"Notepad", false},
      {L"Notepad", L"", false},         {L"Default IME", L"IME", false},
      {L"M", L"MSCTFIME UI", false},    {L"Default IME", L"ime", true},
      {L"M", L"MSCTFIME UI ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTitled(c.caption, c.className), c.titled)
        << testing::PrintToString(c.caption) << " " << testing::PrintToString(c.className);
  }
}

}  // namespace
}  // namespace orvane
