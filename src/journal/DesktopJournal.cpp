#include "journal/DesktopJournal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "model/DesktopDocument.h"
#include "model/WindowLabel.h"

namespace orvane {

namespace {

using Json = nlohmann::ordered_json;

std::wstring TwoDigits(std::uint32_t value) {
  return {static_cast<wchar_t>(L'0' + value / 10 % 10), static_cast<wchar_t>(L'0' + value % 10)};
}

}  // namespace

std::wstring_view FoundMark(const JournalEntry& entry) {
  return entry.foundOnReconnect ? L" (found on reconnect)" : L"";
}

std::wstring TimeOfDayText(std::uint32_t timeMs) {
  const std::uint32_t ms = timeMs % 1000, seconds = timeMs / 1000;
  std::wstring text =
      TwoDigits(seconds / 3600 % 24) + L":" + TwoDigits(seconds / 60 % 60) + L":" + TwoDigits(seconds % 60) + L".";
  text += static_cast<wchar_t>(L'0' + ms / 100);
  text += TwoDigits(ms % 100);
  return text;
}

std::wstring JournalLine(const JournalEntry& entry) {
  std::wstring line = TimeOfDayText(entry.timeMs) + L"  ";
  std::wstring event(EventName(entry.event));
  event.resize(17, L' ');  // the longest name and two spaces: the labels line up
  line += event;
  line += WindowLabel(entry.caption, entry.className, entry.window);
  if (entry.parent != 0) line += L"  in " + entry.parentLabel;
  if (entry.pid != 0) line += L"  pid " + std::to_wstring(entry.pid);
  if (!entry.exe.empty()) line += L"  " + std::wstring(FileNameOf(entry.exe));
  line += FoundMark(entry);
  return line;
}

std::string JournalJsonLine(const JournalEntry& entry) {
  Json line;
  line["time"] = ToUtf8(TimeOfDayText(entry.timeMs));
  line["event"] = ToUtf8(EventName(entry.event));
  line["window"] = static_cast<std::uint32_t>(entry.window);
  line["class"] = ToUtf8(entry.className);
  line["caption"] = ToUtf8(entry.caption);
  line["parent"] = static_cast<std::uint32_t>(entry.parent);
  line["pid"] = entry.pid;
  line["exe"] = ToUtf8(entry.exe);
  if (entry.foundOnReconnect) line["found_on_reconnect"] = true;
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

std::wstring Thousands(std::uint64_t value) {
  std::wstring digits = std::to_wstring(value), text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
    text += digits[i];
  }
  return text;
}

}  // namespace

std::wstring JournalCountText(const DesktopJournal& journal) {
  const std::wstring total = Thousands(journal.Size()) + (journal.Size() == 1 ? L" event" : L" events");
  std::wstring text = journal.Filtering() ? Thousands(journal.ViewSize()) + L" of " + total + L" shown" : total;
  if (journal.Dropped() > 0) text += L", " + Thousands(journal.Dropped()) + L" older ones let go";
  return text;
}

const JournalEntry* DesktopJournal::Add(const DesktopEvent& event, const WindowSighting& sighting,
                                        std::uint32_t timeMs) {
  if (!TraitsOf(event.kind).journaled) return nullptr;
  const DesktopEvent::Kind kind = event.kind;
  // A window a reconcile already entered: its event, reported late, is not entered again.
  if (kind == DesktopEvent::Kind::Destroyed) foundCreated_.erase(event.window);
  if ((kind == DesktopEvent::Kind::Created && foundCreated_.erase(event.window) > 0) ||
      (kind == DesktopEvent::Kind::Destroyed && foundDestroyed_.erase(event.window) > 0)) {
    if (sighting.read && kind == DesktopEvent::Kind::Created) Remember(event.window, sighting);
    return nullptr;
  }
  JournalEntry entry{timeMs, kind, event.window, {}, {}, 0, {}, false, 0, {}};
  const auto known = known_.find(event.window);
  // The parent the hook application saw, where the window could not be read nor was known.
  WindowHandle parent = event.parent;
  if (sighting.read) {
    entry.className = sighting.className;
    entry.caption = sighting.caption;
    entry.pid = sighting.pid;
    entry.exe = sighting.exe;
    parent = sighting.parent;
    if (kind != DesktopEvent::Kind::Destroyed) Remember(event.window, sighting);
  } else if (known != known_.end() && kind != DesktopEvent::Kind::Created) {
    // Gone before it could be read: what it was when last read. Not for a creation,
    // whose handle may be a former window's.
    entry.className = known->second.className;
    entry.caption = known->second.caption;
    entry.pid = known->second.pid;
    entry.exe = known->second.exe;
    parent = known->second.parent;
  }
  PlaceUnder(entry, parent);
  if (kind == DesktopEvent::Kind::Destroyed) {
    known_.erase(event.window);
  }
  Append(std::move(entry));
  return &entries_.back();
}

void DesktopJournal::PlaceUnder(JournalEntry& entry, WindowHandle parent) const {
  entry.parent = parent;
  if (parent == 0) return;
  const auto known = known_.find(parent);
  entry.parentLabel = known != known_.end() ? WindowLabel(known->second.caption, known->second.className, parent)
                                            : HandleText(parent);
}

