#pragma once
// The desktop journal: every desktop event in the order it came, with what its window was
// when the event arrived (class, caption, process), so that a window that lived for a
// moment still shows what it was. Keeps the last `limit` entries and counts the rest; a
// destroyed window, which can no longer be read, shows what was last read of it. The view
// is the entries that match a find-bar query. No <windows.h>.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "contract/DesktopEvent.h"
#include "model/WindowQuery.h"

namespace orvane {

// An entry's event is a desktop event's kind, named as contract/DesktopEvent.h names it;
// the journal keeps the kinds that name a window's change (DesktopEventTraits::journaled).

// What could be read of a window the moment its event arrived.
struct WindowSighting {
  bool read = false;  // false: the window had gone, nothing was read
  std::wstring className;
  std::wstring caption;
  std::uint32_t pid = 0;
  std::wstring exe;  // the process's image path; empty when the system would not say
  WindowHandle parent = 0;  // 0: a top-level window
};

struct JournalEntry {
  std::uint32_t timeMs = 0;  // local time of day, in milliseconds since midnight
  DesktopEvent::Kind event = DesktopEvent::Kind::Created;
  WindowHandle window = 0;
  std::wstring className;
  std::wstring caption;
  std::uint32_t pid = 0;
  std::wstring exe;
  // Not reported when it happened (no hook application ran then) but found by comparing
  // the desktop with what the journal knew; timeMs is when it was found.
  bool foundOnReconnect = false;
  // The window's parent (0: a top-level window) and its label as the journal knew it when
  // the entry was made, so that a dialog's controls read under their dialog.
  WindowHandle parent = 0;
  std::wstring parentLabel;
};

// A window as it is now, for DesktopJournal::Know and Reconcile.
struct SightedWindow {
  WindowHandle window = 0;
  WindowSighting sighting;
};

// " (found on reconnect)" for an entry found so, else nothing.
std::wstring_view FoundMark(const JournalEntry& entry);

// "13:05:09.042": hours, minutes, seconds and milliseconds of a time of day.
std::wstring TimeOfDayText(std::uint32_t timeMs);
// One line of text: time, event, the window's label (caption(class)[handle]), its parent's
// ("in ..."), pid, image file name, and the mark of an entry found on reconnect. No line
// break.
std::wstring JournalLine(const JournalEntry& entry);
// One JSON object, UTF-8, no line break: time, event, window (the handle as labels show
// it, a number), class, caption, parent (a number, 0 for a top-level window), pid, exe (the
// image path); "found_on_reconnect": true for an entry found so.
std::string JournalJsonLine(const JournalEntry& entry);

class DesktopJournal;
// Whether the entry's window is Orvane's own: of this process (`ownPid`), or of a program
// of Orvane's by its image's file name (Orvane.exe, orvane-cli.exe, vorlhokapp.exe).
bool IsOrvanesOwn(const JournalEntry& entry, std::uint32_t ownPid);

// The count as a status line says it: "1,234 events", "12 of 1,234 events shown", and
// ", 56 older ones let go" when the limit let any go.
std::wstring JournalCountText(const DesktopJournal& journal);

class DesktopJournal {
 public:
  static constexpr std::size_t kDefaultLimit = 100000;
  // Windows remembered at most; a desktop holds fewer (Wine's about 32,700, Windows'
  // handle table 65,536), so more means destroy events were missed.
  static constexpr std::size_t kRememberLimit = 65536;

  explicit DesktopJournal(std::size_t limit = kDefaultLimit) : limit_(limit == 0 ? 1 : limit) {}

  // Adds the event with what was read of its window; a window that could not be read
  // shows what was last read of it. Nothing for an event the journal does not keep.
  const JournalEntry* Add(const DesktopEvent& event, const WindowSighting& sighting, std::uint32_t timeMs);
  // Every entry and the count of dropped ones go; what is known of live windows stays.
  void Clear();

  // What the whole desktop is now, as the journal starts: known without an entry, so that
  // a window that goes unreported later is still missed.
  void Know(const std::vector<SightedWindow>& desktop);
  // Events were not reported for a while (the hook application had gone): the desktop as it
  // is now against what the journal knew. A known window no longer there was destroyed, an
  // unknown one was created (a handle now of another process or class: both), a caption
  // that differs was changed; each gets an entry marked found on reconnect, stamped
  // `timeMs`. The reported events of these windows that arrive late (the new hook
  // application's, of the moments before the look) are not entered twice. The entries added,
  // in order (also those the limit let go at once).
  std::vector<JournalEntry> Reconcile(const std::vector<SightedWindow>& desktop, std::uint32_t timeMs);

  std::size_t Size() const { return entries_.size(); }
  const JournalEntry& At(std::size_t index) const { return entries_[index]; }
  // Entries let go to keep the last `limit`, since the last Clear.
  std::uint64_t Dropped() const { return dropped_; }
  // Windows whose sightings are kept for their destroy event.
  std::size_t Remembered() const { return known_.size(); }

  // The view: the entries that match the query, all of them when it is empty or cannot be
  // read (the caller says why from query.error).
  void SetFilter(const WindowQuery& query);
  // Orvane's own windows (IsOrvanesOwn with this process's id) are left out of the view
  // unless shown: what Orvane does itself is not the desktop's doing. Shown until set.
  void ShowOwn(bool show, std::uint32_t ownPid);
  bool Filtering() const { return filtering_; }
  std::size_t ViewSize() const { return filtering_ ? view_.size() : entries_.size(); }
  const JournalEntry& ViewAt(std::size_t row) const;
  // Rows that left the front of the view since the last call (dropped entries), so that a
  // list can keep its place.
  std::size_t TakeViewDropped() { return std::exchange(viewDropped_, 0); }

 private:
  bool Passes(const JournalEntry& entry) const;
  void Append(JournalEntry entry);
  // Remembers what was read of a live window (a full map starts again: destroy events
  // were missed).
  void Remember(WindowHandle window, const WindowSighting& sighting);
  // Sets the entry's parent, labelled as far as the journal knows it.
  void PlaceUnder(JournalEntry& entry, WindowHandle parent) const;

  std::size_t limit_;
  std::deque<JournalEntry> entries_;
  std::uint64_t firstSeq_ = 0;  // the sequence number of entries_.front()
  std::uint64_t dropped_ = 0;
  std::unordered_map<WindowHandle, WindowSighting> known_;
  // Windows a reconcile found created or destroyed, whose own late event is not entered.
  std::unordered_set<WindowHandle> foundCreated_, foundDestroyed_;
  WindowQuery query_;
  bool filtering_ = false;  // a query, or Orvane's own left out
  bool showOwn_ = true;
  std::uint32_t ownPid_ = 0;
  std::deque<std::uint64_t> view_;  // sequence numbers of the matching entries
  std::size_t viewDropped_ = 0;
};

}  // namespace orvane
