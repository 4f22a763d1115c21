#include "journal/DesktopJournalWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/SaveAndCopy.h"
#include "ui/ToolFrame.h"
#include "common/AppError.h"
#include "model/WindowLabel.h"
#include "journal/DesktopJournalRecorder.h"
#include "winsys/FileWriting.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// The list catches up this often while events come: a burst costs a few updates.
constexpr UINT_PTR kCatchUpTimer = 1;
constexpr UINT kCatchUpMs = 100;

// At 96 pixels per inch.
constexpr int kWidth = 980, kHeight = 420;
constexpr int kMargin = 6;
constexpr int kRowHeight = 24;
constexpr int kLabelWidth = 34, kButtonWidth = 70, kStatusHeight = 18, kOwnBoxWidth = 104;
constexpr ListColumn kColumns[] = {{L"Time", 90},     {L"Event", 100},  {L"Handle", 80}, {L"Class", 150},
                                   {L"Caption", 200}, {L"Parent", 180}, {L"PID", 60},    {L"Process", 120}};

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

std::wstring JournalCellText(const JournalEntry& entry, int column) {
  switch (column) {
    case kTimeColumn: return TimeOfDayText(entry.timeMs);
    case kEventColumn: return std::wstring(EventName(entry.event)) + std::wstring(FoundMark(entry));
    case kHandleColumn: return HandleText(entry.window);
    case kClassColumn: return entry.className;
    case kCaptionColumn: return entry.caption;
    case kParentColumn: return entry.parentLabel;
    case kPidColumn: return entry.pid == 0 ? std::wstring() : std::to_wstring(entry.pid);
    case kExeColumn: return std::wstring(FileNameOf(entry.exe));
    default: return {};
  }
}

DesktopJournalWindow::~DesktopJournalWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void DesktopJournalWindow::OnDestroyed() {
  list_.Attach(nullptr);
  filterLabel_ = filter_ = own_ = clear_ = save_ = status_ = nullptr;
}

void DesktopJournalWindow::OnDesktopEvent(const DesktopEvent& event) {
  // The journal's own windows are left out: its status line changes with every entry, and
  // listing that change would make another entry, for ever.
  const HWND window = ToHwnd(event.window);
  if (hwnd_ != nullptr && (window == hwnd_ || IsChild(hwnd_, window))) return;
  // The reading comes first: the window may live only a moment.
  if (RecordEvent(journal_, event) == nullptr || hwnd_ == nullptr || pending_) return;
  pending_ = true;
  SetTimer(hwnd_, kCatchUpTimer, kCatchUpMs, nullptr);
}

void DesktopJournalWindow::OnConnectionChanged(bool connected) {
  if (!connected) {
    if (!lostAtMs_) lostAtMs_ = LocalTimeOfDayMs();
    notice_ = L"The hook application went at " + TimeOfDayText(*lostAtMs_) + L"; starting it again.";
    SetStatus(notice_);
    return;
  }
  if (!lostAtMs_) return;  // the first registration: nothing was missed
  const std::uint32_t lost = *std::exchange(lostAtMs_, std::nullopt);
  const std::size_t found = journal_.Reconcile(ReadDesktopSightings(hwnd_), LocalTimeOfDayMs()).size();
  notice_ = L"No events came from " + TimeOfDayText(lost) + L" to " + TimeOfDayText(LocalTimeOfDayMs()) + L": " +
            std::to_wstring(found) + (found == 1 ? L" change" : L" changes") + L" found on reconnect.";
  ShowEntries();
}

