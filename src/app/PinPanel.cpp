#include "app/PinPanel.h"

namespace orvane {

ControlWrapper* PinPanel::Wrapper(ControlId id) {
  switch (id) {
    case ControlId::TimerB: return &TimerB;
    case ControlId::TimerE: return &TimerE;
    case ControlId::TimH: return &TimH;
    case ControlId::TimT: return &TimT;
    default: return nullptr;
  }
}

void PinPanel::Created(HWND form) {
  Tim.Attach(form, kTimTimerId, kTimIntervalMs);  // disabled until a pin starts it
  TimerB.onClick = [this] { Watched(&WindowCommands::TimerBClick); };
  TimerE.onClick = [this] { Watched(&WindowCommands::TimerEClick); };
  Tim.onTimer = [this] { Watched(&WindowCommands::TimTimer); };
}

void PinPanel::Watched(void (WindowCommands::*command)()) {
  // A handful of pins at most: comparing them costs nothing beside the captions set.
  const std::vector<std::wstring> before = commands_.Pins().HandleTexts();
  (commands_.*command)();
  if (onPinsChanged && commands_.Pins().HandleTexts() != before) onPinsChanged();
}

bool PinPanel::OnTimer(UINT_PTR id) {
  if (id != Tim.Id()) return false;
  Tim.OnTick();
  return true;
}

}  // namespace orvane
