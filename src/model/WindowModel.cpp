#include "model/WindowModel.h"

#include <algorithm>

namespace orvane {

bool IsTitled(const std::wstring& caption, const std::wstring& className) {
  return !caption.empty() && !className.empty() && className != L"IME" && className != L"MSCTFIME UI";
}

WindowRecord ReadWindow(WindowSystem& windows, WindowHandle window, WindowHandle parent) {
  WindowRecord record;
  record.handle = window;
  record.parent = parent;
  record.caption = windows.WindowText(window);
  record.className = windows.ClassName(window);
  record.titled = IsTitled(record.caption, record.className);
  record.hasChildren = windows.HasChildWindow(window);
  return record;
}

Snapshot Snapshot::Read(WindowSystem& windows, const std::vector<WindowHandle>& expand) {
  Snapshot snapshot;
  std::vector<WindowHandle> topLevel;
  windows.EnumTopLevel([&](WindowHandle window) {
    topLevel.push_back(window);
    return true;
  });
  for (WindowHandle window : topLevel)
    snapshot.Add(ReadWindow(windows, window, 0));
  for (WindowHandle parent : expand) {
    std::vector<WindowHandle> descendants;
    windows.EnumDescendants(parent, [&](WindowHandle window) {
      descendants.push_back(window);
      return true;
    });
    for (WindowHandle window : descendants) {
      if (snapshot.Find(window) == nullptr) snapshot.Add(ReadWindow(windows, window, windows.ParentOf(window)));
    }
  }
  return snapshot;
}

void Snapshot::Add(WindowRecord record) {
  children_[record.parent].push_back(record.handle);
  const WindowHandle handle = record.handle;
  records_[handle] = std::move(record);
}

const WindowRecord* Snapshot::Find(WindowHandle window) const {
  const auto it = records_.find(window);
  return it == records_.end() ? nullptr : &it->second;
}

const std::vector<WindowHandle>& Snapshot::Children(WindowHandle parent) const {
  static const std::vector<WindowHandle> none;
  const auto it = children_.find(parent);
  return it == children_.end() ? none : it->second;
}

SnapshotDiff Diff(const Snapshot& before, const Snapshot& after) {
  SnapshotDiff diff;
  // Parents before children, so that a consumer can insert in this order.
  std::vector<WindowHandle> pending{0};
  while (!pending.empty()) {
    const WindowHandle parent = pending.back();
    pending.pop_back();
    for (WindowHandle window : after.Children(parent)) {
      const WindowRecord& now = *after.Find(window);
      if (const WindowRecord* was = before.Find(window)) {
        if (was->parent != now.parent) diff.reparented.push_back(window);
        if (was->caption != now.caption) diff.captionChanged.push_back(window);
      } else {
        diff.created.push_back(window);
      }
      pending.push_back(window);
    }
  }
  for (const auto& [window, record] : before.Records()) {
    if (after.Find(window) == nullptr) diff.destroyed.push_back(window);
  }
  std::sort(diff.destroyed.begin(), diff.destroyed.end());
  return diff;
}

}  // namespace orvane
