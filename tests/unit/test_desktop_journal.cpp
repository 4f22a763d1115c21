// The desktop journal: what each entry says of its window, the last-N limit, the filter
// and the two line formats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "model/DesktopDocument.h"
#include "journal/DesktopJournal.h"

namespace orvane {
namespace {

using Kind = DesktopEvent::Kind;

DesktopEvent Event(Kind kind, WindowHandle window) { return {kind, window, 0, DesktopEvent::Place::TopLevel}; }

WindowSighting Seen(std::wstring cls, std::wstring caption, std::uint32_t pid = 40,
                    std::wstring exe = L"C:\\Tools\\tool.exe", WindowHandle parent = 0) {
  return {true, std::move(cls), std::move(caption), pid, std::move(exe), parent};
}

const WindowSighting kGone{};

TEST(DesktopJournal, AGoneWindowShowsWhatWasLastReadOfItUntilItIsDestroyed) {
  DesktopJournal journal;
  journal.Add(Event(Kind::Created, 7), Seen(L"Flash", L"first"), 1000);
  journal.Add(Event(Kind::CaptionChanged, 7), Seen(L"Flash", L"second"), 1100);
  // Gone by the time these arrived: the last reading stands.
  const JournalEntry* hidden = journal.Add(Event(Kind::Hidden, 7), kGone, 1200);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->caption, L"second");
  const JournalEntry* destroyed = journal.Add(Event(Kind::Destroyed, 7), kGone, 1300);
  ASSERT_NE(destroyed, nullptr);
  EXPECT_EQ(destroyed->event, DesktopEvent::Kind::Destroyed);
  EXPECT_EQ(destroyed->className, L"Flash");
  EXPECT_EQ(destroyed->caption, L"second");
  EXPECT_EQ(destroyed->pid, 40u);
  EXPECT_EQ(destroyed->exe, L"C:\\Tools\\tool.exe");
  EXPECT_EQ(journal.Remembered(), 0u);

