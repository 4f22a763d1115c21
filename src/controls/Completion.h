#pragma once
// Completion of a typed text to the first item, in list order, that begins with it
// (letter case ignored), as an editable drop-down list offers it. Platform-free: the
// combo box wrapper feeds it the edit's state and applies the answer.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// An edit field's text with its selection [selStart, selEnd).
struct EditState {
  std::wstring text;
  std::size_t selStart = 0;
  std::size_t selEnd = 0;
};

// What the completion puts into the field: the item's text, with the part beyond what
// was typed selected, so that typing on replaces it.
struct Completed {
  std::size_t item = 0;  // index into the items
  EditState edit;
};

// The text after typing `ch` into `edit`: the selection is replaced, or the character
// is inserted at the caret.
std::wstring TextAfterTyping(const EditState& edit, wchar_t ch);

// Whether a text starts like a number (a digit, space, sign, "$", or "x"/"X" followed
// by a hexadecimal digit): such text is never completed.
bool LooksLikeNumber(std::wstring_view typed);

// The first item that begins with `typed`, letter case ignored; nothing for an empty
// text or one that looks like a number.
std::optional<Completed> CompleteTyped(std::span<const std::wstring_view> items,
                                       std::wstring_view typed);

// A character typed into `edit`: its completion, or nothing when the character should
// simply go in as typed. Control characters (Backspace, Ctrl+letters) never complete,
// so deleting back over a completion leaves what the user kept.
std::optional<Completed> CompleteOnChar(std::span<const std::wstring_view> items,
                                        const EditState& edit, wchar_t ch);

}  // namespace orvane
