#include "controls/Completion.h"

#include <algorithm>

namespace orvane {

namespace {

// The items are ASCII names; folding ASCII letters is all the matching needs, and it
// does not depend on the user's locale.
wchar_t FoldCase(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
  if (prefix.size() > text.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](wchar_t a, wchar_t b) { return FoldCase(a) == FoldCase(b); });
}

bool IsHexDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

}  // namespace

std::wstring TextAfterTyping(const EditState& edit, wchar_t ch) {
  const std::size_t size = edit.text.size();
  std::size_t from = std::min(edit.selStart, size);
  std::size_t to = std::min(edit.selEnd, size);
  if (from > to) std::swap(from, to);
  std::wstring typed = edit.text.substr(0, from);
  typed += ch;
  typed += edit.text.substr(to);
  return typed;
}

bool LooksLikeNumber(std::wstring_view typed) {
  if (typed.empty()) return false;
  const wchar_t c = typed[0];
  if ((c >= L'0' && c <= L'9') || c == L' ' || c == L'+' || c == L'-' || c == L'$') return true;
  return (c == L'x' || c == L'X') && typed.size() > 1 && IsHexDigit(typed[1]);
}

std::optional<Completed> CompleteTyped(std::span<const std::wstring_view> items,
                                       std::wstring_view typed) {
  if (typed.empty() || LooksLikeNumber(typed)) return std::nullopt;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (StartsWithIgnoringCase(items[i], typed)) {
      return Completed{i, EditState{std::wstring(items[i]), typed.size(), items[i].size()}};
    }
  }
  return std::nullopt;
}

std::optional<Completed> CompleteOnChar(std::span<const std::wstring_view> items,
                                        const EditState& edit, wchar_t ch) {
  if (ch < L' ' || ch == 0x7F) return std::nullopt;
  return CompleteTyped(items, TextAfterTyping(edit, ch));
}

}  // namespace orvane
