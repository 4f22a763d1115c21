#pragma once
// Whether a program's thread takes its messages, decided from probes that nobody waits
// for: a probe is a message sent to one of the thread's windows with a callback for its
// answer. A thread whose probe has gone unanswered for kHungAfterMs does not respond,
// until the answer comes; one that answered responds. At most one probe per thread is out
// at a time, and an answer older than kAskAgainMs is asked for again when next wanted.
// Platform-free: the caller sends the probes and gives the time.
#include <cstdint>
#include <unordered_map>

namespace orvane {

enum class Responsiveness { Unknown, Responding, NotResponding };

class ThreadAnswers {
 public:
  static constexpr std::uint64_t kHungAfterMs = 5000;
  static constexpr std::uint64_t kAskAgainMs = 2000;

  struct Verdict {
    Responsiveness state = Responsiveness::Unknown;
    bool probeOut = false;  // a probe of the thread awaits its answer
    bool probeDue = false;  // none is out, and what is known is old or nothing
  };

  Verdict Of(std::uint32_t thread, std::uint64_t now) const {
    const auto found = threads_.find(thread);
    if (found == threads_.end()) return {Responsiveness::Unknown, false, true};
    return VerdictOf(found->second, now);
  }

  // A probe went out with this token, which comes back with its answer.
  void Sent(std::uint32_t thread, std::uint64_t token, std::uint64_t now) {
    if (threads_.size() >= kMaxThreads) Forget(now);
    Thread& t = threads_[thread];
    if (t.probeOut) probes_.erase(t.token);
    t.probeOut = true;
    t.token = token;
    t.sentAt = now;
    probes_[token] = thread;
  }

  // A probe's answer came. True, with the thread, when it changed what the thread counts as;
  // an answer to a probe given up or never sent changes nothing.
  bool Answered(std::uint64_t token, std::uint64_t now, std::uint32_t& thread) {
    const auto probe = probes_.find(token);
    if (probe == probes_.end()) return false;
    thread = probe->second;
    probes_.erase(probe);
    Thread& t = threads_[thread];
    const Responsiveness before = VerdictOf(t, now).state;
    t.probeOut = false;
    t.answered = true;
    t.answeredAt = now;
    return before != Responsiveness::Responding;
  }

  // The probe can no longer be answered (the window it went to is gone): what was known
  // stays, and the next look sends another.
  void GiveUp(std::uint32_t thread) {
    const auto found = threads_.find(thread);
    if (found == threads_.end() || !found->second.probeOut) return;
    probes_.erase(found->second.token);
    found->second.probeOut = false;
  }

  std::size_t Size() const { return threads_.size(); }

 private:
  struct Thread {
    bool probeOut = false;
    std::uint64_t token = 0, sentAt = 0;
    bool answered = false;  // ever
    std::uint64_t answeredAt = 0;
  };
  // Threads come and go for the whole run; a thread not looked at for a while is asked anew.
  static constexpr std::size_t kMaxThreads = 4096;
  static constexpr std::uint64_t kForgetAfterMs = 60000;

  static Verdict VerdictOf(const Thread& t, std::uint64_t now) {
    if (t.probeOut) {
      if (now - t.sentAt >= kHungAfterMs) return {Responsiveness::NotResponding, true, false};
      return {t.answered ? Responsiveness::Responding : Responsiveness::Unknown, true, false};
    }
    if (!t.answered) return {Responsiveness::Unknown, false, true};
    return {Responsiveness::Responding, false, now - t.answeredAt >= kAskAgainMs};
  }

  void Forget(std::uint64_t now) {
    std::erase_if(threads_, [now](const auto& entry) {
      const Thread& t = entry.second;
      return !t.probeOut && now - t.answeredAt >= kForgetAfterMs;
    });
  }

  std::unordered_map<std::uint32_t, Thread> threads_;
  std::unordered_map<std::uint64_t, std::uint32_t> probes_;  // token: thread
};

}  // namespace orvane
