#pragma once
// Logging the messages of one window, of it and its children, or of its whole thread:
// sets the hook library on the window's thread only, creates the ring it writes into and
// reads it. Nothing here waits for the logged program. Windows side only.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "log/MessageLog.h"
#include "contract/MessageRing.h"

namespace orvane {

enum class LogState {
  Waiting,        // the hooks are set; the program has not called them yet
  Logging,        // the program runs the hooks
  NotResponding,  // the window's thread has not answered for 5 seconds
  WindowGone,     // the logged window was destroyed (its thread may live on)
  Ended,          // the logged thread or its program has ended
};

class MessageLogSession {
 public:
  // Starts logging; raises AppError with the sentence the user reads when it cannot: a
  // window that is gone, a window of this program, a window of the other bitness
  // (naming the build of Orvane that logs it), a thread another log already has, a
  // missing hook library. `hookLibrary`: empty for the one beside this program.
  MessageLogSession(WindowHandle window, msglog::Scope scope, const std::wstring& hookLibrary = L"");
  // Stops the hooks, tells the hook library to write nothing more, lets the ring go.
  ~MessageLogSession();
  MessageLogSession(const MessageLogSession&) = delete;
  MessageLogSession& operator=(const MessageLogSession&) = delete;

  // Appends every record written since the last call that lies in the scope, times in ms
  // since the session started, labels and names filled. Gives how many it appended.
  std::size_t Take(std::vector<LoggedMessage>& out);
  // Records the ring had no room for, since the start, as far as the ring can have lost them.
  std::uint64_t Dropped() const;
  // Another program changed the ring's dropped count: Dropped() may be short of the truth.
  bool DroppedUntrusted() const;
  // Looks at the program without waiting for it.
  LogState State();
  WindowHandle Window() const;
  msglog::Scope Scope() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The sentence for a state, for the log window's status bar and the command line.
const wchar_t* StateText(LogState state);

}  // namespace orvane