  // Once destroyed the handle is forgotten, and a creation never borrows a former
  // window's reading: its handle may have been reused.
  journal.Add(Event(Kind::Created, 8), Seen(L"Old", L"old"), 1400);
  EXPECT_TRUE(journal.Add(Event(Kind::Shown, 7), kGone, 1500)->className.empty());
  EXPECT_TRUE(journal.Add(Event(Kind::Created, 8), kGone, 1600)->className.empty());
  EXPECT_EQ(journal.Add(Event(Kind::Activated, 8), kGone, 1700)->className, L"Old");
  EXPECT_EQ(journal.Size(), 8u);
}

TEST(DesktopJournal, KeepsTheLastEntriesAndCountsTheRest) {
  DesktopJournal journal(3);
  for (WindowHandle w = 1; w <= 5; ++w)
    journal.Add(Event(Kind::Created, w), Seen(L"C", L""), static_cast<std::uint32_t>(w));
  ASSERT_EQ(journal.Size(), 3u);
  EXPECT_EQ(journal.Dropped(), 2u);
  EXPECT_EQ(journal.At(0).window, 3);
  EXPECT_EQ(journal.At(2).window, 5);
  EXPECT_EQ(journal.TakeViewDropped(), 2u);
  EXPECT_EQ(journal.TakeViewDropped(), 0u);
  journal.Clear();
  EXPECT_EQ(journal.Size(), 0u);
  EXPECT_EQ(journal.Dropped(), 0u);
  // Windows still alive are still known after Clear.
  EXPECT_EQ(journal.Add(Event(Kind::Destroyed, 4), kGone, 9)->className, L"C");
  EXPECT_EQ(journal.At(0).window, 4);
}

TEST(DesktopJournal, EventsThatNameNoWindowsChangeAreNotKept) {
  DesktopJournal journal;
  EXPECT_EQ(journal.Add(Event(Kind::ShellActivated, 0), kGone, 1), nullptr);
  EXPECT_EQ(journal.Size(), 0u);
  const std::pair<Kind, std::wstring_view> names[] = {
      {Kind::Created, L"created"}, {Kind::Destroyed, L"destroyed"}, {Kind::CaptionChanged, L"caption changed"},
      {Kind::Shown, L"shown"},     {Kind::Hidden, L"hidden"},       {Kind::Activated, L"activated"}};
  for (const auto& [kind, name] : names) {
    const JournalEntry* entry = journal.Add(Event(kind, 3), kGone, 1);
    ASSERT_NE(entry, nullptr) << std::string(name.begin(), name.end());
    EXPECT_EQ(EventName(entry->event), name);
  }
}

TEST(DesktopJournal, TheFilterTakesTheFindBarsQueryAndFollowsNewAndDroppedEntries) {
  DesktopJournal journal(4);
  journal.Add(Event(Kind::Created, 0x3066C), Seen(L"Notepad", L"Untitled - Notepad", 11, L"C:\\W\\notepad.exe"), 1);
  journal.Add(Event(Kind::Created, 20), Seen(L"Edit", L"", 12, L"C:\\W\\calc.exe"), 2);
  journal.Add(Event(Kind::Destroyed, 0x3066C), kGone, 3);

  struct Case {
    const wchar_t* query;
    std::vector<WindowHandle> windows;
  };
  const Case cases[] = {
      {L"notepad", {0x3066C, 0x3066C}},  // the destroyed entry keeps what was read
      {L"class:edit", {20}},
      {L"exe:calc", {20}},
      {L"pid:11", {0x3066C, 0x3066C}},
      {L"0x3066C", {0x3066C, 0x3066C}},
      {L"nothing-like-it", {}},
      {L"", {0x3066C, 20, 0x3066C}},      // empty: everything
      {L"pid:", {0x3066C, 20, 0x3066C}},  // unreadable: everything, the caller says why
      {L"event:destroyed", {0x3066C}},
      {L"event:=created class:=edit", {20}},
  };
  for (const Case& c : cases) {
    journal.SetFilter(ParseQuery(c.query, QueryFor::JournalEvents));
    std::vector<WindowHandle> shown;
    for (std::size_t row = 0; row < journal.ViewSize(); ++row)
      shown.push_back(journal.ViewAt(row).window);
    EXPECT_EQ(shown, c.windows) << ToUtf8(c.query);
  }

  // Orvane's own windows, by this process's id or a program of Orvane's, left out and
  // shown again; the query still applies.
  DesktopJournal own;
  own.Add(Event(Kind::Created, 20), Seen(L"Edit", L"", 12, L"C:\\W\\calc.exe"), 1);
  own.Add(Event(Kind::Created, 30), Seen(L"TOrvane", L"Orvane", 99, L"C:\\Tools\\ORVANE.EXE"), 2);
  own.Add(Event(Kind::Created, 31), Seen(L"Edit", L"", 13, L"C:\\W\\calc.exe"), 3);
  own.Add(Event(Kind::Created, 32), Seen(L"Static", L"", 13, L"C:\\W\\calc.exe"), 4);
  const auto view = [&] {
    std::vector<WindowHandle> shown;
    for (std::size_t row = 0; row < own.ViewSize(); ++row)
      shown.push_back(own.ViewAt(row).window);
    return shown;
  };
  own.ShowOwn(false, 12);
  EXPECT_EQ(view(), (std::vector<WindowHandle>{31, 32}));
  own.SetFilter(ParseQuery(L"class:edit"));
  EXPECT_EQ(view(), (std::vector<WindowHandle>{31}));
  own.ShowOwn(true, 12);
  EXPECT_EQ(view(), (std::vector<WindowHandle>{20, 31}));
  own.SetFilter(ParseQuery(L""));
  EXPECT_EQ(view().size(), 4u);

  journal.SetFilter(ParseQuery(L"class:edit"));
  journal.Add(Event(Kind::Created, 21), Seen(L"Edit", L"", 12), 4);    // matches: joins the view
  journal.Add(Event(Kind::Created, 22), Seen(L"Button", L"", 12), 5);  // drops the first Notepad entry
  EXPECT_EQ(journal.ViewSize(), 2u);
  EXPECT_EQ(journal.TakeViewDropped(), 0u);
  journal.Add(Event(Kind::Created, 23), Seen(L"Button", L"", 12), 6);  // drops Edit 20, the view's first
  ASSERT_EQ(journal.ViewSize(), 1u);
  EXPECT_EQ(journal.ViewAt(0).window, 21);
  EXPECT_EQ(journal.TakeViewDropped(), 1u);
}

TEST(DesktopJournal, CountTextSaysWhatIsShownAndWhatWasLetGo) {
  DesktopJournal journal(1500);
  EXPECT_EQ(JournalCountText(journal), L"0 events");
  journal.Add(Event(Kind::Created, 1), Seen(L"Edit", L""), 0);
  EXPECT_EQ(JournalCountText(journal), L"1 event");
  for (WindowHandle w = 2; w <= 1600; ++w)
    journal.Add(Event(Kind::Created, w), Seen(L"Button", L""), 0);
  EXPECT_EQ(JournalCountText(journal), L"1,500 events, 100 older ones let go");
  journal.SetFilter(ParseQuery(L"0x640"));  // window 1600
  EXPECT_EQ(JournalCountText(journal), L"1 of 1,500 events shown, 100 older ones let go");
}

TEST(DesktopJournal, TimeOfDayText) {
  const std::pair<std::uint32_t, const wchar_t*> cases[] = {
      {0, L"00:00:00.000"}, {47109042, L"13:05:09.042"}, {86399999, L"23:59:59.999"}, {3600000 + 5, L"01:00:00.005"}};
  for (const auto& [ms, text] : cases)
    EXPECT_EQ(TimeOfDayText(ms), text);
}

TEST(DesktopJournal, LinesOfTextAndJson) {
  // A handle the system sign-extended: shown as its low 32 bits, as labels show it.
  const auto handle = static_cast<WindowHandle>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80001234u)));
  const JournalEntry entry{47109042, DesktopEvent::Kind::CaptionChanged,      handle, L"Cls", L"\u65e5\u672c \"q\"",
                           4711,     L"C:\\Program Files\\App\\app.exe", false, 0, {}};
  EXPECT_EQ(JournalLine(entry),
            L"13:05:09.042  caption changed  \u65e5\u672c \"q\"(Cls)[2147488308]  pid 4711  app.exe");

  const std::string text = JournalJsonLine(entry);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const auto json = nlohmann::json::parse(text);
  EXPECT_EQ(json.at("time"), "13:05:09.042");
  EXPECT_EQ(json.at("event"), "caption changed");
  EXPECT_EQ(json.at("window"), 0x80001234u);
  EXPECT_EQ(json.at("class"), "Cls");
  EXPECT_EQ(json.at("caption"), "\xE6\x97\xA5\xE6\x9C\xAC \"q\"");
  EXPECT_EQ(json.at("pid"), 4711);
  EXPECT_EQ(json.at("exe"), "C:\\Program Files\\App\\app.exe");

  // A window that could not be read at all still makes a whole line.
  const JournalEntry unread{0, DesktopEvent::Kind::Destroyed, 5, {}, {}, 0, {}, false, 0, {}};
  EXPECT_EQ(JournalLine(unread), L"00:00:00.000  destroyed        ()[5]");
  const auto empty = nlohmann::json::parse(JournalJsonLine(unread));
  EXPECT_EQ(empty.at("class"), "");
  EXPECT_EQ(empty.at("pid"), 0);
  EXPECT_EQ(empty.at("parent"), 0);
  EXPECT_FALSE(empty.contains("found_on_reconnect"));
}

