#include "app/PropertiesWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "app/Application.h"
#include "commands/StyleSwitch.h"
#include "winsys/Win32WindowFacts.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// Posted to itself: a check box the user clicked, switched once the list's notification
// has returned (the list is filled again by it). wParam: row; lParam: 1 on, 0 off.
constexpr UINT kSwitchMessage = WM_APP + 1;
// A state change made by an asynchronous call (ShowWindowAsync) shows a little later.
constexpr UINT_PTR kRecheckTimer = 1;
constexpr UINT kRecheckMs = 400;

// At 96 pixels per inch.
constexpr int kWidth = 520, kHeight = 600;
constexpr int kStrip = 44;   // the finder's strip above the list
constexpr int kFinder = 32;  // the crosshair's square
constexpr int kMargin = 6;
constexpr int kButtonWidth = 80, kButtonHeight = 24;
constexpr int kColumnWidths[] = {170, 230, 200};
constexpr const wchar_t* kColumnNames[] = {L"Property", L"Value", L"Note"};

int Scale(int value, int dpi) { return MulDiv(value, dpi, 96); }

UINT StateImage(const PropertyRow& row) {
  if (row.bit == nullptr) return INDEXTOSTATEIMAGEMASK(0);  // no check box
  return INDEXTOSTATEIMAGEMASK(row.on ? 2 : 1);
}

void SetCell(HWND list, int item, int column, const std::wstring& text) {
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

}  // namespace

RECT InsideWorkArea(RECT place) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor)) return place;
  const RECT& work = monitor.rcWork;
  const LONG width = std::min(place.right - place.left, work.right - work.left);
  const LONG height = std::min(place.bottom - place.top, work.bottom - work.top);
  const LONG left = std::clamp(place.left, work.left, work.right - width);
  const LONG top = std::clamp(place.top, work.top, work.bottom - height);
  return {left, top, left + width, top + height};
}

bool CopyToClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool copied = false;
  if (memory != nullptr) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!copied) GlobalFree(memory);  // the clipboard owns it once set
  }
  CloseClipboard();
  return copied;
}

PropertiesWindow::~PropertiesWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  if (font_ != nullptr) DeleteObject(font_);
}

void PropertiesWindow::OnDestroyed() {
  list_ = copyAll_ = hint_ = nullptr;
  finding_ = false;
}

void PropertiesWindow::Create(HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPropertiesClass;
  if (!RegisterClassOnce(wc)) throw std::runtime_error("cannot register the Properties window class");

  dpi_ = owner != nullptr ? static_cast<int>(GetDpiForWindow(owner)) : 96;
  RECT place{0, 0, Scale(kWidth, dpi_), Scale(kHeight, dpi_)};
  if (hasPlace_) {
    place = lastPlace_;
  } else if (RECT ownerRect; owner != nullptr && GetWindowRect(owner, &ownerRect)) {
    OffsetRect(&place, ownerRect.right, ownerRect.top);  // beside the main window
  }
  place = InsideWorkArea(place);
  // A control parent whose keys the message loop hands to the dialog manager: Tab moves
  // between "Copy all" and the list, Esc closes the window (or cancels the finder).
  CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, kPropertiesClass, kPropertiesTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                  place.left, place.top, place.right - place.left, place.bottom - place.top, owner, nullptr, instance,
                  this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the Properties window");
  SetPropW(hwnd_, kDialogKeysProperty, reinterpret_cast<HANDLE>(1));

  hint_ = CreateWindowExW(0, L"STATIC", kFinderHint, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 0, 0, hwnd_,
                          nullptr, instance, nullptr);
  copyAll_ = CreateWindowExW(0, L"BUTTON", kCopyAllText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                             hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCopyAllId)), instance, nullptr);
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0, 0, hwnd_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPropertiesListId)), instance, nullptr);
  if (list_ == nullptr || copyAll_ == nullptr) throw std::runtime_error("cannot create the Properties list");
  ApplyFont();
  const DWORD extended = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.cx = Scale(kColumnWidths[column], dpi_);
    c.pszText = const_cast<wchar_t*>(kColumnNames[column]);
    c.iSubItem = column;
    SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
  }
  LayOut();
}

