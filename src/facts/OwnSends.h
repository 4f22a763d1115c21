#pragma once
// The messages this program sends to other programs' windows on its own account (to read a
// control's text, to see whether a thread answers), each kept with when it was under way in
// QueryPerformanceCounter ticks, which every process of the machine shares. The message log
// tells by them what Orvane caused in the logged program from what the program did itself.
// What a user sends through Orvane is not kept: that is what the user asked to see.
#include <cstdint>
#include <vector>

#include "contract/Handles.h"

namespace orvane {

struct OwnSend {
  static constexpr std::uint64_t kUnderWay = UINT64_MAX;
  WindowHandle window = 0;
  std::uint32_t message = 0;
  std::uint64_t from = 0;         // before it was sent
  std::uint64_t to = kUnderWay;  // once its answer came, or it was given up
  std::uint32_t thread = 0;       // the window's thread, so that a log looks only at its own
};

// The sends to windows of `thread` of the last minute (of the last few hundred sends at
// most), in the order they began.
std::vector<OwnSend> RecentOwnSends(std::uint32_t thread);

// Keeps one send from its start to its end. Windows side only (the platform-free code only
// reads OwnSend values).
std::uint64_t OwnSendBegins(WindowHandle window, std::uint32_t message, std::uint32_t thread);
void OwnSendEnds(std::uint64_t id);

// A send made and answered within one scope.
class OwnSendSpan {
 public:
  OwnSendSpan(WindowHandle window, std::uint32_t message, std::uint32_t thread)
      : id_(OwnSendBegins(window, message, thread)) {}
  ~OwnSendSpan() { OwnSendEnds(id_); }
  OwnSendSpan(const OwnSendSpan&) = delete;
  OwnSendSpan& operator=(const OwnSendSpan&) = delete;

 private:
  std::uint64_t id_;
};

}  // namespace orvane
