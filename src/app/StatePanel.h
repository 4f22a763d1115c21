#pragma once
// The state panel: what the selected window is and can be made: visible, enabled, its
// caption ("Change") and its transparency.
#include <functional>

#include "app/FormPanel.h"
#include "commands/WindowCommands.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/TrackBar.h"

namespace orvane {

class StatePanel : public FormPanel {
 public:
  explicit StatePanel(WindowCommands& commands) : commands_(commands) {}

  ControlWrapper* Wrapper(ControlId id) override;
  void Created(HWND form) override;

  CheckBox WVis;
  CheckBox WEn;
  Edit Cap;
  Button Change;
  TrackBar AlphaTrack;

  // The user moved the alpha bar (not the inspector showing a window's alpha).
  std::function<void()> onAlphaSet;

 private:
  WindowCommands& commands_;
};

}  // namespace orvane
