#pragma once
// The main window's controls as the inspector and the commands read and set them. No
// <windows.h>: the Win32 wrappers in src/ui implement these, fakes do in tests.
#include <string>

namespace orvane {

// A two-state check box. Setting the state from code raises the box's click event at
// once, before SetChecked returns, and only when the state changes.
class CheckControl {
 public:
  virtual ~CheckControl() = default;
  virtual bool Checked() = 0;
  virtual void SetChecked(bool checked) = 0;
};

// A track bar. Setting the position from code clamps it to the range and raises the
// change event at once, only when the position changes.
class PositionControl {
 public:
  virtual ~PositionControl() = default;
  virtual int Position() = 0;
  virtual void SetPosition(int position) = 0;
};

// An edit field or combo box's text.
class TextControl {
 public:
  virtual ~TextControl() = default;
  virtual std::wstring Text() = 0;
  virtual void SetText(const std::wstring& text) = 0;
};

// A control that can be enabled and disabled (the timer buttons).
class EnableControl {
 public:
  virtual ~EnableControl() = default;
  virtual bool Enabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace orvane
