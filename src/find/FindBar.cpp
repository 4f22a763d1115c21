#include "find/FindBar.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "export/Locator.h"
#include "ui/ErrorReport.h"
#include "ui/ToolFrame.h"
#include "facts/ControlText.h"
#include "facts/Win32WindowFacts.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// Whether the label cuts its text off: the text, in the label's font, is wider than it.
bool CutOff(HWND label, const std::wstring& text) {
  RECT client{};
  GetClientRect(label, &client);
  const HDC dc = GetDC(label);
  if (dc == nullptr) return false;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
  const HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(label, dc);
  return size.cx > client.right;
}

// Wakes the window to take what the filler handed over. It carries nothing: any program
// can post it.
constexpr UINT kHandedOverMessage = WM_APP + 1;
constexpr std::size_t kBatchSize = 256;
enum : int { kEditId = 100, kCountId, kPreviousId, kNextId, kOnlyId };  // apart from IDOK and IDCANCEL

const std::wstring& ImagePathOf(DWORD processId, std::unordered_map<DWORD, std::wstring>& cache) {
  const auto it = cache.find(processId);
  if (it != cache.end()) return it->second;
  return cache.emplace(processId, ProcessImagePathOf(processId).value_or(std::wstring())).first->second;
}

// Reads what a query looks at without waiting for the window's program: the stored
// caption (no WM_GETTEXT), the class, the process; with a text reader (on the filler
// only: it may wait a second for a program) the control's text too. Nothing for a window
// that has gone.
std::optional<WindowRecord> ReadEntry(HWND window, HWND top, std::unordered_map<DWORD, std::wstring>& images,
                                      ControlTextReader* textReader = nullptr) {
  WindowRecord e;
  e.handle = FromHwnd(window);
  e.exists = true;
  e.root = Fact<WindowHandle>::Of(FromHwnd(top));
  wchar_t cls[kMaxWindowText + 1] = L"";
  // Every window has a class: no name means no window.
  if (GetClassNameW(window, cls, static_cast<int>(std::size(cls))) == 0) return std::nullopt;
  e.className = Fact<std::wstring>::Of(cls);
  wchar_t text[kMaxWindowText + 1] = L"";
  InternalGetWindowText(window, text, static_cast<int>(std::size(text)));
  e.caption = text;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  e.processId = Fact<std::uint32_t>::Of(process);
  if (process != 0) e.imagePath = Fact<std::wstring>::Of(ImagePathOf(process, images));
  if (textReader != nullptr) e.text = textReader->Read(window, e.caption);
  return e;
}

// Enumeration callbacks are stdcall on 32-bit Windows: named functions, not lambdas.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

HWND TopOf(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  return root != nullptr ? root : window;
}

}  // namespace

