#pragma once
// The desktop as data: a record per window, a snapshot of the windows as the window
// system reports them, and what changed between two snapshots. No <windows.h>: the
// tree, and later properties, search and snapshots, are views of this.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "winsys/WindowSystem.h"

namespace orvane {

// Titled windows stand before the untitled ones among their siblings. Every GUI thread
// has an input-method window; they would crowd out the real ones.
bool IsTitled(const std::wstring& caption, const std::wstring& className);

struct WindowRecord {
  WindowHandle handle = 0;
  WindowHandle parent = 0;  // 0: a top-level window
  std::wstring caption;
  std::wstring className;
  bool titled = false;
  bool hasChildren = false;
  // Read on demand by the panels that show them; 0 until then.
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t processId = 0;
  std::uint32_t threadId = 0;
  std::uint32_t status = 0;
};

// Reads caption, class and whether it has children; `parent` as the caller knows it.
WindowRecord ReadWindow(WindowSystem& windows, WindowHandle window, WindowHandle parent);

// Windows and, for each parent read, its children in the order the system reported them.
class Snapshot {
 public:
  // The top-level windows and, at any depth, the descendants of `expand` that are shown.
  static Snapshot Read(WindowSystem& windows, const std::vector<WindowHandle>& expand = {});

  void Add(WindowRecord record);
  const WindowRecord* Find(WindowHandle window) const;
  // The children of a window (0: the top level) in reported order.
  const std::vector<WindowHandle>& Children(WindowHandle parent) const;
  const std::unordered_map<WindowHandle, WindowRecord>& Records() const { return records_; }
  std::size_t Size() const { return records_.size(); }

 private:
  std::unordered_map<WindowHandle, WindowRecord> records_;
  std::unordered_map<WindowHandle, std::vector<WindowHandle>> children_;
};

struct SnapshotDiff {
  std::vector<WindowHandle> created;         // in `after` only, in after's order
  std::vector<WindowHandle> destroyed;       // in `before` only
  std::vector<WindowHandle> captionChanged;  // in both, caption differs
  std::vector<WindowHandle> reparented;      // in both, parent differs
  bool Empty() const { return created.empty() && destroyed.empty() && captionChanged.empty() && reparented.empty(); }
};

SnapshotDiff Diff(const Snapshot& before, const Snapshot& after);

}  // namespace orvane
