#include "app/FormControls.h"

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "common/AppError.h"
#include "common/Raii.h"
#include "ui/ScrollBox.h"

namespace orvane {

namespace {

HMENU IdOf(ControlId id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

HWND Make(DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, HWND parent, ControlId id,
          HINSTANCE instance, void* createParam, const wchar_t* name) {
  HWND hwnd = CreateWindowExW(exStyle, cls, text, style, 0, 0, 0, 0, parent, IdOf(id), instance, createParam);
  if (hwnd == nullptr) throw AppError(std::wstring(L"Cannot create the control ") + name);
  return hwnd;
}

}  // namespace

HWND CreateFormControl(const ControlRow& row, HWND parent, HINSTANCE instance, void* createParam) {
  const wchar_t* cls = L"STATIC";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (row.visible ? WS_VISIBLE : 0);
  DWORD exStyle = 0;
  switch (row.kind) {
    case ControlKind::Label:
      style |= SS_NOPREFIX | ((row.settings & kTextCentred) ? SS_CENTER : SS_LEFT);
      if (row.settings & kTextCentredVertically) style |= SS_CENTERIMAGE;
      break;
    case ControlKind::ScrollBox:
      cls = kScrollBoxClass;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::TreeView:
      // Labels cannot be edited; the selection stays highlighted without the focus.
      cls = WC_TREEVIEWW;
      style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Button:
      cls = L"BUTTON";
      style |= BS_PUSHBUTTON;
      break;
    case ControlKind::CheckBox:
      cls = L"BUTTON";
      style |= BS_AUTOCHECKBOX;
      break;
    case ControlKind::Edit:
      cls = L"EDIT";
      style |= ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ListBox:
      cls = L"LISTBOX";
      style |= LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::TrackBar:
      cls = TRACKBAR_CLASSW;
      style |= TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | TBS_TOOLTIPS;  // the value beside the thumb while dragged
      break;
    case ControlKind::ComboBox:
      cls = L"COMBOBOX";
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
      break;
  }
  // The scroll box holds no input of its own: tabbing passes over it.
  if (row.tabStop && row.kind != ControlKind::ScrollBox) style |= WS_TABSTOP;
  return Make(exStyle, cls, row.text, style, parent, row.id, instance, createParam, row.name);
}

HWND CreateEditLabel(const ControlRow& row, HWND parent, HINSTANCE instance) {
  return Make(0, L"STATIC", row.label, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFT, parent, row.labelId, instance,
              nullptr, row.label);
}

Size MeasureText(HWND window, HFONT font, const wchar_t* text) {
  WindowDC dc(window);
  SelectedObject selected(dc.Get(), font);
  SIZE size{};
  GetTextExtentPoint32W(dc.Get(), text, static_cast<int>(std::wcslen(text)), &size);
  return {size.cx, size.cy};
}

}  // namespace orvane