FindBar::~FindBar() {
  stop_ = true;
  if (filler_ != nullptr) {
    WaitForSingleObject(filler_, 5000);
    CloseHandle(filler_);
  }
  if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void FindBar::OnDestroyed() { edit_ = count_ = previous_ = next_ = only_ = countTip_ = nullptr; }

bool FindBar::Make() {
  // A locator is resolved on the desktop itself, with calls that never wait for a program.
  session_.locate = [](const std::wstring& text) {
    Win32WindowSystem windows;
    return ResolveIfLocator(windows, text);
  };
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFindWindowClass;
  if (!RegisterClassOnce(wc)) return false;
  const int dpi = main_ != nullptr ? static_cast<int>(GetDpiForWindow(main_)) : 96;
  auto scale = [&](int v) { return MulDiv(v, dpi, 96); };
  RECT frame{0, 0, scale(530), scale(34)};
  AdjustWindowRectExForDpi(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT,
                           static_cast<UINT>(dpi));
  // Below the main window, so that it covers none of the tree; above it, or inside its
  // bottom edge, where the screen ends.
  RECT main{};
  if (main_ != nullptr) GetWindowRect(main_, &main);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT work{main.left, main.top, main.right, main.bottom + height * 2};
  if (GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &monitor)) work = monitor.rcWork;
  int y = main.bottom + scale(2);
  if (y + height > work.bottom) y = main.top - height - scale(2);
  if (y < work.top) y = main.bottom - height;
  const int x = std::max<int>(work.left, std::min<int>(main.left, work.right - width));
  CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, kFindWindowClass, kFindTitle,
                  WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, x, y, width, height, main_, nullptr, instance, this);
  if (hwnd_ == nullptr) return false;
  AddOwnOverlay(hwnd_);  // a passing window of Orvane's: never listed in the tree
  // The main window's message loop gives it dialog keys (Tab, Enter, Esc) and the shortcuts.
  SetPropW(hwnd_, kDialogKeysProperty, reinterpret_cast<HANDLE>(1));
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0,
                          0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
  // SS_NOTIFY: the pointer over it reaches it, for the tip that shows a cut-off reason whole.
  count_ = CreateWindowExW(0, L"STATIC", L"",
                           WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOTIFY, 0, 0,
                           0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCountId)), instance, nullptr);
  countTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
  if (countTip_ != nullptr) {
    AddOwnOverlay(countTip_);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(count_);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(countTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(countTip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN) / 2);
  }
  // Made in tab order: the box comes right after the edit, as it stands.
  only_ = CreateWindowExW(0, L"BUTTON", kFindOnlyMatches, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0,
                          0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOnlyId)), instance, nullptr);
  previous_ = CreateWindowExW(0, L"BUTTON", kFindPrevious, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                              0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviousId)), instance,
                              nullptr);
  next_ = CreateWindowExW(0, L"BUTTON", kFindNext, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                          hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNextId)), instance, nullptr);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    font_.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  for (HWND control : {edit_, count_, only_, previous_, next_}) {
    if (font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  }
  LayOut();
  return true;
}

void FindBar::LayOut() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
  auto scale = [&](int v) { return MulDiv(v, dpi, 96); };
  const int margin = scale(6), height = scale(22), button = scale(64), count = scale(96), only = scale(98);
  const int editWidth = client.right - 2 * margin - count - only - 2 * button - 4 * margin;
  int x = margin;
  MoveWindow(edit_, x, margin, editWidth, height, TRUE);
  x += editWidth + margin;
  MoveWindow(count_, x, margin, count, height, TRUE);
  x += count + margin;
  MoveWindow(only_, x, margin, only, height, TRUE);
  x += only + margin;
  MoveWindow(previous_, x, margin, button, height, TRUE);
  MoveWindow(next_, x + button + margin / 2, margin, button, height, TRUE);
}

void FindBar::Open() {
  if (hwnd_ == nullptr && !Make()) return;
  if (!filling_ && index_.Size() == 0) StartFilling();
  ShowWindow(hwnd_, SW_SHOW);
  // The hits went when the bar closed; the tree shows only them again.
  if (SendMessageW(only_, BM_GETCHECK, 0, 0) == BST_CHECKED) Search(false);
  SetActiveWindow(hwnd_);
  SetFocus(edit_);
  SendMessageW(edit_, EM_SETSEL, 0, -1);
}

void FindBar::Close() {
  if (hwnd_ == nullptr) return;
  ShowWindow(hwnd_, SW_HIDE);
  session_.Clear();
  ShowOnlyMatches();
  RepaintTree();
  if (main_ != nullptr) SetActiveWindow(main_);
}

std::wstring FindBar::CountText() const {
  std::wstring text = session_.CountText(filling_);
  if (!filling_ && session_.LooksAtTexts() && textsReadAt_ != 0) {
    const ULONGLONG age = (GetTickCount64() - textsReadAt_) / 1000;
    // Texts change without a word to anyone: say how old the ones searched are.
    if (age * 1000 >= kTextsFreshMs) text += L" (texts read " + std::to_wstring(age) + L" s ago)";
  }
  return text;
}

