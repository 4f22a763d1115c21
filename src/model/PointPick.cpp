#include "model/PointPick.h"

namespace orvane {

std::optional<std::size_t> PickAmongSiblings(const std::vector<PointCandidate>& siblings) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (!best) {
      best = i;
      continue;
    }
    const PointCandidate& now = siblings[i];
    const PointCandidate& kept = siblings[*best];
    // A group box loses to any other window; otherwise the smaller wins, the topmost on a tie.
    if (now.groupBox != kept.groupBox) {
      if (!now.groupBox) best = i;
    } else if (now.area < kept.area) {
      best = i;
    }
  }
  return best;
}

}  // namespace orvane
