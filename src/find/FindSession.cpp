#include "find/FindSession.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace orvane {

WindowHandle FindSession::Search(const std::wstring& text, const std::vector<WindowHandle>& topLevels, bool select) {
  query_ = ParseQuery(text);
  // Tree order: the top-level nodes' order in the tree, then the order of reading.
  std::unordered_map<WindowHandle, std::size_t> topPosition;
  std::size_t position = 0;
  for (WindowHandle top : topLevels) topPosition.emplace(top, position++);
  auto positionOf = [&](WindowHandle top) {
    const auto it = topPosition.find(top);
    return it != topPosition.end() ? it->second : topPosition.size();
  };
  const WindowHandle wasCurrent = haveCurrent_ && current_ < hits_.size() ? hits_[current_] : 0;
  std::optional<std::vector<WindowHandle>> located = locate ? locate(text) : std::nullopt;
  located_ = located.has_value();
  if (located_) {
    hits_ = std::move(*located);  // a locator names its program itself: Orvane's windows too
  } else {
    hits_ = query_.Valid() && !query_.Empty() ? index_.Find(query_, positionOf) : std::vector<WindowHandle>{};
  }
  if (leftOut_ != 0 && !located_) {
    std::erase_if(hits_, [&](WindowHandle window) {
      const std::optional<QueryFields> fields = index_.Fields(window);
      return fields && fields->processId == leftOut_ && !NamesProcessOf(query_, *fields);
    });
  }
  hitSet_ = std::unordered_set<WindowHandle>(hits_.begin(), hits_.end());
  haveCurrent_ = false;
  const auto kept = std::find(hits_.begin(), hits_.end(), wasCurrent);
  if (wasCurrent != 0 && kept != hits_.end()) {
    current_ = static_cast<std::size_t>(kept - hits_.begin());
    haveCurrent_ = true;
  }
  if (select && !hits_.empty()) {
    // The selection itself when it is a hit, else the first hit after it.
    const WindowHandle selected = tree_.Tag(tree_.Selected());
    const auto at = std::find(hits_.begin(), hits_.end(), selected);
    if (selected != 0 && at != hits_.end()) {
      current_ = static_cast<std::size_t>(at - hits_.begin());
      haveCurrent_ = true;
    } else {
      return Go(true);
    }
  }
  return 0;
}

bool FindSession::Matches(const WindowRecord& record) const {
  if (located_ || !query_.Valid() || query_.Empty()) return false;
  const QueryFields fields{record.handle, record.processId.Get(), record.caption, record.className.Get(),
                           FileNameOf(record.imagePath.Get()), record.text.Get()};
  if (leftOut_ != 0 && fields.processId == leftOut_ && !NamesProcessOf(query_, fields)) return false;
  return orvane::Matches(query_, fields);
}

bool NamesProcessOf(const WindowQuery& query, const QueryFields& window) {
  return std::any_of(query.terms.begin(), query.terms.end(), [&](const QueryTerm& term) {
    switch (term.field) {
      case QueryTerm::Field::Exe:
      case QueryTerm::Field::Pid: return orvane::Matches(WindowQuery{{term}, {}}, window);
      case QueryTerm::Field::Any:
        return term.number &&
               (*term.number == static_cast<std::uint32_t>(window.handle) || *term.number == window.processId);
      default: return false;
    }
  });
}

WindowHandle FindSession::Go(bool forward) {
  if (hits_.empty()) return 0;
  // Positions in hit order; the selection's place among them from its own position.
  std::vector<std::size_t> positions(hits_.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i * 2 + 1;
  std::optional<std::size_t> here;
  const WindowHandle selected = tree_.Tag(tree_.Selected());
  const auto at = std::find(hits_.begin(), hits_.end(), selected);
  if (at != hits_.end()) {
    here = static_cast<std::size_t>(at - hits_.begin()) * 2 + 1;
  } else if (haveCurrent_) {
    // The selection moved off the hits: go on from the hit last gone to.
    here = current_ * 2 + 1;
  }
  // The index is news of the desktop, not the desktop: a hit whose window has gone
  // (unreported, as child windows under Wine) leaves the index, and the one after it is gone to.
  std::optional<std::size_t> next;
  std::vector<WindowHandle> gone;
  for (;;) {
    next = NextHit(positions, here, forward);
    if (!next || exists_(hits_[(*next - 1) / 2])) break;
    gone.push_back(hits_[(*next - 1) / 2]);
    positions.erase(std::find(positions.begin(), positions.end(), *next));
  }
  const WindowHandle target = next ? hits_[(*next - 1) / 2] : 0;
  for (WindowHandle window : gone) {
    index_.Remove(window);
    hitSet_.erase(window);
    hits_.erase(std::find(hits_.begin(), hits_.end(), window));
  }
  if (!next) {
    haveCurrent_ = false;
    return 0;
  }
  current_ = static_cast<std::size_t>(std::find(hits_.begin(), hits_.end(), target) - hits_.begin());
  haveCurrent_ = true;
  return hits_[current_];
}

void FindSession::Clear() {
  hits_.clear();
  hitSet_.clear();
  haveCurrent_ = false;
}

std::wstring FindSession::CountText(bool filling) const {
  if (!located_ && !query_.Valid()) return L"cannot read: " + query_.error;
  if (!located_ && query_.Empty()) return {};
  std::wstring text = hits_.empty()  ? std::wstring(kNoMatch)
                      : haveCurrent_ ? std::to_wstring(current_ + 1) + L" of " + std::to_wstring(hits_.size())
                                     : std::to_wstring(hits_.size()) + L" found";
  if (filling) text += L" (reading)";
  return text;
}

}  // namespace orvane
