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
  TimerB.onClick = [this] { commands_.TimerBClick(); };
  TimerE.onClick = [this] { commands_.TimerEClick(); };
  Tim.onTimer = [this] { commands_.TimTimer(); };
}

bool PinPanel::OnTimer(UINT_PTR id) {
  if (id != Tim.Id()) return false;
  Tim.OnTick();
  return true;
}

}  // namespace orvane
