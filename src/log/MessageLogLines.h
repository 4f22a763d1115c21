#pragma once
// The message log window's lines: the last messages taken from the log, at most a limit
// of them, and the ones the filter lets through, in order. Platform-free.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "log/MessageLog.h"

namespace orvane {

// Which lines show. A message is shown when its kind is ticked, its name or number is in
// `include` (or `include` is empty) and not in `exclude`, and, when Orvane caused it, when
// Orvane's own lines are asked for.
struct LogFilter {
  std::wstring include{};  // names or numbers, separated by commas or spaces; "WM_MOUSE*" is a prefix
  std::wstring exclude{};
  bool sent = true;
  bool posted = true;
  bool returned = true;
  bool orvanes = false;
};

class LogLines {
 public:
  explicit LogLines(std::size_t limit = 100000) : limit_(limit) {}

  // Adds the messages; beyond the limit the oldest lines are let go.
  void Add(std::vector<LoggedMessage>& messages);
  void SetFilter(const LogFilter& filter);
  void Clear();

  std::size_t ShownCount() const { return shown_.size(); }
  const LoggedMessage& Shown(std::size_t row) const { return lines_[static_cast<std::size_t>(shown_[row] - first_)]; }
  std::size_t Count() const { return lines_.size(); }
  // Every line kept, shown or not, oldest first.
  const LoggedMessage& At(std::size_t index) const { return lines_[index]; }
  // Lines let go to keep within the limit since the last Clear.
  std::uint64_t LetGo() const { return letGo_; }
  // Of those, the ones that were shown, ever: a view that counted them before knows how
  // many of its rows went from the front.
  std::uint64_t ShownLetGo() const { return shownLetGo_; }

 private:
  struct Pattern {
    std::wstring name;  // upper case
    bool prefix = false;
    bool hasNumber = false;
    std::uint32_t number = 0;
  };
  static std::vector<Pattern> Patterns(const std::wstring& text);
  static bool Matches(const std::vector<Pattern>& patterns, const LoggedMessage& message, const std::wstring& name);
  bool Passes(const LoggedMessage& message) const;

  std::size_t limit_;
  std::deque<LoggedMessage> lines_;
  std::uint64_t first_ = 0;          // the sequence number of lines_.front()
  std::deque<std::uint64_t> shown_;  // sequence numbers of the shown lines
  std::uint64_t letGo_ = 0;
  std::uint64_t shownLetGo_ = 0;
  LogFilter filter_;
  std::vector<Pattern> include_, exclude_;
};

}  // namespace orvane