// A control's entries name the window it is in, as the journal knew that window then: read
// with it, remembered from before the journal opened, or (gone unread and never known) as
// the hook application saw it, by handle.
TEST(DesktopJournal, EntriesNameTheWindowTheirWindowIsIn) {
  DesktopJournal journal;
  journal.Know({{100, Seen(L"#32770", L"Open")}, {101, Seen(L"Button", L"OK", 40, L"C:\\Tools\\tool.exe", 100)}});
  journal.Add(Event(Kind::Created, 102), Seen(L"Edit", L"", 40, L"C:\\Tools\\tool.exe", 100), 1);
  journal.Add(Event(Kind::Destroyed, 101), kGone, 2);  // known before the journal opened
  DesktopEvent unknown = Event(Kind::Destroyed, 103);
  unknown.parent = 100;
  unknown.place = DesktopEvent::Place::Child;
  journal.Add(unknown, kGone, 3);
  journal.Add(Event(Kind::Created, 104), Seen(L"Frame", L"top"), 4);
  journal.Add(Event(Kind::Created, 105), Seen(L"Static", L"", 40, L"C:\\Tools\\tool.exe", 999), 5);
  ASSERT_EQ(journal.Size(), 5u);
  const std::wstring dialog = L"Open(#32770)[100]";
  EXPECT_EQ(journal.At(0).parentLabel, dialog);
  EXPECT_EQ(journal.At(1).parentLabel, dialog);
  EXPECT_EQ(journal.At(1).className, L"Button");
  EXPECT_EQ(journal.At(2).parent, 100u);
  EXPECT_EQ(journal.At(2).parentLabel, dialog);
  EXPECT_EQ(journal.At(3).parent, 0u);
  EXPECT_EQ(journal.At(3).parentLabel, L"");
  EXPECT_EQ(journal.At(4).parentLabel, L"999");  // a parent the journal never read
  EXPECT_NE(JournalLine(journal.At(0)).find(L"(Edit)[102]  in Open(#32770)[100]  pid 40"), std::wstring::npos)
      << JournalLine(journal.At(0));
  EXPECT_EQ(nlohmann::json::parse(JournalJsonLine(journal.At(0))).at("parent"), 100);
}

