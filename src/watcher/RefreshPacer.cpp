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

std::uint32_t RefreshPacer::LongestHold() const {
  const std::uint64_t scaled = std::uint64_t{lastListingMs_} * kHoldPerRebuild;
  if (scaled < kMaxHoldMs) return kMaxHoldMs;
  return scaled > kHoldCapMs ? kHoldCapMs : static_cast<std::uint32_t>(scaled);
}

bool RefreshPacer::OnTick(std::uint32_t now) {
  if (!holding_) return false;
  if (now - lastEvent_ < kQuietMs && now - holdStart_ < LongestHold()) return false;
  holding_ = false;
  return true;
}

void RefreshPacer::RebuildEnded(std::uint32_t now, std::uint32_t listingMs) {
  rebuilt_ = true;
  holding_ = false;
  lastEnd_ = now;
  lastListingMs_ = listingMs;
}

void RefreshPacer::UpdateEnded(std::uint32_t now) {
  rebuilt_ = true;
  holding_ = false;
  lastEnd_ = now;
}

}  // namespace orvane
