#include "facts/OwnSends.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace orvane {

namespace {

// A send older than this that never ended (a probe the program never answered) no longer
// marks anything: the log would otherwise take the program's own messages for Orvane's.
constexpr std::uint64_t kKeepSeconds = 60;
constexpr std::size_t kKeepMost = 512;

struct Ledger {
  std::mutex lock;
  std::deque<OwnSend> sends;
  std::uint64_t firstId = 0;  // the id of sends.front()
};

Ledger& TheLedger() {
  static Ledger ledger;
  return ledger;
}

std::uint64_t Now() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart);
}

std::uint64_t KeepTicks() {
  LARGE_INTEGER frequency{};
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<std::uint64_t>(frequency.QuadPart) * kKeepSeconds;
}

}  // namespace

std::vector<OwnSend> RecentOwnSends(std::uint32_t thread) {
  Ledger& ledger = TheLedger();
  static const std::uint64_t keep = KeepTicks();
  std::vector<OwnSend> sends;
  {
    const std::lock_guard hold(ledger.lock);
    for (const OwnSend& send : ledger.sends) {
      if (send.thread == thread) sends.push_back(send);
    }
  }
  for (OwnSend& send : sends)
    send.to = std::min(send.to, send.from + keep);
  return sends;
}

std::uint64_t OwnSendBegins(WindowHandle window, std::uint32_t message, std::uint32_t thread) {
  const std::uint64_t now = Now();
  static const std::uint64_t keep = KeepTicks();
  Ledger& ledger = TheLedger();
  const std::lock_guard hold(ledger.lock);
  while (!ledger.sends.empty() && (ledger.sends.size() >= kKeepMost || now - ledger.sends.front().from > keep)) {
    ledger.sends.pop_front();
    ++ledger.firstId;
  }
  ledger.sends.push_back({window, message, now, OwnSend::kUnderWay, thread});
  return ledger.firstId + ledger.sends.size() - 1;
}

void OwnSendEnds(std::uint64_t id) {
  const std::uint64_t now = Now();
  Ledger& ledger = TheLedger();
  const std::lock_guard hold(ledger.lock);
  if (id < ledger.firstId || id - ledger.firstId >= ledger.sends.size()) return;  // let go meanwhile
  ledger.sends[static_cast<std::size_t>(id - ledger.firstId)].to = now;
}

}  // namespace orvane
