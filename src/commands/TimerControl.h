#pragma once
// The caption-pin timer as the pin commands use it: a control that runs while enabled.
// Enabling a running timer does not restart it.
#include "controls/Controls.h"

namespace orvane {

using TimerControl = EnableControl;

}  // namespace orvane
