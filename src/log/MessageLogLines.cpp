#include "log/MessageLogLines.h"

#include <cwctype>

namespace orvane {

std::vector<LogLines::Pattern> LogLines::Patterns(const std::wstring& text) {
  std::vector<Pattern> patterns;
  std::wstring word;
  auto flush = [&] {
    if (word.empty()) return;
    Pattern pattern;
    if (word.back() == L'*') {
      pattern.prefix = true;
      word.pop_back();
    }
    for (wchar_t& ch : word)
      ch = static_cast<wchar_t>(std::towupper(ch));
    pattern.name = word;
    // A number as the sender takes it: decimal, 0x or $ hexadecimal.
    const bool hex = word.starts_with(L"0X") || word.starts_with(L"$");
    const std::wstring digits = word.substr(hex ? (word[0] == L'$' ? 1 : 2) : 0);
    if (!pattern.prefix && !digits.empty() && digits.size() <= 8 &&
        digits.find_first_not_of(hex ? L"0123456789ABCDEF" : L"0123456789") == std::wstring::npos) {
      pattern.hasNumber = true;
      pattern.number = static_cast<std::uint32_t>(std::stoull(digits, nullptr, hex ? 16 : 10));
    }
    patterns.push_back(std::move(pattern));
    word.clear();
  };
  for (wchar_t ch : text) {
    if (ch == L',' || ch == L';' || std::iswspace(ch)) {
      flush();
    } else {
      word += ch;
    }
  }
  flush();
  return patterns;
}

bool LogLines::Matches(const std::vector<Pattern>& patterns, const LoggedMessage& message, const std::wstring& name) {
  for (const Pattern& pattern : patterns) {
    if (pattern.hasNumber && pattern.number == message.message) return true;
    if (pattern.prefix ? name.starts_with(pattern.name) : name == pattern.name) return true;
  }
  return false;
}

bool LogLines::Passes(const LoggedMessage& message) const {
  if (message.byOrvane && !filter_.orvanes) return false;
  switch (message.kind) {
    case msglog::Kind::Sent:
      if (!filter_.sent) return false;
      break;
    case msglog::Kind::Posted:
      if (!filter_.posted) return false;
      break;
    case msglog::Kind::Returned:
      if (!filter_.returned) return false;
      break;
  }
  if (include_.empty() && exclude_.empty()) return true;
  std::wstring name = MessageName(message);
  for (wchar_t& ch : name)
    ch = static_cast<wchar_t>(std::towupper(ch));
  if (!include_.empty() && !Matches(include_, message, name)) return false;
  return !Matches(exclude_, message, name);
}

void LogLines::Add(std::vector<LoggedMessage>& messages) {
  for (LoggedMessage& message : messages) {
    const std::uint64_t sequence = first_ + lines_.size();
    if (Passes(message)) shown_.push_back(sequence);
    lines_.push_back(std::move(message));
  }
  while (lines_.size() > limit_) {
    lines_.pop_front();
    ++first_;
    ++letGo_;
  }
  while (!shown_.empty() && shown_.front() < first_) {
    shown_.pop_front();
    ++shownLetGo_;
  }
}

void LogLines::SetFilter(const LogFilter& filter) {
  filter_ = filter;
  include_ = Patterns(filter.include);
  exclude_ = Patterns(filter.exclude);
  shown_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (Passes(lines_[i])) shown_.push_back(first_ + i);
  }
}

void LogLines::Clear() {
  first_ += lines_.size();
  lines_.clear();
  shown_.clear();
  letGo_ = 0;
}

}  // namespace orvane