void DesktopJournalWindow::Create(HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterToolClass(kJournalClass)) throw std::runtime_error("cannot register the journal window class");

  frame_.layOut = [this] { LayOut(); };
  frame_.dpiChanged = [this](int before, int after) { list_.ScaleColumns(before, after); };
  frame_.focusTarget = [this] { return list_.Handle(); };
  // Nothing to do on closing: hidden, it goes on recording.
  RECT ownerRect{};
  if (owner != nullptr) GetWindowRect(owner, &ownerRect);
  // Below the main window the first time.
  const RECT place = frame_.PlaceFor(owner, kWidth, kHeight, {ownerRect.left, ownerRect.bottom});
  // A control parent whose keys the message loop hands to the dialog manager: Tab moves
  // between the controls, Esc closes the window.
  CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, kJournalClass, kJournalTitle,
                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top, place.right - place.left,
                  place.bottom - place.top, owner, nullptr, instance, this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the journal window");
  frame_.Attach(hwnd_);
  // What the desktop holds as recording starts, so that what goes unreported later (the
  // hook application killed) is still found.
  journal_.Know(ReadDesktopSightings(hwnd_));
  // Orvane's own windows (the find bar, its menus, the hook application) are not what the
  // desktop did: left out until the box asks for them.
  journal_.ShowOwn(false, GetCurrentProcessId());

  const auto child = [&](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  filterLabel_ = child(0, L"STATIC", L"Filter:", SS_LEFTNOWORDWRAP, -1);
  filter_ = child(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kJournalFilterId);
  own_ = child(0, L"BUTTON", kJournalOwnText, WS_TABSTOP | BS_AUTOCHECKBOX, kJournalOwnId);
  clear_ = child(0, L"BUTTON", L"Clear", WS_TABSTOP | BS_PUSHBUTTON, kJournalClearId);
  save_ = child(0, L"BUTTON", L"Save...", WS_TABSTOP | BS_PUSHBUTTON, kJournalSaveId);
  list_.Attach(child(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_TABSTOP | VirtualListView::kStyle, kJournalListId));
  status_ = child(0, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, kJournalStatusId);
  if (filter_ == nullptr || list_.Handle() == nullptr || status_ == nullptr) {
    throw std::runtime_error("cannot create the journal's controls");
  }
  SendMessageW(filter_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"words as in Find: class:=Edit exe:notepad event:destroyed"));
  frame_.ApplyFont();
  list_.SetUp(kColumns, frame_.Dpi());
  frame_.OnNotify(list_.Handle(), [this](const NMHDR& header) { return list_.OnNotify(header); });
  frame_.OnCommand(kJournalFilterId, EN_CHANGE, [this] { FilterChanged(); });
  frame_.OnCommand(kJournalOwnId, BN_CLICKED, [this] {
    journal_.ShowOwn(SendMessageW(own_, BM_GETCHECK, 0, 0) == BST_CHECKED, GetCurrentProcessId());
    list_.Update(0, 0);  // a new list: its place starts at the end
    ShowEntries();
  });
  frame_.OnCommand(kJournalClearId, BN_CLICKED, [this] {
    journal_.Clear();
    notice_.clear();
    list_.Update(0, 0);
    ShowEntries();
  });
  frame_.OnCommand(kJournalSaveId, BN_CLICKED, [this] { AskAndSave(); });
  frame_.onEnter = [this] {
    const HWND focus = GetFocus();
    if (focus == list_.Handle()) ActivateRow(list_.FocusedRow());
    if (focus == clear_ || focus == save_) SendMessageW(focus, BM_CLICK, 0, 0);
  };
  list_.onCellText = [this](int row, int column) {
    if (row < 0 || static_cast<std::size_t>(row) >= journal_.ViewSize()) return std::wstring();
    return JournalCellText(journal_.ViewAt(static_cast<std::size_t>(row)), column);
  };
  list_.onActivate = [this](int row) { ActivateRow(row); };
  LayOut();
}

void DesktopJournalWindow::LayOut() {
  if (list_.Handle() == nullptr) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int margin = frame_.Scale(kMargin), row = frame_.Scale(kRowHeight);
  const int label = frame_.Scale(kLabelWidth), button = frame_.Scale(kButtonWidth), status = frame_.Scale(kStatusHeight);
  const int width = static_cast<int>(client.right), height = static_cast<int>(client.bottom);
  const int own = frame_.Scale(kOwnBoxWidth);
  const int filterWidth = std::max(0, width - 5 * margin - label - own - 2 * button - margin);
  MoveWindow(filterLabel_, margin, margin + frame_.Scale(4), label, row - frame_.Scale(4), TRUE);
  MoveWindow(filter_, margin + label, margin, filterWidth, row, TRUE);
  MoveWindow(own_, width - 2 * button - 3 * margin - own, margin, own, row, TRUE);
  MoveWindow(clear_, width - 2 * button - 2 * margin, margin, button, row, TRUE);
  MoveWindow(save_, width - button - margin, margin, button, row, TRUE);
  const int listTop = row + 2 * margin;
  MoveWindow(list_.Handle(), 0, listTop, width, std::max(0, height - listTop - status - margin), TRUE);
  MoveWindow(status_, margin, height - status - margin / 2, std::max(0, width - 2 * margin), status, TRUE);
}

