#pragma once
// A report-style list view whose rows live in the program, not in the control
// (LVS_OWNERDATA): the control asks for the text of the rows it draws, so a list of a
// hundred thousand rows costs what the visible ones cost. Columns sized for the DPI, one
// row selected at a time, its notifications decoded once into events.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/ControlWrapper.h"
#include "ui/ListView.h"

namespace orvane {

class VirtualListView : public ControlWrapper {
 public:
  // The text of a cell the control is about to draw.
  std::function<std::wstring(int row, int column)> onCellText;
  // A row was activated: double-clicked, or Enter on the focused row (-1: none).
  std::function<void(int row)> onActivate;
  std::function<void(UINT key)> onKeyDown;

  // The styles the control is created with.
  static constexpr DWORD kStyle = LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

  // Full-row selection; the columns at the DPI.
  void SetUp(std::span<const ListColumn> columns, int dpi);
  // The columns keep the widths the user gave them, in the pixels of the new DPI.
  void ScaleColumns(int fromDpi, int toDpi);

  int Count() const;
  // The list now has `count` rows, of which the first `droppedFront` of the old ones have
  // gone: the rows in view and the selection stay on the same entries, and a list whose
  // last row was in view keeps its last row in view.
  void Update(int count, int droppedFront);
  // Whether the last row is in view (an empty list counts as in view).
  bool LastRowInView() const;
  void ScrollToEnd();
  int FocusedRow() const;  // -1: none
  // The selected rows, in order (a list made without LVS_SINGLESEL may have several).
  std::vector<int> SelectedRows() const;
  void SelectAll();

  LRESULT OnNotify(const NMHDR& header) override;

 private:
  int columns_ = 0;
};

}  // namespace orvane
