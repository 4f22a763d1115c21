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
  timing_ = true;
  rebuildStart_ = now;
  return Step::RebuildNow;
}

std::uint32_t RefreshPacer::LongestHold() const {
  const std::uint64_t scaled = std::uint64_t{lastRebuildMs_} * kHoldPerRebuild;
  return scaled > kMaxHoldMs ? static_cast<std::uint32_t>(scaled) : kMaxHoldMs;
}

bool RefreshPacer::OnTick(std::uint32_t now) {
  if (!holding_) return false;
  if (now - lastEvent_ < kQuietMs && now - holdStart_ < LongestHold()) return false;
  holding_ = false;
  timing_ = true;
  rebuildStart_ = now;
  return true;
}

void RefreshPacer::RebuildEnded(std::uint32_t now) {
  rebuilt_ = true;
  holding_ = false;
  lastEnd_ = now;
  if (timing_) lastRebuildMs_ = now - rebuildStart_;
  timing_ = false;
}

}  // namespace orvane
