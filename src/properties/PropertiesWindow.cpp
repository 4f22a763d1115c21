#include "properties/PropertiesWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ui/Shortcuts.h"
#include "commands/StyleSwitch.h"
#include "facts/Win32WindowFacts.h"
#include "ui/SaveAndCopy.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// Posted to itself: a check box the user clicked, switched once the list's notification
// has returned (the list is filled again by it). wParam: row; lParam: 1 on, 0 off.
constexpr UINT kSwitchMessage = WM_APP + 1;
// Posted by the text reader when the shown window's text has been read. It carries nothing.
constexpr UINT kTextReadMessage = WM_APP + 2;
// A state change made by an asynchronous call (ShowWindowAsync) shows a little later.
constexpr UINT_PTR kRecheckTimer = 1;
constexpr UINT kRecheckMs = 400;
// The shown window is looked at this often (its caption, styles, place and visibility,
// read without a message to its program), and read again when it changed.
constexpr UINT_PTR kFollowTimer = 2;
constexpr UINT kFollowMs = 1000;

// At 96 pixels per inch.
constexpr int kWidth = 520, kHeight = 600;
constexpr int kStrip = 44;   // the finder's strip above the list
constexpr int kFinder = 32;  // the crosshair's square
constexpr int kMargin = 6;
constexpr int kButtonWidth = 80, kButtonHeight = 24;
constexpr ListColumn kColumns[] = {{L"Property", 170}, {L"Value", 230}, {L"Note", 200}};
constexpr COLORREF kLinkColour = RGB(0, 102, 204);  // Windows' link blue (Wine's COLOR_HOTLIGHT is a pale grey)

ListRow ListRowOf(const PropertyRow& row) {
  return {{row.name, row.value, row.note}, row.bit == nullptr ? RowCheck::None : row.on ? RowCheck::On : RowCheck::Off};
}

}  // namespace

PropertiesWindow::~PropertiesWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void PropertiesWindow::OnDestroyed() {
  list_.Attach(nullptr);
  copyAll_ = refresh_ = hint_ = nullptr;
  finding_ = false;
}

void PropertiesWindow::Create(HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterToolClass(kPropertiesClass)) throw std::runtime_error("cannot register the Properties window class");

  frame_.layOut = [this] { LayOut(); };
  frame_.dpiChanged = [this](int before, int after) { list_.ScaleColumns(before, after); };
  frame_.focusTarget = [this] { return list_.Handle(); };
  frame_.closing = [this] { EndFinding(false); };
  RECT ownerRect{};
  if (owner != nullptr) GetWindowRect(owner, &ownerRect);
  // Beside the main window the first time.
  const RECT place = frame_.PlaceFor(owner, kWidth, kHeight, {ownerRect.right, ownerRect.top});
  // A control parent whose keys the message loop hands to the dialog manager: Tab moves
  // between "Copy all" and the list, Esc closes the window (or cancels the finder).
  CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, kPropertiesClass, kPropertiesTitle,
                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top, place.right - place.left,
                  place.bottom - place.top, owner, nullptr, instance, this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the Properties window");
  frame_.Attach(hwnd_);

  hint_ = CreateWindowExW(0, L"STATIC", kFinderHint, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 0, 0, hwnd_,
                          nullptr, instance, nullptr);
  // In tab order, as they stand from left to right.
  refresh_ = CreateWindowExW(0, L"BUTTON", kRefreshText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                             0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRefreshId)), instance, nullptr);
  copyAll_ = CreateWindowExW(0, L"BUTTON", kCopyAllText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                             hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCopyAllId)), instance, nullptr);
  list_.Attach(CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0, 0, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPropertiesListId)), instance, nullptr));
  SetTimer(hwnd_, kFollowTimer, kFollowMs, nullptr);
  if (list_.Handle() == nullptr || copyAll_ == nullptr) throw std::runtime_error("cannot create the Properties list");
  frame_.ApplyFont();
  list_.SetUp(kColumns, frame_.Dpi());
  list_.ShowCutOffCells();
  BindList();
  frame_.OnNotify(list_.Handle(), [this](const NMHDR& header) { return list_.OnNotify(header); });
  frame_.OnCommand(kCopyAllId, BN_CLICKED, [this] { CopyToClipboard(hwnd_, RowsAsText(Rows())); });
  frame_.OnCommand(kRefreshId, BN_CLICKED, [this] { Refresh(); });
  frame_.OnCommand(kShortcutReadAgain, 1, [this] { Refresh(); });  // F5, from the message loop
  frame_.onEnter = [this] {
    const HWND focus = GetFocus();
    if (focus == list_.Handle()) {
      OpenLink(list_.FocusedRow());
    } else if (focus == copyAll_) {
      CopyToClipboard(hwnd_, RowsAsText(Rows()));
    } else if (focus == refresh_) {
      Refresh();
    }
  };
  // Esc cancels the finder first.
  frame_.onEsc = [this] {
    if (!finding_) return false;
    EndFinding(false);
    return true;
  };
  LayOut();
}