void DesktopJournal::Remember(WindowHandle window, const WindowSighting& sighting) {
  const auto known = known_.find(window);
  if (known != known_.end()) {
    known->second = sighting;
    return;
  }
  // Only a desktop whose destroy events went missing fills this: start again.
  if (known_.size() >= kRememberLimit) known_.clear();
  known_.emplace(window, sighting);
}

void DesktopJournal::Append(JournalEntry entry) {
  entries_.push_back(std::move(entry));
  const std::uint64_t seq = firstSeq_ + entries_.size() - 1;
  if (filtering_ && Passes(entries_.back())) view_.push_back(seq);
  if (entries_.size() > limit_) {
    entries_.pop_front();
    ++firstSeq_;
    ++dropped_;
    if (!filtering_) {
      ++viewDropped_;
    } else if (!view_.empty() && view_.front() < firstSeq_) {
      view_.pop_front();
      ++viewDropped_;
    }
  }
}

void DesktopJournal::Know(const std::vector<SightedWindow>& desktop) {
  for (const SightedWindow& w : desktop) {
    if (w.sighting.read) Remember(w.window, w.sighting);
  }
}

std::vector<JournalEntry> DesktopJournal::Reconcile(const std::vector<SightedWindow>& desktop, std::uint32_t timeMs) {
  foundCreated_.clear();
  foundDestroyed_.clear();
  std::unordered_map<WindowHandle, const WindowSighting*> now;
  for (const SightedWindow& w : desktop) {
    if (w.sighting.read) now.emplace(w.window, &w.sighting);
  }
  const auto entryOf = [&](DesktopEvent::Kind event, WindowHandle window, const WindowSighting& seen) {
    JournalEntry entry{timeMs, event, window, seen.className, seen.caption, seen.pid, seen.exe, true, 0, {}};
    PlaceUnder(entry, seen.parent);
    return entry;
  };
  std::vector<JournalEntry> added;
  const auto enter = [&](JournalEntry entry) {
    added.push_back(entry);
    Append(std::move(entry));
  };
  // What went first, in handle order; a handle now another program's or class's is a
  // window that went and another that came.
  std::vector<WindowHandle> gone;
  for (const auto& [window, seen] : known_) {
    const auto there = now.find(window);
    if (there == now.end() || there->second->pid != seen.pid || there->second->className != seen.className) {
      gone.push_back(window);
    }
  }
  std::sort(gone.begin(), gone.end());
  for (WindowHandle window : gone) {
    enter(entryOf(DesktopEvent::Kind::Destroyed, window, known_.at(window)));
    known_.erase(window);
    if (now.count(window) == 0) foundDestroyed_.insert(window);
  }
  // Then what came or changed, in the desktop's order.
  for (const SightedWindow& w : desktop) {
    if (!w.sighting.read) continue;
    const auto known = known_.find(w.window);
    if (known == known_.end()) {
      enter(entryOf(DesktopEvent::Kind::Created, w.window, w.sighting));
      Remember(w.window, w.sighting);
      foundCreated_.insert(w.window);
    } else if (known->second.caption != w.sighting.caption) {
      enter(entryOf(DesktopEvent::Kind::CaptionChanged, w.window, w.sighting));
      known->second = w.sighting;
    }
  }
  return added;
}

void DesktopJournal::Clear() {
  firstSeq_ += entries_.size();
  entries_.clear();
  view_.clear();
  dropped_ = 0;
  viewDropped_ = 0;
}

bool IsOrvanesOwn(const JournalEntry& entry, std::uint32_t ownPid) {
  if (entry.pid != 0 && entry.pid == ownPid) return true;
  const std::wstring_view name = FileNameOf(entry.exe);
  const auto is = [&](std::wstring_view own) {
    return name.size() == own.size() && std::equal(name.begin(), name.end(), own.begin(), [](wchar_t a, wchar_t b) {
             return (a >= L'A' && a <= L'Z' ? static_cast<wchar_t>(a - L'A' + L'a') : a) == b;
           });
  };
  return is(L"orvane.exe") || is(L"orvane-cli.exe") || is(L"vorlhokapp.exe");
}

bool DesktopJournal::Passes(const JournalEntry& entry) const {
  if (!showOwn_ && IsOrvanesOwn(entry, ownPid_)) return false;
  if (!query_.Valid() || query_.Empty()) return true;
  return Matches(query_,
                 {entry.window, entry.pid, entry.caption, entry.className, FileNameOf(entry.exe), {}, EventName(entry.event)});
}

void DesktopJournal::ShowOwn(bool show, std::uint32_t ownPid) {
  showOwn_ = show;
  ownPid_ = ownPid;
  SetFilter(query_);
}

void DesktopJournal::SetFilter(const WindowQuery& query) {
  query_ = query;
  filtering_ = (query.Valid() && !query.Empty()) || !showOwn_;
  view_.clear();
  viewDropped_ = 0;
  if (!filtering_) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (Passes(entries_[i])) view_.push_back(firstSeq_ + i);
  }
}

const JournalEntry& DesktopJournal::ViewAt(std::size_t row) const {
  return filtering_ ? entries_[static_cast<std::size_t>(view_[row] - firstSeq_)] : entries_[row];
}

}  // namespace orvane
