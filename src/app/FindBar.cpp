#include "app/FindBar.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "app/Application.h"
#include "ui/ErrorReport.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// Wakes the window to take what the filler handed over. It carries nothing: any program
// can post it.
constexpr UINT kHandedOverMessage = WM_APP + 1;
constexpr std::size_t kBatchSize = 256;
enum : int { kEditId = 100, kCountId, kPreviousId, kNextId };  // apart from IDOK and IDCANCEL

std::wstring ImageNameOf(DWORD processId, std::unordered_map<DWORD, std::wstring>& cache) {
  const auto it = cache.find(processId);
  if (it != cache.end()) return it->second;
  std::wstring name;
  if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
    wchar_t path[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(path));
    if (QueryFullProcessImageNameW(process, 0, path, &size)) {
      name.assign(path, size);
      const std::size_t slash = name.find_last_of(L"\\/");
      if (slash != std::wstring::npos) name.erase(0, slash + 1);
    }
    CloseHandle(process);
  }
  cache.emplace(processId, name);
  return name;
}

// Reads what a query looks at without waiting for the window's program: the stored
// caption (no WM_GETTEXT), the class, the process. Nothing for a window that has gone.
std::optional<IndexEntry> ReadEntry(HWND window, HWND top, std::unordered_map<DWORD, std::wstring>& images) {
  IndexEntry e;
  e.window = FromHwnd(window);
  e.top = FromHwnd(top);
  wchar_t cls[kMaxWindowText + 1] = L"";
  // Every window has a class: no name means no window.
  if (GetClassNameW(window, cls, static_cast<int>(std::size(cls))) == 0) return std::nullopt;
  e.className = cls;
  wchar_t text[kMaxWindowText + 1] = L"";
  InternalGetWindowText(window, text, static_cast<int>(std::size(text)));
  e.caption = text;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  e.processId = process;
  if (process != 0) e.imageName = ImageNameOf(process, images);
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
  if (font_ != nullptr) DeleteObject(font_);
}

bool FindBar::Make() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFindWindowClass;
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(instance, kFindWindowClass, &existing) && !RegisterClassExW(&wc)) return false;
  const int dpi = main_ != nullptr ? static_cast<int>(GetDpiForWindow(main_)) : 96;
  auto scale = [&](int v) { return MulDiv(v, dpi, 96); };
  RECT frame{0, 0, scale(420), scale(34)};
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
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, kFindWindowClass, kFindTitle,
                          WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, x, y, width, height, main_, nullptr, instance,
                          this);
  if (hwnd_ == nullptr) return false;
  AddOwnOverlay(hwnd_);  // a passing window of Orvane's: never listed in the tree
  // The main window's message loop gives it dialog keys (Tab, Enter, Esc) and the shortcuts.
  SetPropW(hwnd_, kDialogKeysProperty, reinterpret_cast<HANDLE>(1));
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0,
                          0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
  count_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_LEFTNOWORDWRAP, 0, 0, 0, 0,
                           hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCountId)), instance, nullptr);
  previous_ = CreateWindowExW(0, L"BUTTON", kFindPrevious, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                              0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviousId)), instance,
                              nullptr);
  next_ = CreateWindowExW(0, L"BUTTON", kFindNext, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                          hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNextId)), instance, nullptr);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  for (HWND control : {edit_, count_, previous_, next_}) {
    if (font_ != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  LayOut();
  return true;
}

void FindBar::LayOut() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
  auto scale = [&](int v) { return MulDiv(v, dpi, 96); };
  const int margin = scale(6), height = scale(22), button = scale(64), count = scale(96);
  const int editWidth = client.right - 2 * margin - count - 2 * button - 3 * margin;
  int x = margin;
  MoveWindow(edit_, x, margin, editWidth, height, TRUE);
  x += editWidth + margin;
  MoveWindow(count_, x, margin, count, height, TRUE);
  x += count + margin;
  MoveWindow(previous_, x, margin, button, height, TRUE);
  MoveWindow(next_, x + button + margin / 2, margin, button, height, TRUE);
}

