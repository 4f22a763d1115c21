#pragma once
// Waiting for work on another thread without leaving the user waiting on a frozen window:
// a small modal box with a progress bar and Cancel, shown only when the work takes long
// enough to be noticed. The owner takes no input meanwhile, but paints and answers.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

namespace orvane {

struct ProgressWork {
  std::wstring doing;                       // "Reading the controls' texts"
  std::function<bool()> finished;           // the work is over (done or cancelled)
  std::function<std::size_t()> done;        // units done so far, of `total`
  std::size_t total = 0;
  std::function<void()> cancel;             // asks the work to stop soon
};

// Returns when the work has finished: true when it ran to its end, false when the user
// cancelled it (or closed the box).
bool WaitShowingProgress(HWND owner, const ProgressWork& work);

}  // namespace orvane
