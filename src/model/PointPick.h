#pragma once
// Which of the sibling windows under a point the picker goes into: the smallest, so that
// a control wins over a panel or a tab page that spans it, and a group box only where no
// other window is there (its frame encloses controls that are its siblings, not its
// children, and the system's own hit-testing passes through it). No <windows.h>.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvane {

struct PointCandidate {
  std::int64_t area = 0;  // of its window rectangle, in pixels
  bool groupBox = false;
};

// The candidate to pick among siblings that contain the point, given topmost first; none
// when there are none. Equal areas: the topmost.
std::optional<std::size_t> PickAmongSiblings(const std::vector<PointCandidate>& siblings);

}  // namespace orvane
