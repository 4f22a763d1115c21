#pragma once
// Which messages carry addresses in their parameters, and whether a typed number may be
// sent as one. Typed numbers go to the target unchanged, except where the address would
// be used inside this process:
// - the system copies the memory behind the pointer parameters of system messages
//   (below WM_USER) between processes: the sender's side of that copy reads or writes
//   the typed address in our own memory (WM_SETTEXT reads it, WM_GETTEXT writes to it);
// - a window of our own process runs its procedure inside the send: it uses any address
//   it is given, 0 included (WM_GETMINMAXINFO, WM_NCCREATE and the like do not check),
//   and other messages start its creation, destruction or commands (WM_NCDESTROY,
//   WM_COMMAND of the Send button, which would send again from inside the send). Our own
//   windows therefore take only the messages of a short list that ask for a value.
#include "winsys/WindowSystem.h"

namespace orvane {

struct PointerParams {
  bool wParam = false;
  bool lParam = false;
  // The system copies them between processes (so a cross-process send is unsafe too).
  bool marshalled = false;
};

PointerParams MessagePointerParams(MessageId msg);

enum class SendCheck {
  Send,
  RefusePointer,       // a non-zero address in a pointer parameter
  RefuseOwnWindow,     // one of our windows, and a message not on the list they take
};

// Whether a window of our own process may be sent the message with any parameters.
bool SafeForOwnWindows(MessageId msg);

SendCheck CheckSend(MessageId msg, WParam wParam, LParam lParam, bool toOwnProcess);

}  // namespace orvane