void PropertiesWindow::ApplyFont() {
  // The system's message font at the window's DPI.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi_)))
    return;
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  for (HWND control : {hint_, copyAll_, list_}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  if (font_ != nullptr) DeleteObject(font_);  // no control uses it any more
  font_ = font;
}

RECT PropertiesWindow::FinderRect() const {
  const int margin = Scale(kMargin, dpi_);
  return {margin, margin, margin + Scale(kFinder, dpi_), margin + Scale(kFinder, dpi_)};
}

void PropertiesWindow::LayOut() {
  if (list_ == nullptr) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int margin = Scale(kMargin, dpi_), strip = Scale(kStrip, dpi_);
  const RECT finder = FinderRect();
  const int buttonWidth = Scale(kButtonWidth, dpi_), buttonHeight = Scale(kButtonHeight, dpi_);
  MoveWindow(hint_, finder.right + margin, finder.top + Scale(9, dpi_),
             std::max(0, static_cast<int>(client.right - finder.right) - 3 * margin - buttonWidth), Scale(16, dpi_),
             TRUE);
  MoveWindow(copyAll_, client.right - margin - buttonWidth, (strip - buttonHeight) / 2, buttonWidth, buttonHeight,
             TRUE);
  MoveWindow(list_, 0, strip, client.right, std::max(0, static_cast<int>(client.bottom) - strip), TRUE);
}

void PropertiesWindow::Open(HWND owner, WindowHandle window, bool activate) {
  if (hwnd_ == nullptr) Create(owner);
  if (window != window_) switches_.clear();
  window_ = window;
  Fill();
  if (!IsWindowVisible(hwnd_)) {
    // Where it was closed may be off the screen now (another monitor set-up, DPI or work area).
    RECT r{};
    if (GetWindowRect(hwnd_, &r)) {
      const RECT inside = InsideWorkArea(r);
      if (!EqualRect(&r, &inside)) {
        SetWindowPos(hwnd_, nullptr, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    ShowWindow(hwnd_, activate ? SW_SHOW : SW_SHOWNA);
  } else if (activate) {
    SetForegroundWindow(hwnd_);
  }
}

void PropertiesWindow::Follow(WindowHandle window) {
  if (!IsOpen() || finding_ || window == 0 || window == window_) return;
  switches_.clear();
  window_ = window;
  Fill();
}

void PropertiesWindow::Refresh() {
  if (IsOpen()) Fill();
}

void PropertiesWindow::Fill() {
  if (list_ == nullptr) return;
  rows_ = MakePropertyRows(facts_.Read(window_));
  NoteSwitches(rows_, switches_);
  filling_ = true;
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  // Same number of rows (the same window, read again): texts in place, so the scroll
  // position and the selection stay where the user left them.
  const int count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  if (count != static_cast<int>(rows_.size())) {
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<wchar_t*>(rows_[static_cast<std::size_t>(i)].name.c_str());
      SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const PropertyRow& row = rows_[static_cast<std::size_t>(i)];
    SetCell(list_, i, 0, row.name);
    SetCell(list_, i, 1, row.value);
    SetCell(list_, i, 2, row.note);
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = StateImage(row);
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
  filling_ = false;
  std::wstring title = kPropertiesTitle;
  if (window_ != 0) title += L" - " + rows_.front().value;
  SetWindowTextW(hwnd_, title.c_str());
}

void PropertiesWindow::SwitchBit(const StyleBit& bit, StyleKind kind, bool on) {
  if (window_ == 0) return;
  if (windows_.BelongsToThisProcess(window_) && TakesOwnWindowAway(kind, bit, on)) {
    std::erase_if(switches_, [&](const StyleSwitch& s) { return s.kind == kind && s.bit == bit.name; });
    switches_.push_back({kind, bit.name, on, true, true});
    Refresh();  // the check box shows the bit the window still has
    return;
  }
  const VerbResult result = SwitchStyleBit(windows_, facts_, window_, kind, bit, on);
  std::erase_if(switches_, [&](const StyleSwitch& s) { return s.kind == kind && s.bit == bit.name; });
  switches_.push_back({kind, bit.name, on, result != VerbResult::NotAnswered});
  Refresh();
  if (hwnd_ != nullptr) SetTimer(hwnd_, kRecheckTimer, kRecheckMs, nullptr);
  if (onSwitched) onSwitched(window_);
}

void PropertiesWindow::OpenLink(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  const WindowHandle link = rows_[static_cast<std::size_t>(index)].link;
  if (link != 0 && onSelectWindow) onSelectWindow(link);
}

void PropertiesWindow::CopySelected() {
  std::wstring text;
  int index = -1;
  int selected = 0;
  while ((index = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED))) >=
         0) {
    if (index >= static_cast<int>(rows_.size())) break;
    const PropertyRow& row = rows_[static_cast<std::size_t>(index)];
    if (selected++ > 0) text += L"\r\n";
    text += row.value;
  }
  // One row: its value alone, ready to paste; several: one value a line.
  if (selected > 0) CopyToClipboard(hwnd_, text);
}

LRESULT PropertiesWindow::OnListNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if (filling_ || !(change.uChanged & LVIF_STATE) || change.iItem < 0 ||
          !((change.uOldState ^ change.uNewState) & LVIS_STATEIMAGEMASK)) {
        return 0;
      }
      const UINT before = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
      const UINT after = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
      if (before == 0 || after == 0) return 0;  // a row without a check box
      PostMessageW(hwnd_, kSwitchMessage, static_cast<WPARAM>(change.iItem), after == 2 ? 1 : 0);
      return 0;
    }
    // A double click or Enter on a row that names a window selects that window.
    case NM_DBLCLK: OpenLink(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem); return 0;
    case NM_RETURN:
      OpenLink(static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
      return 0;
    case NM_CUSTOMDRAW: {
      // Rows that name a window are drawn as links.
      auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.dwItemSpec < rows_.size() &&
          rows_[draw.nmcd.dwItemSpec].link != 0 && !(draw.nmcd.uItemState & CDIS_SELECTED)) {
        draw.clrText = RGB(0, 102, 204);  // Windows' link blue (Wine's COLOR_HOTLIGHT is a pale grey)
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    case LVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
      if (key.wVKey == 'C' && (GetKeyState(VK_CONTROL) & 0x8000)) CopySelected();
      return 0;
    }
    default: return 0;
  }
}

void PropertiesWindow::PaintFinder(HDC dc) {
  const RECT r = FinderRect();
  DrawEdge(dc, const_cast<RECT*>(&r), EDGE_SUNKEN, BF_RECT);
  if (finding_) return;  // the crosshair is on the pointer meanwhile
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, radius = (r.right - r.left) / 3;
  HPEN pen = CreatePen(PS_SOLID, std::max(1, Scale(1, dpi_)), RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
  MoveToEx(dc, r.left + 3, cy, nullptr);
  LineTo(dc, r.right - 3, cy);
  MoveToEx(dc, cx, r.top + 3, nullptr);
  LineTo(dc, cx, r.bottom - 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void PropertiesWindow::StartFinding() {
  finding_ = true;
  beforeFinding_ = window_;
  found_ = 0;
  SetCapture(hwnd_);
  SetFocus(hwnd_);  // for Esc
  SetCursor(LoadCursorW(nullptr, IDC_CROSS));
  const RECT finder = FinderRect();
  InvalidateRect(hwnd_, &finder, TRUE);
}

void PropertiesWindow::TrackFinder() {
  POINT point;
  if (!GetCursorPos(&point)) return;
  const WindowHandle found = FromHwnd(DeepestWindowAt(point));
  if (found == found_) return;
  found_ = found;
  highlight_.Surround(ToHwnd(found));
  switches_.clear();
  window_ = found;
  Fill();
}

void PropertiesWindow::EndFinding(bool pick) {
  if (!finding_) return;
  finding_ = false;  // first: releasing the capture reports WM_CAPTURECHANGED
  if (GetCapture() == hwnd_) ReleaseCapture();
  highlight_.Hide();
  const RECT finder = FinderRect();
  InvalidateRect(hwnd_, &finder, TRUE);
  if (pick && found_ != 0) {
    if (onSelectWindow) onSelectWindow(found_);
    return;
  }
  // Cancelled: back to the window shown before.
  switches_.clear();
  window_ = beforeFinding_;
  Fill();
}

LRESULT PropertiesWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE: LayOut(); return 0;
    case WM_DPICHANGED: {
      const int before = dpi_;
      dpi_ = HIWORD(wParam);
      ApplyFont();
      // The columns keep the widths the user gave them, in the new pixels.
      for (int column = 0; column < 3; ++column) {
        const auto width = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MulDiv(width, dpi_, before));
      }
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut();
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      PaintFinder(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const RECT finder = FinderRect();
      if (PtInRect(&finder, point)) StartFinding();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (finding_) TrackFinder();
      return 0;
    case WM_LBUTTONUP:
      if (finding_) {
        TrackFinder();
        EndFinding(true);
      }
      return 0;
    case WM_KEYDOWN:
      if (finding_ && wParam == VK_ESCAPE) EndFinding(false);
      return 0;
    case WM_CAPTURECHANGED:
      if (finding_ && reinterpret_cast<HWND>(lParam) != hwnd_) EndFinding(false);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCopyAllId && HIWORD(wParam) == BN_CLICKED) CopyToClipboard(hwnd_, RowsAsText(rows_));
      if (LOWORD(wParam) == IDOK && lParam == 0) {  // Enter, from the dialog manager
        const HWND focus = GetFocus();
        if (focus == list_) {
          OpenLink(static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
        } else if (focus == copyAll_) {
          CopyToClipboard(hwnd_, RowsAsText(rows_));
        }
      }
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) {  // Esc, from the dialog manager
        if (finding_) {
          EndFinding(false);
        } else {
          SendMessageW(hwnd_, WM_CLOSE, 0, 0);
        }
      }
      return 0;
    case WM_ACTIVATE:
      // Like a dialog: the keys have a control to go to.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(hwnd_, focus)) SetFocus(list_);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->hwndFrom == list_) return OnListNotify(*header);
      return 0;
    }
    case kSwitchMessage: {
      const auto index = static_cast<std::size_t>(wParam);
      if (index < rows_.size() && rows_[index].bit != nullptr) {
        const PropertyRow row = rows_[index];
        SwitchBit(*row.bit, row.kind, lParam != 0);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kRecheckTimer) {
        KillTimer(hwnd_, kRecheckTimer);
        Refresh();
        if (onSwitched) onSwitched(window_);  // an asynchronous change shows only now
      }
      return 0;
    case WM_CLOSE:
      // One instance for the whole run: closing hides it, where it was is kept.
      EndFinding(false);
      if (GetWindowRect(hwnd_, &lastPlace_)) hasPlace_ = true;
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace orvane
