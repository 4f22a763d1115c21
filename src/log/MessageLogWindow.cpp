#include "log/MessageLogWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "ui/SaveAndCopy.h"
#include "ui/ToolFrame.h"
#include "commands/MessageTable.h"
#include "common/AppError.h"
#include "model/DesktopDocument.h"
#include "model/WindowLabel.h"
#include "winsys/FileWriting.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// The ring holds 16,384 messages: read every 50 ms it has room for 300,000 a second.
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 50;
constexpr unsigned kStateEveryTicks = 10;  // the program's state every half second
// The list and the status line follow at most this often: under Wine each update of a list
// that follows its end repaints every row in view, which costs more than reading the ring.
constexpr unsigned kShowEveryTicks = 5;
// A filter being typed applies once the typing pauses.
constexpr UINT_PTR kFilterTimer = 2;
constexpr UINT kFilterMs = 300;

// At 96 pixels per inch.
constexpr int kWidth = 900, kHeight = 520;
constexpr int kMargin = 6, kRowHeight = 24, kGap = 6;
constexpr int kButtonWidth = 72, kCheckWidth = 74, kOwnCheckWidth = 104, kLabelWidth = 42;
constexpr int kScopeWidth = 230, kFilterWidth = 200;
constexpr ListColumn kColumns[] = {{L"Time (ms)", 80}, {L"Window", 190}, {L"Kind", 64},   {L"Message", 190},
                                   {L"wParam", 90},    {L"lParam", 90},  {L"Result", 70}, {L"Details", 320}};
constexpr const wchar_t* kScopeTexts[] = {L"This window", L"This window and its children", L"Its whole thread"};

