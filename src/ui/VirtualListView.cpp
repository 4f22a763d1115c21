#include "ui/VirtualListView.h"

#include <algorithm>

namespace orvane {

void VirtualListView::SetUp(std::span<const ListColumn> columns, int dpi) {
  columns_ = AddColumns(hwnd_, columns, dpi, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
}

void VirtualListView::ScaleColumns(int fromDpi, int toDpi) { orvane::ScaleColumns(hwnd_, columns_, fromDpi, toDpi); }

int VirtualListView::Count() const { return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0)); }

bool VirtualListView::LastRowInView() const {
  const int count = Count();
  if (count == 0) return true;
  const auto top = static_cast<int>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
  const auto perPage = static_cast<int>(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0));
  return top + perPage >= count;
}

void VirtualListView::ScrollToEnd() {
  const int count = Count();
  if (count > 0) SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
}

int VirtualListView::FocusedRow() const {
  return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void VirtualListView::Update(int count, int droppedFront) {
  const bool follow = LastRowInView();
  const auto top = static_cast<int>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
  const std::vector<int> selected = SelectedRows();
  const int focused = FocusedRow();
  if (droppedFront == 0) {
    // Rows only came: the ones on screen are unchanged.
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  } else {
    // Every row moved up: the same entries stay selected and in view. Redrawing is held
    // only for a list that must scroll back: under Wine, turning it on again lays out the
    // whole list.
    if (!follow) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
    // Row by row: a state set on every row at once (index -1) visits each of a hundred
    // thousand rows under Wine.
    auto setState = [&](int row, UINT mask, UINT value) {
      LVITEMW state{};
      state.stateMask = mask;
      state.state = value;
      SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    };
    for (int row : selected)
      setState(row, LVIS_SELECTED, 0);
    if (focused >= 0) setState(focused, LVIS_FOCUSED, 0);
    for (int row : selected) {
      if (row >= droppedFront) setState(row - droppedFront, LVIS_SELECTED, LVIS_SELECTED);
    }
    if (focused >= droppedFront) setState(focused - droppedFront, LVIS_FOCUSED, LVIS_FOCUSED);
    if (!follow && top > 0) {
      RECT row{LVIR_BOUNDS, 0, 0, 0};
      if (SendMessageW(hwnd_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row))) {
        const int shift = std::min(top, droppedFront);
        SendMessageW(hwnd_, LVM_SCROLL, 0, -shift * (row.bottom - row.top));
      }
    }
    if (!follow) SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  if (follow) ScrollToEnd();
}

std::vector<int> VirtualListView::SelectedRows() const {
  std::vector<int> rows;
  int index = -1;
  while ((index = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED))) >=
         0) {
    rows.push_back(index);
  }
  return rows;
}

void VirtualListView::SelectAll() {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
}

LRESULT VirtualListView::OnNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      if (!(info.item.mask & LVIF_TEXT) || info.item.pszText == nullptr || info.item.cchTextMax <= 0) return 0;
      const std::wstring cell = onCellText ? onCellText(info.item.iItem, info.item.iSubItem) : std::wstring();
      // Into the control's buffer, cut to fit.
      const std::size_t room = static_cast<std::size_t>(info.item.cchTextMax) - 1;
      const std::size_t length = std::min(cell.size(), room);
      std::copy_n(cell.data(), length, info.item.pszText);
      info.item.pszText[length] = L'\0';
      return 0;
    }
    case NM_DBLCLK:
      if (onActivate) onActivate(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
      return 0;
    case NM_RETURN:
      if (onActivate) onActivate(FocusedRow());
      return 0;
    case LVN_KEYDOWN:
      if (onKeyDown) onKeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
      return 0;
    default: return 0;
  }
}

}  // namespace orvane
