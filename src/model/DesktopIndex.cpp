#include "model/DesktopIndex.h"

#include <algorithm>

namespace orvane {

void DesktopIndex::Put(IndexEntry entry) {
  const auto it = entries_.find(entry.window);
  if (it != entries_.end()) {
    entry.sequence = it->second.sequence;
    it->second = std::move(entry);
    return;
  }
  entry.sequence = nextSequence_++;
  entries_.emplace(entry.window, std::move(entry));
}

void DesktopIndex::Remove(WindowHandle window) {
  entries_.erase(window);
  std::erase_if(entries_, [&](const auto& item) { return item.second.top == window; });
}

void DesktopIndex::SetCaption(WindowHandle window, const std::wstring& caption) {
  const auto it = entries_.find(window);
  if (it != entries_.end()) it->second.caption = caption;
}

}  // namespace orvane
