#pragma once
// Paces the rebuilds that window events ask for. Platform-free: it says when to rebuild;
// the main window rebuilds and runs its timer.
#include <cstdint>

namespace orvane {

// An event after a quiet spell rebuilds at once. An event that comes within kQuietMs of
// the end of a rebuild means rebuilds are following one another (a program is making or
// closing many windows, faster than a rebuild lists them but slower than one rebuild's
// pass over pending messages takes them up): it is held, and every event up to the pause
// is gathered into one rebuild, run once events stop for kQuietMs, or, when they never
// stop, once the hold has lasted kMaxHoldMs or kHoldPerRebuild times the last paced
// rebuild, whichever is longer: on a large desktop a rebuild takes long, and rebuilding
// more often during a stream would spend most of the time listing windows that are
// about to change again. Every rebuild, whatever asked for it, covers the events
// received before it ended.
class RefreshPacer {
 public:
  static constexpr std::uint32_t kQuietMs = 200;
  static constexpr std::uint32_t kMaxHoldMs = 2000;
  static constexpr std::uint32_t kHoldPerRebuild = 20;
  static constexpr std::uint32_t kHoldCapMs = 10000;

  enum class Step {
    RebuildNow,
    StartHold,  // tick OnTick every kQuietMs until it says to rebuild or the hold ends
    Held,       // gathered into the hold already running
  };

  // A window was created or destroyed; `now` in milliseconds (a wrapping tick count).
  Step OnEvent(std::uint32_t now);
  // A tick of the hold's timer: true when the held rebuild is to run now.
  bool OnTick(std::uint32_t now);
  // How long a stream of events is held at most.
  std::uint32_t LongestHold() const;
  // A rebuild has ended: it covered every event received so far. `listingMs`: how long
  // it took to list the windows, without what it dispatched meanwhile.
  void RebuildEnded(std::uint32_t now, std::uint32_t listingMs);
  // An update in place has ended: like a rebuild for what it covered, but the hold stays
  // scaled to the last rebuild (an update's time says nothing of the desktop's size).
  void UpdateEnded(std::uint32_t now);
  bool Holding() const { return holding_; }

 private:
  bool rebuilt_ = false;
  bool holding_ = false;
  std::uint32_t lastEnd_ = 0;
  std::uint32_t lastEvent_ = 0;
  std::uint32_t holdStart_ = 0;
  std::uint32_t lastListingMs_ = 0;
};

}  // namespace orvane
