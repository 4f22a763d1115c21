#pragma once
// The control wrappers with the semantics the program relies on.
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Timer.h"
#include "ui/TrackBar.h"
#include "ui/TreeView.h"
