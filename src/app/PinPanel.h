#pragma once
// The pin panel: "Timer Start" pins the selected window's caption to the typed text,
// "Timer Stop" lets it go; the timer sets every pinned caption again and again. The two
// hidden list boxes are the pins' store.
#include <functional>

#include "app/FormPanel.h"
#include "commands/WindowCommands.h"
#include "ui/Button.h"
#include "ui/Timer.h"

namespace orvane {

inline constexpr UINT_PTR kTimTimerId = 1;
inline constexpr UINT kTimIntervalMs = 10;

class PinPanel : public FormPanel {
 public:
  explicit PinPanel(WindowCommands& commands) : commands_(commands) {}

  ControlWrapper* Wrapper(ControlId id) override;
  void Created(HWND form) override;
  bool OnTimer(UINT_PTR id) override;
  void Closing() override { Tim.SetEnabled(false); }

  // A pin was made or let go (by the buttons, or because its window went).
  std::function<void()> onPinsChanged;

  Button TimerB;
  Timer Tim;
  Button TimerE;
  ControlWrapper TimH;
  ControlWrapper TimT;

 private:
  // Runs the command, then tells onPinsChanged when the pinned windows changed.
  void Watched(void (WindowCommands::*command)());

  WindowCommands& commands_;
};

}  // namespace orvane