void PropertiesWindow::BindList() {
  // A check box the user clicked is switched once the list's notification has returned
  // (the list is filled again by it).
  list_.onCheck = [this](int row, bool on) {
    PostMessageW(hwnd_, kSwitchMessage, static_cast<WPARAM>(row), on ? 1 : 0);
  };
  // A double click or Enter on a row that names a window selects that window.
  list_.onActivate = [this](int row) { OpenLink(row); };
  list_.onKeyDown = [this](UINT key) {
    if (key == 'C' && (GetKeyState(VK_CONTROL) & 0x8000)) CopySelected();
  };
  // Rows that name a window are drawn as links.
  list_.onDrawRow = [this](ListRowDraw& row) {
    if (!row.selected && sheet_.LinkAt(row.row) != 0) row.text = kLinkColour;
  };
}

RECT PropertiesWindow::FinderRect() const {
  const int margin = frame_.Scale(kMargin);
  return {margin, margin, margin + frame_.Scale(kFinder), margin + frame_.Scale(kFinder)};
}

void PropertiesWindow::LayOut() {
  if (list_.Handle() == nullptr) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int margin = frame_.Scale(kMargin), strip = frame_.Scale(kStrip);
  const RECT finder = FinderRect();
  const int buttonWidth = frame_.Scale(kButtonWidth), buttonHeight = frame_.Scale(kButtonHeight);
  MoveWindow(hint_, finder.right + margin, finder.top + frame_.Scale(9),
             std::max(0, static_cast<int>(client.right - finder.right) - 4 * margin - 2 * buttonWidth), frame_.Scale(16),
             TRUE);
  MoveWindow(refresh_, client.right - 2 * (margin + buttonWidth), (strip - buttonHeight) / 2, buttonWidth,
             buttonHeight, TRUE);
  MoveWindow(copyAll_, client.right - margin - buttonWidth, (strip - buttonHeight) / 2, buttonWidth, buttonHeight,
             TRUE);
  MoveWindow(list_.Handle(), 0, strip, client.right, std::max(0, static_cast<int>(client.bottom) - strip), TRUE);
}

void PropertiesWindow::Open(HWND owner, WindowHandle window, bool activate) {
  if (hwnd_ == nullptr) Create(owner);
  sheet_.Show(window);
  Fill();
  ShowInsideWorkArea(hwnd_, activate);
}

void PropertiesWindow::Follow(WindowHandle window) {
  if (!IsOpen() || finding_ || window == 0 || window == sheet_.Window()) return;
  sheet_.Show(window);
  Fill();
}

void PropertiesWindow::Refresh() {
  if (IsOpen()) Fill();
}

bool PropertiesWindow::Concerns(const DesktopEvent& event) const {
  const WindowHandle shown = sheet_.Window();
  if (!IsOpen() || shown == 0) return false;
  if (event.window == shown || event.parent == shown) return true;
  const HWND window = ToHwnd(shown);
  return event.window == FromHwnd(GetAncestor(window, GA_PARENT)) || event.window == FromHwnd(GetWindow(window, GW_OWNER));
}

std::wstring PropertiesWindow::LookAtShown() const {
  const HWND window = ToHwnd(sheet_.Window());
  if (window == nullptr || !IsWindow(window)) return L"gone";
  // Not GetWindowTextW: for a window of this process it sends WM_GETTEXT.
  wchar_t caption[512] = L"";
  InternalGetWindowText(window, caption, 512);
  RECT r{};
  GetWindowRect(window, &r);
  return std::wstring(caption) + L"|" + std::to_wstring(GetWindowLongPtrW(window, GWL_STYLE)) + L"|" +
         std::to_wstring(GetWindowLongPtrW(window, GWL_EXSTYLE)) + L"|" + std::to_wstring(r.left) + L"," +
         std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom);
}

