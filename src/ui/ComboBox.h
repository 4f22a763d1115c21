#pragma once
// An editable drop-down combo box (CBS_DROPDOWN) that completes what the user types to
// the first item, in list order, that begins with it, selecting the completed rest.
// The Win32 combo box has no such completion; its edit field is subclassed for it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/Controls.h"
#include "ui/ControlSubclass.h"
#include "ui/ControlWrapper.h"

namespace orvane {

class ComboBox : public ControlWrapper, public TextControl {
 public:
  ComboBox() = default;
  ~ComboBox() override;
  ComboBox(const ComboBox&) = delete;
  ComboBox& operator=(const ComboBox&) = delete;

  // Replaces the list with the items, in this order, and selects the first.
  void SetItems(std::span<const std::wstring_view> items);
  // The selected item's index, or -1 when the text is not a picked item.
  int SelectedIndex() const;

  std::wstring Text() override;
  void SetText(const std::wstring& text) override;

 protected:
  void OnAttached() override;

 private:
  LRESULT OnEditMessage(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);
  // True when the character was completed and must not reach the edit.
  bool CompleteChar(wchar_t ch);
  void Detach();

  HWND edit_ = nullptr;
  ControlSubclass editSubclass_;
  std::vector<std::wstring> items_;
  std::vector<std::wstring_view> views_;
};

}  // namespace orvane