void FindBar::Open() {
  if (hwnd_ == nullptr && !Make()) return;
  if (!filling_ && index_.Size() == 0) StartFilling();
  ShowWindow(hwnd_, SW_SHOW);
  SetActiveWindow(hwnd_);
  SetFocus(edit_);
  SendMessageW(edit_, EM_SETSEL, 0, -1);
}

void FindBar::Close() {
  if (hwnd_ == nullptr) return;
  ShowWindow(hwnd_, SW_HIDE);
  hits_.clear();
  hitSet_.clear();
  haveCurrent_ = false;
  RepaintTree();
  if (main_ != nullptr) SetActiveWindow(main_);
}

void FindBar::StartFilling() {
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
  std::vector<IndexEntry> batch;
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
    if (std::optional<IndexEntry> entry = ReadEntry(window, top, images)) batch.push_back(std::move(*entry));
  };
  for (HWND top : tops) {
    if (self->stop_) break;
    add(top, top);
    std::vector<HWND> children;
    EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children)
      add(child, top);
    if (batch.size() >= kBatchSize) flush(false);
  }
  flush(true);
  return 0;
}

void FindBar::TakeHandedOver() {
  std::vector<std::vector<IndexEntry>> batches;
  bool finished = false;
  {
    std::lock_guard<std::mutex> lock(handOverLock_);
    batches.swap(handedOver_);
    finished = fillFinished_;
  }
  for (std::vector<IndexEntry>& batch : batches) {
    for (IndexEntry& e : batch) {
      // Orvane's own highlight frame is no window of the desktop.
      if (!IsOwnOverlay(ToHwnd(e.top))) index_.PutRead(std::move(e));
    }
  }
  const bool endsNow = finished && filling_;
  if (endsNow) {
    filling_ = false;
    index_.EndFill();
    if (filler_ != nullptr) {
      WaitForSingleObject(filler_, 5000);  // it has handed over its last: it is ending
      CloseHandle(filler_);
      filler_ = nullptr;
    }
  }
  if (IsOpen() && (endsNow || (!batches.empty() && !query_.Empty()))) Search(!haveCurrent_);
}

