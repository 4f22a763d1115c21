#include "watcher/RefreshPacer.h"

namespace orvane {

RefreshPacer::Step RefreshPacer::OnEvent(std::uint32_t now) {
  if (holding_) {
    lastEvent_ = now;
    return Step::Held;
  }
  if (rebuilt_ && now - lastEnd_ < kQuietMs) {
    holding_ = true;
    holdStart_ = lastEvent_ = now;
    return Step::StartHold;
  }
  return Step::RebuildNow;
}

bool RefreshPacer::OnTick(std::uint32_t now) {
  if (!holding_) return false;
  if (now - lastEvent_ < kQuietMs && now - holdStart_ < kMaxHoldMs) return false;
  holding_ = false;
  return true;
}

void RefreshPacer::RebuildEnded(std::uint32_t now) {
  rebuilt_ = true;
  holding_ = false;
  lastEnd_ = now;
}

}  // namespace orvane
