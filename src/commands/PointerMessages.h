#pragma once
// Which messages carry addresses in their parameters, and whether a typed number may be
// sent as one. Typed numbers go to the target unchanged, except where the address would
// be used inside this process:
// - the system copies the memory behind the pointer parameters of system messages
//   (below WM_USER) between processes: the sender's side of that copy reads or writes
//   the typed address in our own memory (WM_SETTEXT reads it, WM_GETTEXT writes to it);
// - a window of our own process runs its procedure inside the send and uses any
//   address it is given, and for class-defined messages (WM_USER and above) we cannot
//   know which parameter is one.
// A zero pointer parameter is always allowed: the copy and the procedures check for it.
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
  RefuseOwnClassMessage,  // a class-defined message with parameters to one of our windows
};

SendCheck CheckSend(MessageId msg, WParam wParam, LParam lParam, bool toOwnProcess);

}  // namespace orvane
