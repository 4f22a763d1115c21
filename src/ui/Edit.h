#pragma once
// A single-line edit whose key-press event sees every character typed, Enter included
// (the dialog manager would otherwise turn Enter into IDOK before the edit sees it).
// The handler may change the character, or set it to 0 to drop it.
#include <windows.h>

#include <functional>
#include <string>

#include "controls/Controls.h"
#include "ui/ControlSubclass.h"
#include "ui/ControlWrapper.h"

namespace orvane {

class Edit : public ControlWrapper, public TextControl {
 public:
  Edit() = default;
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;

  std::function<void(wchar_t& key)> onKeyPress;

  std::wstring Text() override;
  void SetText(const std::wstring& text) override;

 protected:
  void OnAttached() override;

 private:
  LRESULT OnControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  ControlSubclass subclass_;
};

}  // namespace orvane
