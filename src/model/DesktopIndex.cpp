#include "model/DesktopIndex.h"

#include <algorithm>

namespace orvane {

void DesktopIndex::Put(IndexEntry entry) {
  // A handle made again (the system reuses them) is a new window.
  goneWhileFilling_.erase(entry.window);
  const auto it = entries_.find(entry.window);
  if (it != entries_.end()) {
    entry.sequence = it->second.sequence;
    it->second = std::move(entry);
    return;
  }
  entry.sequence = nextSequence_++;
  entries_.emplace(entry.window, std::move(entry));
}

void DesktopIndex::BeginFill() {
  filling_ = true;
  goneWhileFilling_.clear();
}

void DesktopIndex::PutRead(IndexEntry entry) {
  if (entries_.count(entry.window) != 0) return;  // an event put it: that is newer
  if (goneWhileFilling_.count(entry.window) != 0 || goneWhileFilling_.count(entry.top) != 0) return;
  Put(std::move(entry));
}

void DesktopIndex::EndFill() {
  filling_ = false;
  goneWhileFilling_.clear();
}

void DesktopIndex::Remove(WindowHandle window) {
  if (filling_) goneWhileFilling_.insert(window);
  entries_.erase(window);
  std::erase_if(entries_, [&](const auto& item) { return item.second.top == window; });
}

void DesktopIndex::SetCaption(WindowHandle window, const std::wstring& caption) {
  const auto it = entries_.find(window);
  if (it != entries_.end()) it->second.caption = caption;
}

}  // namespace orvane
