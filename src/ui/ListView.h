#pragma once
// A report-style list view as the tool windows use it: columns sized for the DPI, rows of
// texts with an optional check box, and its notifications decoded once into events. A
// check box set from code raises nothing; one the user clicks raises onCheck.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/ControlSubclass.h"
#include "ui/ControlWrapper.h"

namespace orvane {

struct ListColumn {
  const wchar_t* name;
  int width;  // at 96 pixels per inch
};

enum class RowCheck { None, Off, On };

struct ListRow {
  std::vector<std::wstring> cells;  // one a column
  RowCheck check = RowCheck::None;
};

// One row about to be drawn; the handler may give its text a colour.
struct ListRowDraw {
  int row = -1;
  bool selected = false;
  std::optional<COLORREF> text;
};

// A report list's columns at the DPI, with these extended styles; how many there are.
int AddColumns(HWND list, std::span<const ListColumn> columns, int dpi, DWORD extendedStyle);
// The first `count` columns keep the widths the user gave them, in the pixels of the new DPI.
void ScaleColumns(HWND list, int count, int fromDpi, int toDpi);

class ListView : public ControlWrapper {
 public:
  // The user set a row's check box (on: checked).
  std::function<void(int row, bool on)> onCheck;
  // A row was activated: double-clicked, or Enter on the focused row.
  std::function<void(int row)> onActivate;
  std::function<void(UINT key)> onKeyDown;
  std::function<void(ListRowDraw&)> onDrawRow;

  // Check boxes, full-row selection; the columns at the DPI.
  void SetUp(std::span<const ListColumn> columns, int dpi);
  // The columns keep the widths the user gave them, in the pixels of the new DPI.
  void ScaleColumns(int fromDpi, int toDpi);
  // The rows; the same number of rows again keeps the scroll position and the selection.
  void SetRows(const std::vector<ListRow>& rows);
  std::vector<int> SelectedRows() const;
  void ScrollToTop() { SendMessageW(hwnd_, LVM_ENSUREVISIBLE, 0, FALSE); }
  int FocusedRow() const;  // -1: none

  LRESULT OnNotify(const NMHDR& header) override;

  // A cell whose column cuts its text off shows the whole text in a tip under the pointer.
  void ShowCutOffCells();
  HWND CellTip() const { return tip_; }
  // The whole text of the cell at the client point when its column cuts it off; empty when
  // it fits, or there is no cell there.
  std::wstring CutOffTextAt(POINT client) const;

 protected:
  void OnAttached() override {
    tip_ = nullptr;  // went with the old control's parent, or is to come
    tipRow_ = tipColumn_ = -1;
  }

 private:
  void PointerAt(POINT client);

  int columns_ = 0;
  bool filling_ = false;  // check boxes set from code: no onCheck
  ControlSubclass subclass_;
  HWND tip_ = nullptr;  // owned by the list's parent
  int tipRow_ = -1, tipColumn_ = -1;  // the cell the tip is for
};

}  // namespace orvane