void FindBar::StartFilling(bool again) {
  rereading_ = again;
  filling_ = true;
  stop_ = false;
  fillFinished_ = false;
  index_.BeginFill();
  filler_ = CreateThread(nullptr, 0, Fill, this, 0, nullptr);
  if (filler_ == nullptr) {
    filling_ = false;
    index_.EndFill();
  }
}

DWORD WINAPI FindBar::Fill(LPVOID param) {
  auto* self = static_cast<FindBar*>(param);
  const HWND to = self->hwnd_;
  std::vector<HWND> tops;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&tops));
  std::unordered_map<DWORD, std::wstring> images;
  ControlTextReader textReader;
  std::vector<WindowRecord> batch;
  auto flush = [&](bool finished) {
    {
      std::lock_guard<std::mutex> lock(self->handOverLock_);
      if (!batch.empty()) self->handedOver_.push_back(std::move(batch));
      if (finished) self->fillFinished_ = true;
    }
    batch.clear();
    PostMessageW(to, kHandedOverMessage, 0, 0);
  };
  auto add = [&](HWND window, HWND top) {
    if (std::optional<WindowRecord> entry = ReadEntry(window, top, images, &textReader))
      batch.push_back(std::move(*entry));
  };
  for (HWND top : tops) {
    if (self->stop_) break;
    add(top, top);
    std::vector<HWND> children;
    EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
      if (self->stop_) break;  // each child's text may take its program a second
      add(child, top);
    }
    if (batch.size() >= kBatchSize) flush(false);
  }
  flush(true);
  return 0;
}

void FindBar::TakeHandedOver() {
  std::vector<std::vector<WindowRecord>> batches;
  bool finished = false;
  {
    std::lock_guard<std::mutex> lock(handOverLock_);
    batches.swap(handedOver_);
    finished = fillFinished_;
  }
  for (std::vector<WindowRecord>& batch : batches) {
    for (WindowRecord& e : batch) {
      // Orvane's own highlight frame is no window of the desktop.
      if (IsOwnOverlay(ToHwnd(e.root.Get()))) continue;
      // Read anew: what the index holds of a window still there is replaced (its text
      // may have changed); a window that went meanwhile stays out.
      if (rereading_ && index_.Contains(e.handle)) {
        index_.Put(e);
      } else {
        index_.PutRead(e);
      }
      if (!fillHitsWaiting_ && session_.Matches(e)) fillHitsWaiting_ = true;
    }
  }
  const bool endsNow = finished && filling_;
  if (endsNow) {
    filling_ = false;
    rereading_ = false;
    textsReadAt_ = GetTickCount64();
    index_.EndFill();
    if (filler_ != nullptr) {
      WaitForSingleObject(filler_, 5000);  // it has handed over its last: it is ending
      CloseHandle(filler_);
      filler_ = nullptr;
    }
  }
  if (!IsOpen()) return;
  const DWORD now = GetTickCount();
  if (endsNow || (fillHitsWaiting_ && (session_.Hits().empty() || now - lastFillSearch_ >= kFillSearchMs))) {
    lastFillSearch_ = now;
    fillHitsWaiting_ = false;
    Search(!session_.HaveCurrent());
  }
}

void FindBar::DesktopChanged(const DesktopEvent& event) {
  if (index_.Size() == 0 && !filling_) return;  // not read yet: nothing to keep current
  const HWND window = ToHwnd(event.window);
  switch (event.kind) {
    case DesktopEvent::Kind::Created: created_.push_back(event.window); break;
    case DesktopEvent::Kind::Destroyed:
      std::erase(created_, event.window);
      index_.Remove(event.window);
      break;
    case DesktopEvent::Kind::CaptionChanged: {
      wchar_t text[kMaxWindowText + 1] = L"";
      InternalGetWindowText(window, text, static_cast<int>(std::size(text)));
      index_.SetCaption(event.window, text);
      break;
    }
    case DesktopEvent::Kind::Shown:
    case DesktopEvent::Kind::Hidden:
    case DesktopEvent::Kind::Activated:
    case DesktopEvent::Kind::ShellActivated: return;
  }
  searchDue_ = true;
}

