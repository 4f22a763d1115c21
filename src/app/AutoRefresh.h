#pragma once
// Automatic refresh: the watcher's desktop events become updates of the window tree in
// place, paced so that a burst of events costs a few updates (see RefreshPacer). Owns the
// pacer, its hold timer and the watcher's desktop-event bindings.
#include <windows.h>

#include <cstdint>
#include <functional>

#include "tree/WindowTree.h"
#include "watcher/RefreshPacer.h"
#include "watcher/VorlWatch.h"

namespace orvane {

class AutoRefresh {
 public:
  // Ticks while events are held back to be gathered into one update; a timer of `owner`.
  static constexpr UINT_PTR kHoldTimerId = 2;

  AutoRefresh(HWND owner, WindowTree& tree) : owner_(owner), tree_(tree) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  // Binds the watcher's desktop events to this.
  void Watch(TVorlWatch& watcher);
  // A change on the desktop: kept, and applied now or when the burst it belongs to pauses.
  void OnEvent(const DesktopEvent& event);
  // The owner's WM_TIMER; false when the timer is not this one's.
  bool OnTimer(UINT_PTR id);
  // The tree was listed again; `ms`: how long the listing took.
  void Ended(std::uint32_t ms);
  // The tree was updated in place.
  void UpdateEnded(std::uint32_t ms);
  // Runs first on every event the watcher raises, activations and Orvane's own windows
  // included, before anything reads the desktop (the desktop journal reads the event's
  // window while it is still there).
  std::function<void(const DesktopEvent&)> onWatcherEvent;
  // Runs on every desktop event, before the tree takes it (the Properties window reads again).
  std::function<void(const DesktopEvent&)> onDesktopEvent;
  // Updates and rebuilds so far.
  std::uint64_t Refreshes() const { return refreshes_; }

 private:
  HWND owner_;
  WindowTree& tree_;
  RefreshPacer pacer_;
  std::uint64_t refreshes_ = 0;
};

}  // namespace orvane
