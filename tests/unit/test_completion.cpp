#include <gtest/gtest.h>

#include <vector>

#include "controls/Completion.h"
#include "commands/MessageTable.h"

namespace orvane {
namespace {

// Types the characters one by one into an empty field, applying each completion as the
// combo box does, and returns the field.
EditState Type(const std::wstring& keys, EditState edit = {}) {
  for (wchar_t ch : keys) {
    if (auto done = CompleteOnChar(kMessageItems, edit, ch)) {
      edit = done->edit;
    } else if (ch == L'\b') {
      if (edit.selStart != edit.selEnd) {
        edit.text.erase(edit.selStart, edit.selEnd - edit.selStart);
      } else if (edit.selStart > 0) {
        edit.text.erase(--edit.selStart, 1);
      }
      edit.selEnd = edit.selStart;
    } else {
      edit.text = TextAfterTyping(edit, ch);
      edit.selStart = edit.selEnd = std::min(edit.selStart, edit.selEnd) + 1;
    }
  }
  return edit;
}

TEST(CompletionTest, CompletesToTheFirstItemInListOrderSelectingTheRest) {
  EditState e = Type(L"WM_SETT");
  EXPECT_EQ(e.text, L"WM_SETTEXT=$000C");
  EXPECT_EQ(e.selStart, 7u);
  EXPECT_EQ(e.selEnd, 16u);
  // List order, not alphabetical: WM_SIZE stands before WM_SETFOCUS.
  EXPECT_EQ(Type(L"WM_S").text, L"WM_SIZE=$0005");
  EXPECT_EQ(Type(L"WM_SE").text, L"WM_SETFOCUS=$0007");
  EXPECT_EQ(Type(L"WM_SETT").text, L"WM_SETTEXT=$000C");
  EXPECT_EQ(CompleteTyped(kMessageItems, L"WM_USER")->edit.text, L"WM_USERCHANGED=$0054");
  EXPECT_EQ(CompleteTyped(kMessageItems, L"WM_USER=")->item, 227u);
  EXPECT_EQ(CompleteTyped(kMessageItems, L"wm_wininichange=")->edit.text, L"WM_WININICHANGE=$001A");
}

TEST(CompletionTest, LetterCaseIsIgnoredAndTheItemsTextReplacesTheTyped) {
  EditState e = Type(L"wm_sett");
  EXPECT_EQ(e.text, L"WM_SETTEXT=$000C");
  EXPECT_EQ(e.selStart, 7u);
  EXPECT_EQ(Type(L"lb_gett").text, L"LB_GETTEXT=$0189");
}

TEST(CompletionTest, TypingOnReplacesTheSelectedRemainder) {
  EditState e = Type(L"WM_SETT");
  e = Type(L"E", e);
  EXPECT_EQ(e.text, L"WM_SETTEXT=$000C");
  EXPECT_EQ(e.selStart, 8u);
  // No item goes on with "WM_SETTEXT=$000CZ": the character simply goes in.
  e = Type(L"XT=$000CZ", e);
  EXPECT_EQ(e.text, L"WM_SETTEXT=$000CZ");
  EXPECT_FALSE(CompleteTyped(kMessageItems, L"WM_NOSUCH").has_value());
}

TEST(CompletionTest, BackspaceKeepsWhatTheUserLeft) {
  EditState e = Type(L"WM_SETT\b");  // deletes the completed remainder
  EXPECT_EQ(e.text, L"WM_SETT");
  e = Type(L"\b", e);  // and then a character, without completing again
  EXPECT_EQ(e.text, L"WM_SET");
  EXPECT_EQ(e.selStart, e.selEnd);
  // Control characters (Backspace, Ctrl+A, Ctrl+V, Ctrl+Backspace) never complete.
  for (wchar_t ch : {L'\b', L'\x01', L'\x16', L'\x7f'}) {
    EXPECT_FALSE(CompleteOnChar(kMessageItems, {L"WM_SET", 6, 6}, ch).has_value());
  }
}

TEST(CompletionTest, TypedNumbersNeverComplete) {
  for (const wchar_t* typed : {L"1", L"27", L" ", L" 7", L"-", L"+1", L"$", L"$1f", L"x1F", L"X0", L"0x1"}) {
    EXPECT_FALSE(CompleteTyped(kMessageItems, typed).has_value()) << ::testing::PrintToString(std::wstring(typed));
  }
  // Even against items that would begin like them.
  const std::vector<std::wstring_view> numberLike = {L"1=$0001", L"$10", L"x1=1", L" 7"};
  for (const wchar_t* typed : {L"1", L"$1", L"x1", L" "}) {
    EXPECT_FALSE(CompleteTyped(numberLike, typed).has_value()) << ::testing::PrintToString(std::wstring(typed));
  }
}

TEST(CompletionTest, TypedTextReplacesTheSelectionOrGoesInAtTheCaret) {
  EXPECT_EQ(TextAfterTyping({L"WM_NULL=$0000", 0, 13}, L'w'), L"w");
  EXPECT_EQ(TextAfterTyping({L"abcd", 2, 2}, L'X'), L"abXcd");
  EXPECT_EQ(TextAfterTyping({L"abcd", 3, 1}, L'X'), L"aXd");  // selection made backwards
  EXPECT_EQ(TextAfterTyping({L"ab", 5, 9}, L'X'), L"abX");    // out of range: clamped
  // Typing over the whole initial text completes from the new first character.
  auto done = CompleteOnChar(kMessageItems, {L"WM_NULL=$0000", 0, 13}, L'e');
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->edit.text, L"EM_GETSEL=$00B0");
  EXPECT_EQ(done->edit.selStart, 1u);
}

}  // namespace
}  // namespace orvane
