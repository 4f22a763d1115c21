// The caption pins: making and removing a pin, and the tick that applies every pin.
#include "commands/WindowCommands.h"
#include "model/WindowLabel.h"

namespace orvane {

void WindowCommands::UpdateTimer() { controls_.tim.SetEnabled(!pins_.Empty()); }

void WindowCommands::RemovePinOf(const std::wstring& handleText) {
  const int i = pins_.IndexOf(handleText);
  if (i == -1) return;
  pinRetryAt_.erase(pins_.HandleTextAt(static_cast<std::size_t>(i)));
  pins_.RemoveAt(static_cast<std::size_t>(i));
}

void WindowCommands::TimerBClick() {
  const Target window = target_.Find();
  if (!window) return;
  const WindowHandle h = window.window;
  controls_.tim.SetEnabled(true);
  pins_.Add(HandleText(h), controls_.cap.Text());
  // The caption is set by the next tick, not here.
  LstClick();
  PinJustStarted = true;
}

void WindowCommands::TimerEClick() {
  // A window that has gone keeps its pin until the next tick finds it gone.
  const Target window = target_.Find();
  if (!window) return;
  const WindowHandle h = window.window;
  RemovePinOf(HandleText(h));
  UpdateTimer();
  LstClick();
}

void WindowCommands::TimTimer() {
  // The table is read anew at every step: a rebuild lets other handlers run, a nested
  // tick among them, and those may add or remove pins.
  std::size_t i = 0;
  while (i < pins_.Size()) {
    const std::wstring handleText = pins_.HandleTextAt(i);
    const std::wstring caption = pins_.CaptionAt(i);
    const WindowHandle h = HandleFromText(handleText);
    const std::uint32_t now = windows_.TickCount();
    const auto retry = pinRetryAt_.find(handleText);
    // Wrapping tick counts: the difference read as signed says which comes first.
    const bool waiting = retry != pinRetryAt_.end() && static_cast<std::int32_t>(now - retry->second) < 0;
    // The send may run nested handlers that change the map: no iterator is kept past it.
    const VerbResult result = waiting
                                  ? (windows_.IsWindow(h) ? VerbResult::Done : VerbResult::Gone)
                                  : Execute(windows_, Verb::SetCaption, h, CaptionArgs(caption, kPinAnswerTimeoutMs));
    if (result != VerbResult::Gone) {
      if (result == VerbResult::NotAnswered) {
        if (pins_.IndexOf(handleText) != -1) pinRetryAt_[handleText] = windows_.TickCount() + kPinRetryDelayMs;
      } else if (!waiting) {
        pinRetryAt_.erase(handleText);
      }
      ++i;
    } else {
      selection_.Rebuild();
      // A tick nested in that rebuild may have removed this pin already; look it up
      // again and touch no other.
      RemovePinOf(handleText);
      UpdateTimer();
      // i stays: the next pin has moved here and is applied in this pass.
    }
  }
  if (PinJustStarted) {
    PinJustStarted = false;
    selection_.Rebuild();
  }
}

}  // namespace orvane
