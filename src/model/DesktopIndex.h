#pragma once
// What the find bar searches: every window of the desktop, child controls that were never
// listed in the tree included, with the fields a query looks at. Filled in batches read
// off the user-interface thread and kept current from the desktop's events; searched on
// the user-interface thread. No <windows.h>.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/WindowQuery.h"
#include "model/WindowRecord.h"
#include "winsys/WindowSystem.h"

namespace orvane {

class DesktopIndex {
 public:
  // Adds or replaces the window's entry (an event's news); a new one reads after every
  // entry so far. The record's root is its top-level window (itself for a top-level one).
  void Put(const WindowRecord& record);
  // Removes the window and, for a top-level window, every entry under it. While the
  // index fills, it stays out of every batch read before its news came.
  void Remove(WindowHandle window);

  // Filling: batches of the desktop read off the user-interface thread arrive between
  // BeginFill and EndFill. An entry of a batch is older than any event: it is added only
  // when no event has put the window meanwhile and none has said that it (or its
  // top-level window) went.
  void BeginFill();
  void PutRead(const WindowRecord& record);
  void EndFill();
  void SetCaption(WindowHandle window, const std::wstring& caption);
  bool Contains(WindowHandle window) const { return entries_.count(window) != 0; }
  // What a query looks at of an indexed window (views into the index, valid until it
  // changes); nothing when the window is not indexed.
  std::optional<QueryFields> Fields(WindowHandle window) const {
    const auto it = entries_.find(window);
    if (it == entries_.end()) return std::nullopt;
    const Entry& e = it->second;
    return QueryFields{window, e.processId, e.caption, e.className, e.imageName};
  }
  std::size_t Size() const { return entries_.size(); }

  // The matching windows in tree order: by their top-level window's position (from
  // `topPosition`, unknown ones last), then in reading order.
  template <typename TopPosition>
  std::vector<WindowHandle> Find(const WindowQuery& query, TopPosition&& topPosition) const {
    std::vector<std::pair<std::pair<std::size_t, std::uint64_t>, WindowHandle>> hits;
    for (const auto& [window, e] : entries_) {
      if (Matches(query, {window, e.processId, e.caption, e.className, e.imageName, e.text})) {
        hits.push_back({{topPosition(e.top), e.sequence}, window});
      }
    }
    std::sort(hits.begin(), hits.end());
    std::vector<WindowHandle> windows;
    windows.reserve(hits.size());
    for (const auto& hit : hits) windows.push_back(hit.second);
    return windows;
  }

 private:
  // What a query looks at of a window's record, and where the window stands.
  struct Entry {
    WindowHandle top = 0;
    std::wstring caption, className;
    std::uint32_t processId = 0;
    std::wstring imageName;      // the process's file name; empty when refused
    std::wstring text;           // the control's text; empty when not read
    std::uint64_t sequence = 0;  // order of reading: a top-level window before its descendants
  };
  std::unordered_map<WindowHandle, Entry> entries_;
  std::uint64_t nextSequence_ = 0;
  bool filling_ = false;
  std::unordered_set<WindowHandle> goneWhileFilling_;
};

}  // namespace orvane