void DesktopJournalWindow::Open(HWND owner, WindowHandle /*window*/) {
  // The whole desktop, whatever row it was opened from.
  if (hwnd_ == nullptr) Create(owner);
  ShowEntries();
  if (ShowInsideWorkArea(hwnd_)) list_.ScrollToEnd();
}

void DesktopJournalWindow::ShowEntries() {
  pending_ = false;
  if (hwnd_ != nullptr) KillTimer(hwnd_, kCatchUpTimer);
  if (list_.Handle() == nullptr) return;
  list_.Update(static_cast<int>(journal_.ViewSize()), static_cast<int>(journal_.TakeViewDropped()));
  SetStatus(notice_);
}

void DesktopJournalWindow::SetStatus(const std::wstring& text) {
  std::wstring shown = JournalCountText(journal_);
  if (!queryError_.empty()) shown = L"The filter cannot be read: " + queryError_ + L". " + shown;
  if (!text.empty()) shown = text + L"  " + shown;
  SetWindowTextW(status_, shown.c_str());
}

void DesktopJournalWindow::FilterChanged() {
  const WindowQuery query = ParseQuery(TextOf(filter_), QueryFor::JournalEvents);
  queryError_ = query.error;
  journal_.SetFilter(query);
  notice_.clear();
  list_.Update(0, 0);  // a new list: its place starts at the end
  ShowEntries();
}

void DesktopJournalWindow::ActivateRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= journal_.ViewSize()) return;
  const JournalEntry& entry = journal_.ViewAt(static_cast<std::size_t>(row));
  const HWND window = ToHwnd(entry.window);
  DWORD pid = 0;
  // A handle now naming another process's window is not the one the entry saw.
  const bool alive =
      IsWindow(window) && GetWindowThreadProcessId(window, &pid) != 0 && (entry.pid == 0 || pid == entry.pid);
  const std::wstring label = WindowLabel(entry.caption, entry.className, entry.window);
  if (!alive) {
    notice_ = L"The window " + label + L" has gone.";
  } else {
    if (reveal_) reveal_(entry.window);
    notice_ = L"Selected " + label + L" in the tree.";
  }
  SetStatus(notice_);
}

void DesktopJournalWindow::SaveTo(const std::wstring& path) {
  std::string lines;
  for (std::size_t row = 0; row < journal_.ViewSize(); ++row) {
    lines += JournalJsonLine(journal_.ViewAt(row));
    lines += '\n';
  }
  const DWORD failure = WriteWholeFile(path, lines);
  if (failure != ERROR_SUCCESS) throw AppError(L"Cannot write " + path + L" (error " + std::to_wstring(failure) + L")");
}

void DesktopJournalWindow::AskAndSave() {
  const auto path = AskSavePath(hwnd_, {.fileName = L"journal.jsonl",
                                        .filter = L"JSON lines (*.jsonl)\0*.jsonl\0All files\0*.*\0",
                                        .extension = L"jsonl",
                                        .title = L"Save the desktop journal"});
  if (!path) return;
  SaveTo(path->path);
  notice_ = L"Saved " + std::to_wstring(journal_.ViewSize()) + L" events to " + path->path + L".";
  SetStatus(notice_);
}

LRESULT DesktopJournalWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LRESULT framed = 0; frame_.Handle(msg, wParam, lParam, framed)) return framed;
  switch (msg) {
    case WM_TIMER:
      if (wParam == kCatchUpTimer) ShowEntries();
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace orvane
