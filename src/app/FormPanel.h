#pragma once
// A panel of the main window: a group of its controls (rows of the form table) whose
// wrappers it owns and whose events it binds. The form makes every control's window from
// the table, attaches each to the wrapper of the panel that owns it, then lets each panel
// set its controls up. A new panel is a module of its own and one row in the form's list.
#include <windows.h>

#include "app/FormLayout.h"
#include "ui/ControlWrapper.h"

namespace orvane {

class FormPanel {
 public:
  virtual ~FormPanel() = default;
  // The wrapper of the panel's control with this id; nullptr for an id not the panel's.
  virtual ControlWrapper* Wrapper(ControlId /*id*/) { return nullptr; }
  // What a control of the panel gets as its creation parameter (a window class of ours).
  virtual void* CreateParam(ControlId /*id*/) { return nullptr; }
  // Every control of the form exists: set the panel's controls up and bind their events.
  virtual void Created(HWND form) = 0;
  // The form's font was made anew for this DPI and given to every control.
  virtual void FontChanged(int /*dpi*/) {}
  // A WM_TIMER of the main window; true when the timer is the panel's.
  virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
  // The main window is being destroyed: stop whatever would still act.
  virtual void Closing() {}
};

}  // namespace orvane