TEST(DesktopJournal, AReconcileEntersWhatCameAndWentUnreportedOnceMarkedFound) {
  DesktopJournal journal;
  // Known from the start (no entries) and from events.
  journal.Know({{1, Seen(L"Frame", L"a")}, {2, Seen(L"Frame", L"b")}, {3, Seen(L"Old", L"c", 40)}});
  EXPECT_EQ(journal.Size(), 0u);
  {
    // A window that was there before the journal started shows what it was when it goes.
    DesktopJournal known;
    known.Know({{9, Seen(L"Before", L"there", 41)}});
    const JournalEntry* gone = known.Add(Event(Kind::Destroyed, 9), kGone, 50);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->className, L"Before");
    EXPECT_EQ(gone->pid, 41u);
  }
  journal.Add(Event(Kind::Created, 4), Seen(L"Flash", L"d"), 100);

  // Meanwhile, unreported: 2 and 4 went, 3 is now another program's window, 5 came, 1 was
  // renamed; a window that could not be read is not taken for one that came.
  const std::vector<JournalEntry> added = journal.Reconcile({{1, Seen(L"Frame", L"a2")},
                                               {3, Seen(L"New", L"c", 41)},
                                               {5, Seen(L"Burst", L"e")},
                                               {6, kGone}},
                                              9000);
  ASSERT_EQ(added.size(), 6u);
  ASSERT_EQ(journal.Size(), 7u);
  const struct {
    DesktopEvent::Kind event;
    WindowHandle window;
    const wchar_t* className;
    const wchar_t* caption;
  } expected[] = {{DesktopEvent::Kind::Destroyed, 2, L"Frame", L"b"}, {DesktopEvent::Kind::Destroyed, 3, L"Old", L"c"},
                  {DesktopEvent::Kind::Destroyed, 4, L"Flash", L"d"}, {DesktopEvent::Kind::CaptionChanged, 1, L"Frame", L"a2"},
                  {DesktopEvent::Kind::Created, 3, L"New", L"c"},     {DesktopEvent::Kind::Created, 5, L"Burst", L"e"}};
  for (std::size_t i = 0; i < 6; ++i) {
    const JournalEntry& entry = journal.At(i + 1);
    SCOPED_TRACE(i);
    EXPECT_EQ(added[i].window, entry.window);
    EXPECT_EQ(entry.event, expected[i].event);
    EXPECT_EQ(entry.window, expected[i].window);
    EXPECT_EQ(entry.className, expected[i].className);
    EXPECT_EQ(entry.caption, expected[i].caption);
    EXPECT_EQ(entry.timeMs, 9000u);
    EXPECT_TRUE(entry.foundOnReconnect);
  }
  EXPECT_FALSE(journal.At(0).foundOnReconnect);
  EXPECT_EQ(journal.Remembered(), 3u);  // 1, 3 and 5

  // The new hook application's late reports of the same changes are not entered twice; a
  // new change is, and a found window's later destruction shows what it was.
  EXPECT_EQ(journal.Add(Event(Kind::Created, 5), Seen(L"Burst", L"e"), 9100), nullptr);
  EXPECT_EQ(journal.Add(Event(Kind::Destroyed, 2), kGone, 9100), nullptr);
  ASSERT_NE(journal.Add(Event(Kind::Created, 7), Seen(L"Later", L""), 9200), nullptr);
  const JournalEntry* destroyed = journal.Add(Event(Kind::Destroyed, 5), kGone, 9300);
  ASSERT_NE(destroyed, nullptr);
  EXPECT_EQ(destroyed->className, L"Burst");
  EXPECT_FALSE(destroyed->foundOnReconnect);
  EXPECT_EQ(journal.Size(), 9u);

  // Nothing changed since: a second reconcile adds nothing.
  EXPECT_EQ(journal.Reconcile({{1, Seen(L"Frame", L"a2")}, {3, Seen(L"New", L"c", 41)}, {7, Seen(L"Later", L"")}},
                              9400)
                .size(),
            0u);

  const JournalEntry& found = journal.At(6);
  EXPECT_EQ(JournalLine(found).substr(JournalLine(found).size() - 21), L" (found on reconnect)");
  EXPECT_EQ(nlohmann::json::parse(JournalJsonLine(found)).at("found_on_reconnect"), true);
}

}  // namespace
}  // namespace orvane
