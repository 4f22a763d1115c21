#include "model/WindowQuery.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

namespace orvane {

namespace {

// Most captions and classes are ASCII: those letters are lowered here, without the C
// runtime's locale look-up that a search over every window of the desktop would pay per
// character.
wchar_t LowerChar(wchar_t ch) {
  if (ch < 0x80) return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch;
  return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(ch)));
}

std::wstring Lower(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& ch : lower)
    ch = LowerChar(ch);
  return lower;
}

bool Contains(std::wstring_view haystack, std::wstring_view lowerNeedle) {
  if (lowerNeedle.empty()) return true;
  if (haystack.size() < lowerNeedle.size()) return false;
  const auto it = std::search(haystack.begin(), haystack.end(), lowerNeedle.begin(), lowerNeedle.end(),
                              [](wchar_t a, wchar_t b) { return LowerChar(a) == b; });
  return it != haystack.end();
}

std::optional<std::uint32_t> Digits(std::wstring_view text, unsigned base) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (wchar_t ch : text) {
    unsigned digit;
    if (ch >= L'0' && ch <= L'9') {
      digit = static_cast<unsigned>(ch - L'0');
    } else if (base == 16 && ch >= L'a' && ch <= L'f') {
      digit = static_cast<unsigned>(ch - L'a' + 10);
    } else if (base == 16 && ch >= L'A' && ch <= L'F') {
      digit = static_cast<unsigned>(ch - L'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> NumberFromText(std::wstring_view word, bool* tooLarge) {
  std::wstring_view digits = word;
  unsigned base = 10;
  if (digits.size() > 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) {
    digits.remove_prefix(2);
    base = 16;
  } else if (digits.size() > 1 && digits[0] == L'$') {
    digits.remove_prefix(1);
    base = 16;
  }
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](wchar_t ch) {
    return (ch >= L'0' && ch <= L'9') || (base == 16 && std::iswxdigit(static_cast<std::wint_t>(ch)));
  });
  const std::optional<std::uint32_t> value = Digits(digits, base);
  if (tooLarge != nullptr) *tooLarge = allDigits && !value;
  return value;
}

namespace {

struct FieldName {
  std::wstring_view prefix;
  QueryTerm::Field field;
};
constexpr FieldName kFields[] = {{L"class:", QueryTerm::Field::Class},
                                 {L"caption:", QueryTerm::Field::Caption},
                                 {L"pid:", QueryTerm::Field::Pid},
                                 {L"exe:", QueryTerm::Field::Exe},
                                 {L"text:", QueryTerm::Field::Text},
                                 {L"event:", QueryTerm::Field::Event}};

// "claas:Edit": two letters or more, a colon, then more of the word. A word that only ends
// in a colon ("Re:"), a drive ("C:\\temp") and an address ("http://host") are no field names.
std::optional<std::wstring_view> UnknownFieldName(std::wstring_view word) {
  const std::size_t colon = word.find(L':');
  if (colon < 2 || colon == std::wstring_view::npos || colon + 1 >= word.size()) return std::nullopt;
  if (word[colon + 1] == L'\\' || word[colon + 1] == L'/') return std::nullopt;
  const std::wstring_view name = word.substr(0, colon + 1);
  const bool letters = std::all_of(name.begin(), name.end() - 1, [](wchar_t ch) {
    return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
  });
  return letters ? std::optional<std::wstring_view>(name) : std::nullopt;
}

std::wstring FieldList(QueryFor use) {
  std::wstring list;
  for (const FieldName& f : kFields) {
    if (f.field == QueryTerm::Field::Event && use != QueryFor::JournalEvents) continue;
    list += (list.empty() ? L"" : L" ") + std::wstring(f.prefix);
  }
  return list;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

WindowQuery ParseQuery(std::wstring_view text, QueryFor use) {
  WindowQuery query;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::iswspace(static_cast<std::wint_t>(text[i]))) {
      ++i;
      continue;
    }
    QueryTerm term;
    std::wstring_view rest = text.substr(i);
    for (const FieldName& f : kFields) {
      if (StartsWithNoCase(rest, f.prefix)) {
        term.field = f.field;
        i += f.prefix.size();
        break;
      }
    }
    if (term.field == QueryTerm::Field::Event && use != QueryFor::JournalEvents) {
      query.error = L"event: is for the desktop journal's filter";
      return query;
    }
    if (i < text.size() && text[i] == L'=') {
      term.exact = true;
      ++i;
    }
    std::wstring word;
    if (i < text.size() && text[i] == L'"') {
      const std::size_t close = text.find(L'"', i + 1);
      if (close == std::wstring_view::npos) {
        query.error = L"a quote is not closed";
        return query;
      }
      word = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      const std::size_t start = i;
      while (i < text.size() && !std::iswspace(static_cast<std::wint_t>(text[i])))
        ++i;
      word = text.substr(start, i - start);
      if (term.field == QueryTerm::Field::Any) {
        if (const std::optional<std::wstring_view> name = UnknownFieldName(word)) {
          query.error = L"no field " + std::wstring(*name) + L" (there are " + FieldList(use) +
                        L"; quote a word to look for it as it is)";
          return query;
        }
      }
    }
    bool tooLarge = false;
    term.number = NumberFromText(word, &tooLarge);
    switch (term.field) {
      case QueryTerm::Field::Pid:
        if (!term.number) {
          query.error = L"pid: needs a number";
          return query;
        }
        break;
      case QueryTerm::Field::Any:
        if (word.empty()) {
          query.error = L"= needs a word";
          return query;
        }
        if (tooLarge) {
          query.error = L"the number " + word + L" is larger than 32 bits";
          return query;
        }
        break;
      default:
        if (word.empty()) {
          const auto named = std::find_if(std::begin(kFields), std::end(kFields),
                                          [&](const FieldName& f) { return f.field == term.field; });
          query.error = std::wstring(named->prefix) + L" needs a word";
          return query;
        }
        break;
    }
    term.text = Lower(word);
    query.terms.push_back(std::move(term));
  }
  return query;
}