std::wstring Hex(std::uint64_t value) {
  wchar_t text[24];
  std::swprintf(text, 24, L"0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// The message names, for the filters' completion.
const std::vector<std::wstring_view>& MessageNames() {
  static const std::vector<std::wstring_view> names = [] {
    std::vector<std::wstring_view> all;
    for (std::wstring_view item : kMessageItems)
      all.push_back(item.substr(0, item.find(L'=')));
    return all;
  }();
  return names;
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

MessageLogWindow::~MessageLogWindow() {
  std::vector<LoggedMessage> rest;
  reader_.Stop(rest);
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void MessageLogWindow::OnDestroyed() {
  std::vector<LoggedMessage> rest;
  reader_.Stop(rest);  // the hooks go with the window
  list_.Attach(nullptr);
  include_.Attach(nullptr);
  exclude_.Attach(nullptr);
}

void MessageLogWindow::Create(HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterToolClass(kMessageLogClass)) throw std::runtime_error("cannot register the message log window class");

  frame_.layOut = [this] { LayOut(); };
  frame_.dpiChanged = [this](int before, int after) { list_.ScaleColumns(before, after); };
  frame_.focusTarget = [this] { return list_.Handle(); };
  frame_.closing = [this] { Stop(); };  // the hooks go; the lines and the place stay for the run
  RECT ownerRect{};
  if (owner != nullptr) GetWindowRect(owner, &ownerRect);
  // Over the main window, a little down and right, the first time.
  const RECT place = frame_.PlaceFor(owner, kWidth, kHeight, {ownerRect.left, ownerRect.top}, {40, 40});
  CreateWindowExW(WS_EX_CONTROLPARENT, kMessageLogClass, kMessageLogTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                  place.left, place.top, place.right - place.left, place.bottom - place.top, owner, nullptr, instance,
                  this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the message log window");
  frame_.Attach(hwnd_);

  auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0) {
    HWND control = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (control == nullptr) throw std::runtime_error("cannot create the message log's controls");
    return control;
  };
  make(L"STATIC", L"Sc&ope:", SS_LEFTNOWORDWRAP, -1);
  HWND scope = make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kLogScopeId);
  for (const wchar_t* text : kScopeTexts)
    SendMessageW(scope, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(scope, CB_SETCURSEL, static_cast<WPARAM>(scope_), 0);
  make(L"BUTTON", L"&Pause", WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, kLogPauseId);
  make(L"BUTTON", L"C&lear", WS_TABSTOP | BS_PUSHBUTTON, kLogClearId);
  make(L"BUTTON", L"&Copy", WS_TABSTOP | BS_PUSHBUTTON, kLogCopyId);
  make(L"BUTTON", L"&Save...", WS_TABSTOP | BS_PUSHBUTTON, kLogSaveId);
  make(L"STATIC", L"S&how:", SS_LEFTNOWORDWRAP, -1);
  include_.Attach(make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, kLogIncludeId));
  make(L"STATIC", L"H&ide:", SS_LEFTNOWORDWRAP, -1);
  exclude_.Attach(make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, kLogExcludeId));
  include_.SetItems(MessageNames());
  exclude_.SetItems(MessageNames());
  include_.SetText(L"");
  exclude_.SetText(L"");
  for (int id : {kLogSentId, kLogPostedId, kLogReturnedId}) {
    const wchar_t* text = id == kLogSentId ? L"Sent" : id == kLogPostedId ? L"Posted" : L"Returned";
    SendMessageW(make(L"BUTTON", text, WS_TABSTOP | BS_AUTOCHECKBOX, id), BM_SETCHECK, BST_CHECKED, 0);
  }
  // What Orvane's own reads of the window caused (its Properties, its find bar, its checks
  // that a program answers) is not the program's doing: left out unless asked for.
  make(L"BUTTON", L"O&rvane's own", WS_TABSTOP | BS_AUTOCHECKBOX, kLogOrvanesId);
  list_.Attach(make(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, kLogListId,
                    WS_EX_CLIENTEDGE));
  make(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, kLogStatusId);
  list_.SetUp(kColumns, frame_.Dpi());
  frame_.OnNotify(list_.Handle(), [this](const NMHDR& header) { return list_.OnNotify(header); });
  frame_.OnCommand(kLogScopeId, CBN_SELCHANGE, [this] {
    const auto chosen = static_cast<int>(SendMessageW(Control(kLogScopeId), CB_GETCURSEL, 0, 0));
    if (chosen >= 0 && chosen <= 2) SetScope(static_cast<msglog::Scope>(chosen));
  });
  frame_.OnCommand(kLogPauseId, BN_CLICKED, [this] { SetPaused(Checked(Control(kLogPauseId))); });
  frame_.OnCommand(kLogClearId, BN_CLICKED, [this] { Clear(); });
  frame_.OnCommand(kLogCopyId, BN_CLICKED, [this] { CopyLines(); });
  frame_.OnCommand(kLogSaveId, BN_CLICKED, [this] { Save(); });
  // A filter being typed applies once the typing pauses, or at Enter.
  for (int id : {kLogIncludeId, kLogExcludeId}) {
    for (WORD code : {WORD{CBN_EDITCHANGE}, WORD{CBN_SELCHANGE}})
      frame_.OnCommand(id, code, [this] { SetTimer(hwnd_, kFilterTimer, kFilterMs, nullptr); });
  }
  for (int id : {kLogSentId, kLogPostedId, kLogReturnedId, kLogOrvanesId})
    frame_.OnCommand(id, BN_CLICKED, [this] { FilterFromControls(); });
  frame_.onEnter = [this] {
    KillTimer(hwnd_, kFilterTimer);
    FilterFromControls();
  };
  list_.onCellText = [this](int row, int column) { return Cell(row, column); };
  list_.onKeyDown = [this](UINT key) {
    if (!(GetKeyState(VK_CONTROL) & 0x8000)) return;
    if (key == 'C') CopyLines();
    if (key == 'A') list_.SelectAll();
  };
  frame_.ApplyFont();
  LayOut();
}

void MessageLogWindow::LayOut() {
  if (list_.Handle() == nullptr) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int margin = frame_.Scale(kMargin), row = frame_.Scale(kRowHeight), gap = frame_.Scale(kGap);
  const int labelTop = frame_.Scale(4), dropHeight = frame_.Scale(240);
  // Children in creation order: each row is laid out left to right.
  std::vector<HWND> children;
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  HDWP layout = BeginDeferWindowPos(static_cast<int>(children.size()));
  int x = margin, y = margin;
  auto place = [&](HWND child, int width, int height, int dy = 0) {
    if (layout != nullptr) {
      layout = DeferWindowPos(layout, child, nullptr, x, y + dy, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    x += width + gap;
  };
  for (HWND child : children) {
    const int id = GetDlgCtrlID(child);
    switch (id) {
      case -1:
      case 0xFFFF: place(child, frame_.Scale(kLabelWidth), row - labelTop, labelTop); break;
      case kLogScopeId: place(child, frame_.Scale(kScopeWidth), dropHeight); break;
      case kLogPauseId:
      case kLogClearId:
      case kLogCopyId:
      case kLogSaveId: place(child, frame_.Scale(kButtonWidth), row); break;
      case kLogIncludeId:
      case kLogExcludeId: place(child, frame_.Scale(kFilterWidth), dropHeight); break;
      case kLogSentId:
      case kLogPostedId:
      case kLogReturnedId: place(child, frame_.Scale(kCheckWidth), row); break;
      case kLogOrvanesId: place(child, frame_.Scale(kOwnCheckWidth), row); break;
      default: break;
    }
    if (id == kLogSaveId) {  // the second row
      x = margin;
      y += row + gap;
    }
  }
  const int listTop = y + row + gap, statusHeight = frame_.Scale(20);
  const int listHeight = std::max(0, static_cast<int>(client.bottom) - listTop - statusHeight - gap);
  if (layout != nullptr) {
    layout = DeferWindowPos(layout, list_.Handle(), nullptr, 0, listTop, client.right, listHeight,
                            SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (layout != nullptr) {
    layout = DeferWindowPos(layout, Control(kLogStatusId), nullptr, margin, listTop + listHeight + gap / 2,
                            std::max(0, static_cast<int>(client.right) - 2 * margin), statusHeight,
                            SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (layout != nullptr) EndDeferWindowPos(layout);
}

void MessageLogWindow::Open(HWND owner, WindowHandle window) {
  if (hwnd_ == nullptr) Create(owner);
  if (window != 0 && (window != window_ || !reader_.Logging())) {
    if (window != window_) {
      std::vector<LoggedMessage> rest;  // of another window: not these lines
      reader_.Stop(rest);
      reader_ = LogReader();
      lines_.Clear();
      droppedBase_ = notKept_ = 0;
    }
    window_ = window;
    const HWND hwnd = ToHwnd(window);
    wchar_t caption[256] = L"", className[256] = L"";
    InternalGetWindowText(hwnd, caption, 256);  // sends nothing: the program may be hung
    GetClassNameW(hwnd, className, 256);
    windowLabel_ = WindowLabel(caption, className, window);
    SetWindowTextW(hwnd_, (std::wstring(kMessageLogTitle) + L" - " + windowLabel_).c_str());
    Start();
  }
  ShowInsideWorkArea(hwnd_);
  ShowCount();
}

void MessageLogWindow::Start() {
  refusal_.clear();
  try {
    reader_.Start(window_, scope_);
    state_ = LogState::Waiting;
    SetTimer(hwnd_, kPollTimer, kPollMs, nullptr);
  } catch (const AppError& e) {
    refusal_ = e.Message();
  }
  UpdateStatus();
}

void MessageLogWindow::Stop() {
  if (!reader_.Logging()) return;
  batch_.clear();
  reader_.Stop(batch_);
  Keep();
  if (hwnd_ != nullptr) KillTimer(hwnd_, kPollTimer);
  ShowCount();
}

void MessageLogWindow::SetScope(msglog::Scope scope) {
  if (hwnd_ != nullptr) SendMessageW(Control(kLogScopeId), CB_SETCURSEL, static_cast<WPARAM>(scope), 0);
  if (scope == scope_ && reader_.Logging()) return;
  scope_ = scope;
  if (window_ != 0) {
    Poll();
    Start();
  }
}

void MessageLogWindow::SetPaused(bool paused) {
  paused_ = paused;
  if (hwnd_ != nullptr) SendMessageW(Control(kLogPauseId), BM_SETCHECK, paused ? BST_CHECKED : BST_UNCHECKED, 0);
  UpdateStatus();
}

void MessageLogWindow::SetFilter(const LogFilter& filter) {
  lines_.SetFilter(filter);
  if (hwnd_ != nullptr) {
    include_.SetText(filter.include);
    exclude_.SetText(filter.exclude);
    SendMessageW(Control(kLogSentId), BM_SETCHECK, filter.sent ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(Control(kLogPostedId), BM_SETCHECK, filter.posted ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(Control(kLogReturnedId), BM_SETCHECK, filter.returned ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(Control(kLogOrvanesId), BM_SETCHECK, filter.orvanes ? BST_CHECKED : BST_UNCHECKED, 0);
    refill_ = true;
  }
  ShowCount();
}

void MessageLogWindow::FilterFromControls() {
  LogFilter filter;
  filter.include = include_.Text();
  filter.exclude = exclude_.Text();
  filter.sent = Checked(Control(kLogSentId));
  filter.posted = Checked(Control(kLogPostedId));
  filter.returned = Checked(Control(kLogReturnedId));
  filter.orvanes = Checked(Control(kLogOrvanesId));
  lines_.SetFilter(filter);
  refill_ = true;
  ShowCount();
}

void MessageLogWindow::Clear() {
  lines_.Clear();
  notKept_ = 0;
  droppedBase_ = reader_.Dropped();  // counted from here on
  refill_ = true;
  ShowCount();
}

void MessageLogWindow::Keep() {
  if (paused_) {
    notKept_ += batch_.size();
  } else if (!batch_.empty()) {
    lines_.Add(batch_);
  }
  batch_.clear();
}

void MessageLogWindow::Poll() {
  if (!reader_.Logging()) return;
  batch_.clear();
  reader_.Take(batch_);
  Keep();
  ++ticks_;
  if (ticks_ % kStateEveryTicks == 0) CheckState();
  if (ticks_ % kShowEveryTicks == 0 || !reader_.Logging()) ShowCount();
}

void MessageLogWindow::CheckState() {
  if (!reader_.Logging()) return;
  batch_.clear();
  const LogReader::Look look = reader_.LookAtProgram(batch_);
  Keep();
  if (look.changed) {
    state_ = look.state;
    UpdateStatus();
  }
  if (!reader_.Logging() && hwnd_ != nullptr) KillTimer(hwnd_, kPollTimer);
}

void MessageLogWindow::ShowCount() {
  if (list_.Handle() == nullptr) return;
  const auto count = static_cast<int>(lines_.ShownCount());
  if (refill_) {
    list_.Update(0, 0);  // a new list: its place starts at the end
    list_.Update(count, 0);
    refill_ = false;
  } else if (count != list_.Count() || lines_.ShownLetGo() != shownLetGo_) {
    list_.Update(count, static_cast<int>(lines_.ShownLetGo() - shownLetGo_));
  }
  shownLetGo_ = lines_.ShownLetGo();
  UpdateStatus();
}

void MessageLogWindow::UpdateStatus() {
  std::wstring status;
  if (!refusal_.empty()) {
    status = refusal_;
  } else if (reader_.Logging()) {
    status = StateText(state_);
  } else if (window_ != 0) {
    status = state_ == LogState::Ended || state_ == LogState::WindowGone ? StateText(state_) : L"Stopped";
  }
  const std::uint64_t dropped = reader_.Dropped() - droppedBase_;
  status += L" \u00b7 " + std::to_wstring(lines_.ShownCount()) + L" of " + std::to_wstring(lines_.Count()) + L" lines";
  if (lines_.LetGo() != 0) status += L" (" + std::to_wstring(lines_.LetGo()) + L" older let go)";
  status += L" \u00b7 " + std::to_wstring(dropped) + L" dropped";
  if (reader_.DroppedUntrusted()) status += L" (another program changed the count: it may be short)";
  if (paused_) status += L" \u00b7 Paused: " + std::to_wstring(notKept_) + L" not kept";
  if (status == status_) return;
  status_ = status;
  if (hwnd_ != nullptr) SetWindowTextW(Control(kLogStatusId), status_.c_str());
}

std::wstring MessageLogWindow::Cell(int row, int column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= lines_.ShownCount()) return {};
  const LoggedMessage& m = lines_.Shown(static_cast<std::size_t>(row));
  switch (column) {
    case 0: {
      wchar_t time[32];
      std::swprintf(time, 32, L"%.3f", m.timeMs);
      return time;
    }
    case 1: return m.windowLabel.empty() ? HandleText(m.window) : m.windowLabel;
    case 2: return KindText(m);
    case 3: {
      const std::wstring name = MessageName(m);
      return name.empty() ? Hex(m.message) : name + L" (" + Hex(m.message) + L")";
    }
    case 4: return Hex(m.wParam);
    case 5: return Hex(m.lParam);
    case 6: return ResultText(m);
    case 7: return DecodedParameters(m);
    default: return {};
  }
}

std::wstring MessageLogWindow::LinesText(const std::vector<int>& rows) const {
  std::wstring text;
  for (int row : rows) {
    if (row < 0 || static_cast<std::size_t>(row) >= lines_.ShownCount()) continue;
    text += TextLine(lines_.Shown(static_cast<std::size_t>(row))) + L"\r\n";
  }
  return text;
}

void MessageLogWindow::CopyLines() {
  // The selected lines; all shown lines when none is selected. The list first catches up,
  // so that its rows are the lines they show.
  ShowCount();
  std::vector<int> rows = list_.SelectedRows();
  if (rows.empty()) {
    rows.resize(lines_.ShownCount());
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i] = static_cast<int>(i);
  }
  if (!CopyToClipboard(hwnd_, LinesText(rows))) throw AppError(L"The clipboard is in use by another program.");
}

void MessageLogWindow::Save() {
  const auto path = AskSavePath(hwnd_, {.fileName = L"messages.txt",
                                        .filter = L"Text (*.txt)\0*.txt\0JSON lines (*.jsonl)\0*.jsonl\0",
                                        .extension = L"txt",
                                        .title = L"Save the message log"});
  if (!path) return;
  const std::wstring& file = path->path;
  const bool json = path->filterIndex == 2 || file.ends_with(L".jsonl") || file.ends_with(L".json");
  std::string bytes;
  for (std::size_t i = 0; i < lines_.ShownCount(); ++i) {
    bytes += json ? JsonLine(lines_.Shown(i)) : ToUtf8(TextLine(lines_.Shown(i)));
    bytes += json ? "\n" : "\r\n";
  }
  if (WriteWholeFile(file, bytes) != ERROR_SUCCESS) throw AppError(L"Cannot write " + file);
}

LRESULT MessageLogWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LRESULT framed = 0; frame_.Handle(msg, wParam, lParam, framed)) return framed;
  switch (msg) {
    case WM_TIMER:
      if (wParam == kPollTimer) Poll();
      if (wParam == kFilterTimer) {
        KillTimer(hwnd_, kFilterTimer);
        FilterFromControls();
      }
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace orvane