void PropertiesWindow::Fill(bool readText) {
  if (list_.Handle() == nullptr) return;
  sheet_.Read();
  lastLook_ = LookAtShown();
  // The text may wait for the window's program: on a worker, shown when it comes.
  if (readText && sheet_.Window() != 0) text_.Start(ToHwnd(sheet_.Window()), hwnd_, kTextReadMessage);
  std::vector<ListRow> rows;
  rows.reserve(sheet_.Rows().size());
  for (const PropertyRow& row : sheet_.Rows())
    rows.push_back(ListRowOf(row));
  list_.SetRows(rows);
  SetWindowTextW(hwnd_, sheet_.Title(kPropertiesTitle).c_str());
}

void PropertiesWindow::SwitchBit(const StyleBit& bit, StyleKind kind, bool on) {
  if (sheet_.Window() == 0) return;
  const bool called = sheet_.SwitchBit(bit, kind, on);
  Refresh();  // the check box shows the bit the window has
  if (!called) return;
  if (hwnd_ != nullptr) SetTimer(hwnd_, kRecheckTimer, kRecheckMs, nullptr);
  if (onSwitched) onSwitched(sheet_.Window());
}

void PropertiesWindow::OpenLink(int index) {
  const WindowHandle link = sheet_.LinkAt(index);
  if (link != 0 && onSelectWindow) onSelectWindow(link);
}

void PropertiesWindow::CopySelected() {
  // One row: its value alone, ready to paste; several: one value a line.
  const std::vector<int> selected = list_.SelectedRows();
  if (!selected.empty()) CopyToClipboard(hwnd_, sheet_.ValuesOf(selected));
}

void PropertiesWindow::PaintFinder(HDC dc) {
  const RECT r = FinderRect();
  DrawEdge(dc, const_cast<RECT*>(&r), EDGE_SUNKEN, BF_RECT);
  if (finding_) return;  // the crosshair is on the pointer meanwhile
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, radius = (r.right - r.left) / 3;
  const UniquePen pen(CreatePen(PS_SOLID, std::max(1, frame_.Scale(1)), RGB(0, 0, 0)));
  const SelectedObject withPen(dc, pen.Get());
  const SelectedObject withBrush(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
  MoveToEx(dc, r.left + 3, cy, nullptr);
  LineTo(dc, r.right - 3, cy);
  MoveToEx(dc, cx, r.top + 3, nullptr);
  LineTo(dc, cx, r.bottom - 3);
}

void PropertiesWindow::StartFinding() {
  finding_ = true;
  sheet_.StartFinding();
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
  if (!sheet_.FinderOver(found)) return;
  highlight_.Surround(ToHwnd(found));
  Fill();
  // Which window it is (handle, class, caption, rectangle) heads the list: keep that in
  // view, not the style bits a user may have scrolled to.
  list_.ScrollToTop();
}

void PropertiesWindow::EndFinding(bool pick) {
  if (!finding_) return;
  finding_ = false;  // first: releasing the capture reports WM_CAPTURECHANGED
  if (GetCapture() == hwnd_) ReleaseCapture();
  highlight_.Hide();
  const RECT finder = FinderRect();
  InvalidateRect(hwnd_, &finder, TRUE);
  if (const WindowHandle picked = sheet_.EndFinding(pick)) {
    if (onSelectWindow) onSelectWindow(picked);
    return;
  }
  // Cancelled: back to the window shown before.
  Fill();
}

LRESULT PropertiesWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LRESULT framed = 0; frame_.Handle(msg, wParam, lParam, framed)) return framed;
  switch (msg) {
    case WM_PAINT: {
      const PaintScope paint(hwnd_);
      PaintFinder(paint.Get());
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
    case kSwitchMessage: {
      const auto index = static_cast<std::size_t>(wParam);
      if (index < Rows().size() && Rows()[index].bit != nullptr) {
        const PropertyRow row = Rows()[index];
        SwitchBit(*row.bit, row.kind, lParam != 0);
      }
      return 0;
    }
    case kTextReadMessage:
      if (std::optional<ControlTextWorker::Result> read = text_.Take()) {
        if (sheet_.TextRead(read->window, std::move(read->text))) Fill(false);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kFollowTimer) {
        if (IsOpen() && !finding_ && sheet_.Window() != 0 && LookAtShown() != lastLook_) Refresh();
        return 0;
      }
      if (wParam == kRecheckTimer) {
        KillTimer(hwnd_, kRecheckTimer);
        Refresh();
        if (onSwitched) onSwitched(sheet_.Window());  // an asynchronous change shows only now
      }
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace orvane
