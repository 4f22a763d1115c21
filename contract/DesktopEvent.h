#pragma once
// One change on the desktop, as the hook application tells it and Orvane takes it: the
// hook application's tracker makes it, WatchCodec carries it in one message, the watcher
// raises it. Platform-free.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "contract/Handles.h"

namespace orvane {

struct DesktopEvent {
  enum class Kind : std::uint8_t {
    Created,
    Destroyed,
    CaptionChanged,
    Shown,
    Hidden,
    Activated,       // became the foreground window
    ShellActivated,  // the shell's window was asked for (the window may be 0: no shell)
  };
  // Where the hook application saw the window when it told of it. The window may have
  // moved since, and anyone can post the watcher a message: a receiver checks it.
  enum class Place : std::uint8_t { Unknown, TopLevel, Child };

  Kind kind;
  WindowHandle window = 0;
  // A child's parent as the hook application saw it; 0 for a top-level window and when
  // the parent is not known.
  WindowHandle parent = 0;
  Place place = Place::Unknown;

  friend bool operator==(const DesktopEvent&, const DesktopEvent&) = default;
};

// What each kind of event is to those who take it: its name (the journal's event column,
// its lines and its event: filter), whether it is a window's change that the journal
// keeps (the shell's window being asked for is not), and whether it can change what the
// tree lists (a window becoming the foreground one moves none and renames none). A new
// kind is a row here; the readers that treat it apart (the tree, the find bar, the
// watcher's decoding) say so in their own code.
struct DesktopEventTraits {
  DesktopEvent::Kind kind;
  const wchar_t* name;
  bool journaled;
  bool changesListing;
};
inline constexpr DesktopEventTraits kDesktopEventTraits[] = {
    {DesktopEvent::Kind::Created, L"created", true, true},
    {DesktopEvent::Kind::Destroyed, L"destroyed", true, true},
    {DesktopEvent::Kind::CaptionChanged, L"caption changed", true, true},
    {DesktopEvent::Kind::Shown, L"shown", true, true},
    {DesktopEvent::Kind::Hidden, L"hidden", true, true},
    {DesktopEvent::Kind::Activated, L"activated", true, false},
    {DesktopEvent::Kind::ShellActivated, L"shell window asked for", false, false},
};
constexpr bool TraitsInKindOrder() {
  for (std::size_t i = 0; i < std::size(kDesktopEventTraits); ++i) {
    if (static_cast<std::size_t>(kDesktopEventTraits[i].kind) != i) return false;
  }
  return true;
}
static_assert(TraitsInKindOrder(), "one row per kind, in the order of DesktopEvent::Kind");

// A kind the events of this build never carry has no row: it is taken as the shell's.
constexpr const DesktopEventTraits& TraitsOf(DesktopEvent::Kind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return kDesktopEventTraits[index < std::size(kDesktopEventTraits) ? index : std::size(kDesktopEventTraits) - 1];
}
constexpr std::wstring_view EventName(DesktopEvent::Kind kind) { return TraitsOf(kind).name; }

}  // namespace orvane