void FindBar::DesktopSettled() {
  if (!created_.empty()) {
    std::vector<WindowHandle> created;
    created.swap(created_);
    std::unordered_map<DWORD, std::wstring> images;  // one read of a process's image for the lot
    for (WindowHandle w : created) {
      const HWND window = ToHwnd(w);
      if (std::optional<WindowRecord> entry = ReadEntry(window, TopOf(window), images)) index_.Put(*entry);
    }
  }
  if (std::exchange(searchDue_, false) && IsOpen() && !session_.QueryEmpty()) Search(false);
}

void FindBar::Search(bool select) {
  fillHitsWaiting_ = false;
  wchar_t text[1024] = L"";
  GetWindowTextW(edit_, text, static_cast<int>(std::size(text)));
  const WindowHandle target = session_.Search(text, topLevels_(), select);
  // The texts were read once: a text: query reads them again, off this thread, when they
  // are older than a few seconds; its hits follow as the reading comes in.
  if (session_.LooksAtTexts() && !filling_ && textsReadAt_ != 0 && GetTickCount64() - textsReadAt_ >= kTextsFreshMs)
    StartFilling(true);
  ShowOnlyMatches();  // first: the hit to go to may have no node before
  GoTo(target);
}

void FindBar::ShowOnlyMatches() {
  if (!onOnlyMatches) return;
  const bool only =
      IsOpen() && only_ != nullptr && SendMessageW(only_, BM_GETCHECK, 0, 0) == BST_CHECKED && !session_.QueryEmpty();
  // A query being typed that cannot be read yet leaves the tree as it is.
  if (only && !session_.QueryValid()) return;
  onOnlyMatches(only ? &session_.Hits() : nullptr);
}

bool FindBar::LeaveOnlyMatches() {
  if (only_ == nullptr || SendMessageW(only_, BM_GETCHECK, 0, 0) != BST_CHECKED) return false;
  SendMessageW(only_, BM_SETCHECK, BST_UNCHECKED, 0);
  ShowOnlyMatches();
  RepaintTree();
  return true;
}

void FindBar::Go(bool forward) { GoTo(session_.Go(forward)); }

void FindBar::GoTo(WindowHandle window) {
  if (window != 0 && reveal_) reveal_(window);
  ShowCount();
  RepaintTree();
}

void FindBar::ShowCount() {
  if (count_ == nullptr) return;
  const std::wstring text = CountText();
  SetWindowTextW(count_, text.c_str());
  if (countTip_ == nullptr) return;
  // The label ends in "..." where the text is cut off; then the tip over it shows it whole.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(count_);
  const std::wstring tip = CutOff(count_, text) ? text : std::wstring();
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  SendMessageW(countTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FindBar::RepaintTree() {
  if (treeView_ != nullptr) InvalidateRect(treeView_, nullptr, FALSE);
}

LRESULT FindBar::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kHandedOverMessage: TakeHandedOver(); return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kEditId:
          if (HIWORD(wParam) == EN_CHANGE) {
            session_.ForgetCurrent();
            Search(true);
          }
          break;
        case IDOK:  // Enter, from the dialog keys
        case kNextId: Next(); break;
        case kPreviousId: Previous(); break;
        case kOnlyId:
          if (HIWORD(wParam) == BN_CLICKED) {
            ShowOnlyMatches();
            RepaintTree();
          }
          break;
        case IDCANCEL: Close(); break;  // Esc
        default: break;
      }
      return 0;
    case WM_CLOSE: Close(); return 0;
    case WM_DESTROY: RemoveOwnOverlay(hwnd_); return 0;
    default: return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

}  // namespace orvane
