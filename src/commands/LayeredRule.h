#pragma once
// The alpha rule the alpha bar and the command line share: full opacity takes the window
// out of layered mode rather than leaving it layered at 255; any other alpha makes it
// layered.
#include <cstdint>

namespace orvane {

inline constexpr std::uint32_t kLayeredExStyle = 0x00080000;  // WS_EX_LAYERED

constexpr std::uint32_t ExStyleForAlpha(std::uint32_t exStyle, int alpha) {
  return alpha >= 255 ? exStyle & ~kLayeredExStyle : exStyle | kLayeredExStyle;
}

}  // namespace orvane
