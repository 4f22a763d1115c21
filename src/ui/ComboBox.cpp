#include "ui/ComboBox.h"

#include "controls/Completion.h"

namespace orvane {

ComboBox::~ComboBox() { Detach(); }

void ComboBox::Detach() {
  editSubclass_.Detach();
  edit_ = nullptr;
}

void ComboBox::OnAttached() {
  Detach();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (hwnd_ != nullptr && GetComboBoxInfo(hwnd_, &info) && info.hwndItem != nullptr) {
    edit_ = info.hwndItem;
    editSubclass_.Attach(edit_, [this](HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
      return OnEditMessage(edit, msg, wParam, lParam);
    });
  }
}

void ComboBox::SetItems(std::span<const std::wstring_view> items) {
  items_.assign(items.begin(), items.end());
  views_.assign(items_.begin(), items_.end());
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& item : items_) {
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  if (!items_.empty()) SendMessageW(hwnd_, CB_SETCURSEL, 0, 0);
}

int ComboBox::SelectedIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

std::wstring ComboBox::Text() {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int read = GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()));
  text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return text;
}

void ComboBox::SetText(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }

bool ComboBox::CompleteChar(wchar_t ch) {
  DWORD start = 0, end = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto done = CompleteOnChar(views_, EditState{Text(), start, end}, ch);
  if (!done) return false;
  // Selecting the item puts its text into the edit; then only the completed rest is selected.
  SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(done->item), 0);
  SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(done->edit.selStart),
               static_cast<LPARAM>(done->edit.selEnd));
  // The parent hears of the change as it would of a typed one.
  HWND parent = GetParent(hwnd_);
  const int id = GetDlgCtrlID(hwnd_);
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(hwnd_));
  return true;
}

LRESULT ComboBox::OnEditMessage(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CHAR:
      // Only characters typed while the edit is writable; control characters (Backspace)
      // go on as they are.
      if ((GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) == 0 && CompleteChar(static_cast<wchar_t>(wParam))) {
        return 0;
      }
      break;
    case WM_NCDESTROY: edit_ = nullptr; break;
  }
  return editSubclass_.CallUnderneath(edit, msg, wParam, lParam);
}

}  // namespace orvane
