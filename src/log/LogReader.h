#pragma once
// One log's reading as the log window and orvane-cli both follow it: what came is taken,
// the program's state looked at, and once nothing more can come (its program ended, its
// window was destroyed) the rest is taken and the session let go at once, so that its
// hooks go. A log started again (another scope) keeps counting what the ring dropped.
// Windows side only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "log/MessageLog.h"
#include "log/MessageLogSession.h"

namespace orvane {

class LogReader {
 public:
  // Logs `window` in `scope`, ending the log before; raises AppError with the sentence
  // the user reads when it cannot (see MessageLogSession).
  void Start(WindowHandle window, msglog::Scope scope, const std::wstring& hookLibrary = L"");
  // Takes the rest into `out` and lets the session go (the hooks go).
  void Stop(std::vector<LoggedMessage>& out);
  bool Logging() const { return session_ != nullptr; }

  // Appends what came since the last call; what it appended.
  std::size_t Take(std::vector<LoggedMessage>& out);
  // Looks at the program without waiting for it; once it has ended or the window has gone,
  // takes the rest into `out` and stops. The state, and whether it differs from the last look.
  struct Look {
    LogState state;
    bool changed;
  };
  Look LookAtProgram(std::vector<LoggedMessage>& out);

  // What the ring had no room for, over every session since this reader was made.
  std::uint64_t Dropped() const;
  bool DroppedUntrusted() const { return untrusted_ || (session_ && session_->DroppedUntrusted()); }

 private:
  std::unique_ptr<MessageLogSession> session_;
  LogState state_ = LogState::Waiting;
  std::uint64_t droppedBefore_ = 0;  // by the sessions let go
  bool untrusted_ = false;
};

}  // namespace orvane