void FindBar::DesktopChanged(const DesktopEvent& event) {
  if (index_.Size() == 0 && !filling_) return;  // not read yet: nothing to keep current
  const HWND window = ToHwnd(event.window);
  switch (event.kind) {
    case DesktopEvent::Kind::Created: {
      std::unordered_map<DWORD, std::wstring> images;
      if (std::optional<IndexEntry> entry = ReadEntry(window, TopOf(window), images)) index_.Put(std::move(*entry));
      break;
    }
    case DesktopEvent::Kind::Destroyed: index_.Remove(event.window); break;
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
  if (IsOpen() && !query_.Empty()) Search(false);
}

void FindBar::Search(bool select) {
  wchar_t text[1024] = L"";
  GetWindowTextW(edit_, text, static_cast<int>(std::size(text)));
  query_ = ParseQuery(text);
  // Tree order: the top-level nodes' order in the tree, then the order of reading.
  std::unordered_map<WindowHandle, std::size_t> topPosition;
  std::size_t position = 0;
  for (WindowHandle top : topLevels_()) topPosition.emplace(top, position++);
  auto positionOf = [&](WindowHandle top) {
    const auto it = topPosition.find(top);
    return it != topPosition.end() ? it->second : topPosition.size();
  };
  const WindowHandle wasCurrent = haveCurrent_ && current_ < hits_.size() ? hits_[current_] : 0;
  hits_ = query_.Valid() && !query_.Empty() ? index_.Find(query_, positionOf) : std::vector<WindowHandle>{};
  hitSet_ = std::unordered_set<WindowHandle>(hits_.begin(), hits_.end());
  haveCurrent_ = false;
  const auto kept = std::find(hits_.begin(), hits_.end(), wasCurrent);
  if (wasCurrent != 0 && kept != hits_.end()) {
    current_ = static_cast<std::size_t>(kept - hits_.begin());
    haveCurrent_ = true;
  }
  if (select && !hits_.empty()) {
    // The selection itself when it is a hit, else the first hit after it.
    const WindowHandle selected = tree_.Tag(tree_.Selected());
    const auto at = std::find(hits_.begin(), hits_.end(), selected);
    if (selected != 0 && at != hits_.end()) {
      current_ = static_cast<std::size_t>(at - hits_.begin());
      haveCurrent_ = true;
    } else {
      Go(true);
      return;
    }
  }
  ShowCount();
  RepaintTree();
}

void FindBar::Go(bool forward) {
  if (hits_.empty()) {
    ShowCount();
    return;
  }
  // Positions in hit order; the selection's place among them from its own position.
  std::vector<std::size_t> positions(hits_.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i * 2 + 1;
  std::optional<std::size_t> here;
  const WindowHandle selected = tree_.Tag(tree_.Selected());
  const auto at = std::find(hits_.begin(), hits_.end(), selected);
  if (at != hits_.end()) {
    here = static_cast<std::size_t>(at - hits_.begin()) * 2 + 1;
  } else if (haveCurrent_) {
    // The selection moved off the hits: go on from the hit last gone to.
    here = current_ * 2 + 1;
  }
  // The index is news of the desktop, not the desktop: a hit whose window has gone
  // (unreported, as child windows under Wine) leaves the index, and the one after it is gone to.
  std::optional<std::size_t> next;
  std::vector<WindowHandle> gone;
  for (;;) {
    next = NextHit(positions, here, forward);
    if (!next || IsWindow(ToHwnd(hits_[(*next - 1) / 2]))) break;
    gone.push_back(hits_[(*next - 1) / 2]);
    positions.erase(std::find(positions.begin(), positions.end(), *next));
  }
  const WindowHandle target = next ? hits_[(*next - 1) / 2] : 0;
  for (WindowHandle window : gone) {
    index_.Remove(window);
    hitSet_.erase(window);
    hits_.erase(std::find(hits_.begin(), hits_.end(), window));
  }
  if (!next) {
    haveCurrent_ = false;
    ShowCount();
    RepaintTree();
    return;
  }
  current_ = static_cast<std::size_t>(std::find(hits_.begin(), hits_.end(), target) - hits_.begin());
  haveCurrent_ = true;
  if (reveal_) reveal_(hits_[current_]);
  ShowCount();
  RepaintTree();
}

std::wstring FindBar::CountText() const {
  if (!query_.Valid()) return L"cannot read: " + query_.error;
  if (query_.Empty()) return {};
  std::wstring text = hits_.empty()                   ? std::wstring(kNoMatch)
                      : haveCurrent_                  ? std::to_wstring(current_ + 1) + L" of " + std::to_wstring(hits_.size())
                                                      : std::to_wstring(hits_.size()) + L" found";
  if (filling_) text += L" (reading)";
  return text;
}

void FindBar::ShowCount() {
  if (count_ != nullptr) SetWindowTextW(count_, CountText().c_str());
}

void FindBar::RepaintTree() {
  if (treeView_ != nullptr) InvalidateRect(treeView_, nullptr, FALSE);
}

LRESULT CALLBACK FindBar::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<FindBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  bool handled = true;
  RunHandler(GetWindow(hwnd, GW_OWNER), [&] {
    switch (msg) {
      case kHandedOverMessage: self->TakeHandedOver(); break;
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case kEditId:
            if (HIWORD(wParam) == EN_CHANGE) {
              self->haveCurrent_ = false;
              self->Search(true);
            }
            break;
          case IDOK:  // Enter, from the dialog keys
          case kNextId: self->Next(); break;
          case kPreviousId: self->Previous(); break;
          case IDCANCEL: self->Close(); break;  // Esc
          default: break;
        }
        break;
      case WM_CLOSE: self->Close(); break;
      case WM_DESTROY:
        RemoveOwnOverlay(hwnd);
        self->hwnd_ = nullptr;
        handled = false;
        break;
      default: handled = false; break;
    }
  });
  return handled ? result : DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace orvane
