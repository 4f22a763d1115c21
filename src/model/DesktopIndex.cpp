#include "model/DesktopIndex.h"

#include <algorithm>

namespace orvane {

void DesktopIndex::Put(const WindowRecord& record) {
  // A handle made again (the system reuses them) is a new window.
  goneWhileFilling_.erase(record.handle);
  Entry entry{record.root.Get(),
              record.caption,
              record.className.Get(),
              record.processId.Get(),
              std::wstring(FileNameOf(record.imagePath.Get())),
              record.text.Get(),
              0};
  const auto it = entries_.find(record.handle);
  if (it != entries_.end()) {
    entry.sequence = it->second.sequence;
    it->second = std::move(entry);
    return;
  }
  entry.sequence = nextSequence_++;
  entries_.emplace(record.handle, std::move(entry));
}

void DesktopIndex::BeginFill() {
  filling_ = true;
  goneWhileFilling_.clear();
}

void DesktopIndex::PutRead(const WindowRecord& record) {
  if (entries_.count(record.handle) != 0) return;  // an event put it: that is newer
  if (goneWhileFilling_.count(record.handle) != 0 || goneWhileFilling_.count(record.root.Get()) != 0) return;
  Put(record);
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
