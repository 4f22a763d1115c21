#pragma once
// What the find bar finds and goes to, without the window system: the index of the
// desktop, the query, its hits in the tree's order and the hit last gone to. Enter, Next
// and Previous go to the hit after (or before) the tree's selection, wrapping; a hit whose
// window has gone leaves the index on the way. No <windows.h>.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/DesktopIndex.h"
#include "model/WindowQuery.h"
#include "controls/TreeControl.h"

namespace orvane {

inline constexpr wchar_t kNoMatch[] = L"no match";

class FindSession {
 public:
  // `tree`: whose selection a search starts from; `exists`: whether a window is still
  // there (the index is news of the desktop, not the desktop).
  FindSession(TreeControl& tree, std::function<bool(WindowHandle)> exists)
      : tree_(tree), exists_(std::move(exists)) {}

  // Leaves the windows of this process (Orvane's own) out of the hits, unless the query
  // names it (an exe: or pid: word that matches it) or one of its windows by number.
  void LeaveOutProcess(std::uint32_t processId) { leftOut_ = processId; }

  DesktopIndex& Index() { return index_; }
  const DesktopIndex& Index() const { return index_; }

  // The query's text changed or the index grew: the hits again, in the order of
  // `topLevels` (the tree's top-level windows), then the order of reading. `select`: go
  // to the selection when it is a hit, else to the first hit after it. Gives the window
  // to select in the tree, or 0 for none.
  WindowHandle Search(const std::wstring& text, const std::vector<WindowHandle>& topLevels, bool select);
  // The next or previous hit after the selection, wrapping. Gives the window to select in
  // the tree, or 0 when no hit is left.
  WindowHandle Go(bool forward);
  // Typing starts a new search: no hit has been gone to yet.
  void ForgetCurrent() { haveCurrent_ = false; }
  // The bar closed: no hits, none marked.
  void Clear();

  // The windows that text meant as a locator names on the live desktop, or nothing when
  // the text is a query of the index. Unset: every text is a query.
  std::function<std::optional<std::vector<WindowHandle>>(const std::wstring& text)> locate;

  bool IsHit(WindowHandle window) const { return hitSet_.count(window) != 0; }
  // Whether a record matches the query of the last search (false for an empty query).
  bool Matches(const WindowRecord& record) const;
  const std::vector<WindowHandle>& Hits() const { return hits_; }
  bool QueryEmpty() const { return query_.Empty() && !located_; }
  bool QueryValid() const { return query_.Valid() || located_; }
  // The query looks at the controls' texts (a text: word).
  bool LooksAtTexts() const {
    return !located_ && std::any_of(query_.terms.begin(), query_.terms.end(),
                                    [](const QueryTerm& t) { return t.field == QueryTerm::Field::Text; });
  }
  bool HaveCurrent() const { return haveCurrent_; }
  // "3 of 17", "17 found", "no match", or why the query cannot be read; " (reading)"
  // while the desktop is still being read into the index.
  std::wstring CountText(bool filling) const;

 private:
  TreeControl& tree_;
  std::function<bool(WindowHandle)> exists_;
  std::uint32_t leftOut_ = 0;
  DesktopIndex index_;
  WindowQuery query_;
  bool located_ = false;  // the text was a locator: the hits are what it named
  std::vector<WindowHandle> hits_;
  std::unordered_set<WindowHandle> hitSet_;
  std::size_t current_ = 0;  // the hit last gone to, as an index into hits_
  bool haveCurrent_ = false;
};

// Whether the query names the window's process (an exe: or pid: word that matches it) or
// the window or its process by number: more than words its caption or class hold.
bool NamesProcessOf(const WindowQuery& query, const QueryFields& window);

}  // namespace orvane
