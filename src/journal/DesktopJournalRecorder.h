#pragma once
// The desktop journal's reading of a window: done the moment its event arrives, before
// anything else handles the event, so that a window that lived for a moment is still
// there to be read. Shared by the journal window and orvane-cli's journal.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "contract/DesktopEvent.h"
#include "journal/DesktopJournal.h"

namespace orvane {

// The window's class, caption, process id and image path as they are now; nothing read
// when the window has gone. No message goes to the window: a hung program cannot hold it.
WindowSighting ReadSighting(HWND window);

// Every window of the desktop now (top-level windows and their descendants, as the hook
// application reports them), read as ReadSighting reads one; `except` and its descendants
// left out. Sends no message.
std::vector<SightedWindow> ReadDesktopSightings(HWND except);

// The local time of day, in milliseconds since midnight.
std::uint32_t LocalTimeOfDayMs();

// Reads the event's window now and adds the event to the journal; the entry added, or
// nothing for an event the journal does not keep.
const JournalEntry* RecordEvent(DesktopJournal& journal, const DesktopEvent& event);

}  // namespace orvane
