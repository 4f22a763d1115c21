#include "ui/ListView.h"

#include <windowsx.h>

namespace orvane {

namespace {

UINT StateImage(RowCheck check) {
  switch (check) {
    case RowCheck::Off: return INDEXTOSTATEIMAGEMASK(1);
    case RowCheck::On: return INDEXTOSTATEIMAGEMASK(2);
    case RowCheck::None: break;
  }
  return INDEXTOSTATEIMAGEMASK(0);  // no check box
}

void SetCell(HWND list, int item, int column, const std::wstring& text) {
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

}  // namespace

int AddColumns(HWND list, std::span<const ListColumn> columns, int dpi, DWORD extendedStyle) {
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extendedStyle, extendedStyle);
  const auto count = static_cast<int>(columns.size());
  for (int column = 0; column < count; ++column) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.cx = MulDiv(columns[static_cast<std::size_t>(column)].width, dpi, 96);
    c.pszText = const_cast<wchar_t*>(columns[static_cast<std::size_t>(column)].name);
    c.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
  }
  return count;
}

void ScaleColumns(HWND list, int count, int fromDpi, int toDpi) {
  for (int column = 0; column < count; ++column) {
    const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MulDiv(width, toDpi, fromDpi));
  }
}

void ListView::SetUp(std::span<const ListColumn> columns, int dpi) {
  columns_ = AddColumns(hwnd_, columns, dpi, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
}

void ListView::ScaleColumns(int fromDpi, int toDpi) { orvane::ScaleColumns(hwnd_, columns_, fromDpi, toDpi); }

void ListView::SetRows(const std::vector<ListRow>& rows) {
  filling_ = true;
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  // Same number of rows (the same window, read again): texts in place, so the scroll
  // position and the selection stay where the user left them.
  const int count = static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
  if (count != static_cast<int>(rows.size())) {
    SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      const ListRow& row = rows[static_cast<std::size_t>(i)];
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<wchar_t*>(row.cells.empty() ? L"" : row.cells.front().c_str());
      SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const ListRow& row = rows[static_cast<std::size_t>(i)];
    for (int column = 0; column < static_cast<int>(row.cells.size()); ++column)
      SetCell(hwnd_, i, column, row.cells[static_cast<std::size_t>(column)]);
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = StateImage(row.check);
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
  }
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
  filling_ = false;
}

std::vector<int> ListView::SelectedRows() const {
  std::vector<int> rows;
  int index = -1;
  while ((index = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED))) >=
         0) {
    rows.push_back(index);
  }
  return rows;
}

int ListView::FocusedRow() const {
  return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void ListView::ShowCutOffCells() {
  if (tip_ != nullptr || hwnd_ == nullptr) return;
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(hwnd_), nullptr, nullptr, nullptr);
  if (tip_ == nullptr) return;  // a list without the tip still works
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRANSPARENT;
  tool.hwnd = GetParent(hwnd_);
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // A value may be a long path: the tip wraps it at half a screen's width.
  SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN) / 2);
  subclass_.Attach(hwnd_, [this](HWND control, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEMOVE) PointerAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return subclass_.CallUnderneath(control, msg, wParam, lParam);
  });
}

std::wstring ListView::CutOffTextAt(POINT client) const {
  LVHITTESTINFO hit{};
  hit.pt = client;
  if (SendMessageW(hwnd_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 || hit.iItem < 0) return {};
  std::wstring text(1024, L'\0');
  LVITEMW cell{};
  cell.iSubItem = hit.iSubItem;
  cell.pszText = text.data();
  cell.cchTextMax = static_cast<int>(text.size());
  text.resize(static_cast<std::size_t>(
      SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(hit.iItem), reinterpret_cast<LPARAM>(&cell))));
  if (text.empty()) return {};
  RECT bounds{};
  bounds.top = hit.iSubItem;
  bounds.left = LVIR_LABEL;
  if (!SendMessageW(hwnd_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(hit.iItem), reinterpret_cast<LPARAM>(&bounds)))
    return {};
  // The list leaves a margin of a few pixels on either side of a cell's text.
  const int margin = MulDiv(12, GetDpiForWindow(hwnd_), 96);
  const auto width = static_cast<int>(SendMessageW(hwnd_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
  return width + margin > bounds.right - bounds.left ? text : std::wstring();
}

void ListView::PointerAt(POINT client) {
  LVHITTESTINFO hit{};
  hit.pt = client;
  SendMessageW(hwnd_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (hit.iItem == tipRow_ && hit.iSubItem == tipColumn_) return;
  tipRow_ = hit.iItem;
  tipColumn_ = hit.iSubItem;
  std::wstring text = CutOffTextAt(client);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = GetParent(hwnd_);
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool.lpszText = text.data();
  SendMessageW(tip_, TTM_POP, 0, 0);  // a tip shown for another cell goes; an empty text shows none
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT ListView::OnNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if (filling_ || !onCheck || !(change.uChanged & LVIF_STATE) || change.iItem < 0 ||
          !((change.uOldState ^ change.uNewState) & LVIS_STATEIMAGEMASK)) {
        return 0;
      }
      const UINT before = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
      const UINT after = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
      if (before == 0 || after == 0) return 0;  // a row without a check box
      onCheck(change.iItem, after == 2);
      return 0;
    }
    case NM_DBLCLK:
      if (onActivate) onActivate(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
      return 0;
    case NM_RETURN:
      if (onActivate) onActivate(FocusedRow());
      return 0;
    case NM_CUSTOMDRAW: {
      auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
      if (!onDrawRow) return CDRF_DODEFAULT;
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
      ListRowDraw row;
      row.row = static_cast<int>(draw.nmcd.dwItemSpec);
      row.selected = (draw.nmcd.uItemState & CDIS_SELECTED) != 0;
      onDrawRow(row);
      if (!row.text) return CDRF_DODEFAULT;
      draw.clrText = *row.text;
      return CDRF_NEWFONT;
    }
    case LVN_KEYDOWN:
      if (onKeyDown) onKeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
      return 0;
    default: return 0;
  }
}

}  // namespace orvane
