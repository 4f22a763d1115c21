#include "app/AutoRefresh.h"

#include "winsys/Win32WindowSystem.h"

namespace orvane {

void AutoRefresh::Watch(TVorlWatch& watcher) {
  watcher.onDesktopEvent = [this](const DesktopEvent& event) {
    if (onWatcherEvent) onWatcherEvent(event);
    if (!TraitsOf(event.kind).changesListing) return;
    OnEvent(event);
  };
}

void AutoRefresh::OnEvent(const DesktopEvent& event) {
  // Orvane's own passing windows (the highlight frame, the find bar) are no windows of the
  // desktop: their coming and going is not listed.
  if (IsOwnOverlay(ToHwnd(event.window))) return;
  if (onDesktopEvent) onDesktopEvent(event);
  tree_.Queue(event);
  // A lone event updates at once; a stream of them is gathered (see RefreshPacer).
  switch (pacer_.OnEvent(GetTickCount())) {
    case RefreshPacer::Step::RebuildNow: tree_.ApplyEvents(); break;
    case RefreshPacer::Step::StartHold: SetTimer(owner_, kHoldTimerId, RefreshPacer::kQuietMs, nullptr); break;
    case RefreshPacer::Step::Held: break;
  }
}

bool AutoRefresh::OnTimer(UINT_PTR id) {
  if (id != kHoldTimerId) return false;
  const bool apply = pacer_.OnTick(GetTickCount());
  if (!pacer_.Holding()) KillTimer(owner_, kHoldTimerId);
  if (apply) tree_.ApplyEvents();
  return true;
}

void AutoRefresh::Ended(std::uint32_t ms) {
  ++refreshes_;
  pacer_.RebuildEnded(GetTickCount(), ms);
}

void AutoRefresh::UpdateEnded(std::uint32_t /*ms*/) {
  ++refreshes_;
  pacer_.UpdateEnded(GetTickCount());
}

}  // namespace orvane
