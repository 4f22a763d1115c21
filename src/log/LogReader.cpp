#include "log/LogReader.h"

namespace orvane {

void LogReader::Start(WindowHandle window, msglog::Scope scope, const std::wstring& hookLibrary) {
  std::vector<LoggedMessage> rest;
  Stop(rest);
  session_ = std::make_unique<MessageLogSession>(window, scope, hookLibrary);
  state_ = LogState::Waiting;
}

void LogReader::Stop(std::vector<LoggedMessage>& out) {
  if (!session_) return;
  session_->Take(out);
  droppedBefore_ += session_->Dropped();
  untrusted_ = untrusted_ || session_->DroppedUntrusted();
  session_.reset();
}

std::size_t LogReader::Take(std::vector<LoggedMessage>& out) { return session_ ? session_->Take(out) : 0; }

LogReader::Look LogReader::LookAtProgram(std::vector<LoggedMessage>& out) {
  if (!session_) return {state_, false};
  const LogState state = session_->State();
  const bool changed = state != state_;
  state_ = state;
  // Nothing more can come: what is left is taken and the hooks go.
  if (state == LogState::Ended || state == LogState::WindowGone) Stop(out);
  return {state, changed};
}

std::uint64_t LogReader::Dropped() const { return droppedBefore_ + (session_ ? session_->Dropped() : 0); }

}  // namespace orvane
