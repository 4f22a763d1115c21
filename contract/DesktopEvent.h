#pragma once
// One change on the desktop, as the hook application tells it and Orvane takes it: the
// hook application's tracker makes it, WatchCodec carries it in one message, the watcher
// raises it. Platform-free.
#include <cstdint>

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

}  // namespace orvane