namespace {

bool Equals(std::wstring_view value, std::wstring_view lowerWord) {
  return value.size() == lowerWord.size() &&
         std::equal(value.begin(), value.end(), lowerWord.begin(), [](wchar_t a, wchar_t b) { return LowerChar(a) == b; });
}

bool TermMatches(const QueryTerm& term, const QueryFields& w) {
  const auto handle = static_cast<std::uint32_t>(w.handle);
  const auto has = [&](std::wstring_view value) { return term.exact ? Equals(value, term.text) : Contains(value, term.text); };
  switch (term.field) {
    case QueryTerm::Field::Caption: return has(w.caption);
    case QueryTerm::Field::Class: return has(w.className);
    case QueryTerm::Field::Pid: return term.number && w.processId != 0 && *term.number == w.processId;
    case QueryTerm::Field::Exe: return !w.imageName.empty() && has(w.imageName);
    case QueryTerm::Field::Text: return has(w.text);
    case QueryTerm::Field::Event: return !w.event.empty() && has(w.event);
    case QueryTerm::Field::Any:
      if (term.number && (*term.number == handle || (w.processId != 0 && *term.number == w.processId))) return true;
      return has(w.caption) || has(w.className);
  }
  return false;
}

}  // namespace

bool Matches(const WindowQuery& query, const QueryFields& window) {
  if (!query.Valid() || query.Empty()) return false;
  return std::all_of(query.terms.begin(), query.terms.end(),
                     [&](const QueryTerm& term) { return TermMatches(term, window); });
}

std::optional<std::size_t> NextHit(const std::vector<std::size_t>& hits, std::optional<std::size_t> current,
                                   bool forward) {
  if (hits.empty()) return std::nullopt;
  if (forward) {
    const auto it = current ? std::upper_bound(hits.begin(), hits.end(), *current) : hits.begin();
    return it == hits.end() ? hits.front() : *it;
  }
  if (!current) return hits.back();
  const auto it = std::lower_bound(hits.begin(), hits.end(), *current);
  return it == hits.begin() ? hits.back() : *(it - 1);
}

std::wstring_view FileNameOf(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

}  // namespace orvane
