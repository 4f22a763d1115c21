#include "app/WindowTools.h"

#include "app/SnapshotSaving.h"

#include "commands/WindowVerbs.h"
#include "common/AppError.h"
#include "model/WindowLabel.h"
#include "ui/ErrorReport.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// Rows on screen are checked again this often, and repainted only when a mark changed.
constexpr UINT_PTR kRecheckTimerId = 0x4F52;
constexpr UINT kRecheckMs = 2000;
constexpr DWORD kMarkFreshMs = 1000;

HTREEITEM Selection(HWND tree) { return TreeView_GetSelection(tree); }

std::wstring ItemText(HWND tree, HTREEITEM item) {
  wchar_t buffer[1024] = L"";
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = 1024;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return {};
  return tv.pszText;
}

}  // namespace

WindowTools::~WindowTools() {
  if (treeView_ != nullptr && IsWindow(treeView_)) {
    KillTimer(treeView_, kRecheckTimerId);
    Unhook();
  }
}

void WindowTools::Attach(HWND mainWindow, HWND treeView) {
  main_ = mainWindow;
  treeView_ = treeView;
  // The procedure is replaced directly, not through SetWindowSubclass: comctl32 finds a
  // subclass chain with GetPropW on every message, and Wine answers each from its server
  // (about 0.1 ms), which made the thousand insertions of a refresh cost a tenth of a second.
  SetWindowLongPtrW(treeView_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  treeProcedure_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(treeView_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TreeProcedure)));
  SetTimer(treeView_, kRecheckTimerId, kRecheckMs, nullptr);
  // An answer that changes what a thread counts as shows in the Properties window at
  // once; the tree's marks follow at their next look.
  responses_.onChanged = [this](DWORD thread) {
    const WindowHandle shown = properties_.Shown();
    if (!properties_.IsOpen() || shown == 0 || GetWindowThreadProcessId(ToHwnd(shown), nullptr) != thread) return;
    try {
      properties_.Refresh();
    } catch (const std::exception& e) {
      ReportException(main_, e);
    }
  };
  properties_.onSelectWindow = [this](WindowHandle window) { Reveal(window); };
  properties_.onSwitched = [this](WindowHandle window) {
    if (window == tree_.SelectedHandle() && onStateChanged) onStateChanged();
  };
}

WindowHandle WindowTools::NodeWindow(HTREEITEM item, LPARAM itemParam) {
  if (itemParam != 0) return static_cast<WindowHandle>(itemParam);
  // Items made before they carried their window: the handle text of the label.
  const std::wstring handleText = HandleTextOfLabel(ItemText(treeView_, item));
  if (handleText.empty() || handleText.find_first_not_of(L"0123456789") != std::wstring::npos) return 0;
  try {
    return HandleFromText(handleText);
  } catch (...) {
    return 0;
  }
}

void WindowTools::OpenProperties(WindowHandle window, bool activate) {
  if (window == 0) return;
  properties_.Open(main_, window, activate);
}

void WindowTools::Reveal(WindowHandle window) {
  if (window == 0 || treeView_ == nullptr) return;
  const HWND root = GetAncestor(ToHwnd(window), GA_ROOT);
  const WindowHandle top = root != nullptr ? FromHwnd(root) : window;
  tree_.SelectNodeByHandle(top);
  if (tree_.SelectedHandle() != top) {
    tree_.Rebuild();  // a window made since the last listing
    tree_.SelectNodeByHandle(top);
    if (tree_.SelectedHandle() != top) return;
  }
  if (top == window) return;
  // The top-level node lists its descendants when it is first expanded.
  TreeView_Expand(treeView_, Selection(treeView_), TVE_EXPAND);
  tree_.SelectNodeByHandle(window);
  TreeView_EnsureVisible(treeView_, Selection(treeView_));
}

void WindowTools::PickUnderPointer(POINT point) {
  const HWND window = DeepestWindowAt(point);
  if (window == nullptr) return;
  DWORD process = 0;
  if (GetWindowThreadProcessId(window, &process) == 0 || process == GetCurrentProcessId()) return;
  Reveal(FromHwnd(window));
  // Without taking the focus from the program the user points at.
  OpenProperties(FromHwnd(window), false);
  highlight_.Flash(window);
}

void WindowTools::ShowTreeMenu(LPARAM where) {
  menuKeyDown_ = false;

  HTREEITEM item = nullptr;
  POINT point{};
  if (where == -1) {
    // Shift+F10 or the menu key: at the selected row.
    item = Selection(treeView_);
    RECT r{};
    if (item == nullptr || !TreeView_GetItemRect(treeView_, item, &r, TRUE)) return;
    point = {r.left, r.bottom};
    ClientToScreen(treeView_, &point);
  } else {
    point = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    TVHITTESTINFO hit{};
    hit.pt = point;
    ScreenToClient(treeView_, &hit.pt);
    item = TreeView_HitTest(treeView_, &hit);
    if (item == nullptr || !(hit.flags & TVHT_ONITEM)) return;
  }
  // The menu acts on the row it was opened on, which becomes the selection.
  if (Selection(treeView_) != item) TreeView_SelectItem(treeView_, item);
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCommandProperties, kMenuProperties);
  AppendMenuW(menu, MF_STRING, kCommandHighlight, kMenuHighlight);
  AppendMenuW(menu, MF_STRING, kCommandCopyLabel, kMenuCopyLabel);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCommandFind, kMenuFind);
  AppendMenuW(menu, MF_STRING, kCommandSaveSnapshot, kMenuSaveSnapshot);
  AppendMenuW(menu, MF_STRING, kCommandSaveWindowSnapshot, kMenuSaveWindowSnapshot);
  const auto verbs = MenuVerbs();
  if (!verbs.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < verbs.size(); ++i)
    AppendMenuW(menu, MF_STRING, kCommandFirstVerb + i, verbs[i].text);
  SetMenuDefaultItem(menu, kCommandProperties, FALSE);
  const UINT command = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, main_, nullptr));
  DestroyMenu(menu);
  if (command != 0) RunCommand(command, item);
}

void WindowTools::RunCommand(UINT command, HTREEITEM item) {
  TVITEMW tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!TreeView_GetItem(treeView_, &tv)) return;  // gone with a rebuild meanwhile
  const WindowHandle window = NodeWindow(item, tv.lParam);
  switch (command) {
    case kCommandProperties: OpenProperties(window); break;
    case kCommandHighlight: highlight_.Flash(ToHwnd(window)); break;
    case kCommandCopyLabel: CopyToClipboard(main_, ItemText(treeView_, item)); break;
    case kCommandSaveSnapshot: SaveSnapshotOf(0); break;
    case kCommandSaveWindowSnapshot: SaveSnapshotOf(window); break;
    case kCommandFind:
      if (onFind) onFind();
      break;
    default:
      if (command >= kCommandFirstVerb && command - kCommandFirstVerb < MenuVerbs().size()) {
        ActOn(window, MenuVerbs()[command - kCommandFirstVerb].verb);
      }
      break;
  }
}

void WindowTools::ActOn(WindowHandle window, Verb verb) {
  const VerbResult result = Execute(windows_, verb, window);
  if (result == VerbResult::Gone) {
    tree_.Rebuild();  // so that the gone window's row cannot be chosen again
    return;
  }
  if (window == tree_.SelectedHandle() && onStateChanged) onStateChanged();
  if (result == VerbResult::NotAnswered) throw AppError(kNotAnsweredMessage);
}

void WindowTools::SaveSnapshotOf(WindowHandle root) {
  // A snapshot says of every window whether it responds: a thread the probes know nothing
  // of yet is asked and waited for, 5 seconds at most.
  Win32WindowFacts facts(&responses_, true);
  SaveSnapshot(main_, windows_, facts, root);
}

StatusMark WindowTools::MarkOf(WindowHandle window) {
  if (window == 0) return StatusMark::None;
  const DWORD now = GetTickCount();
  auto found = marks_.find(window);
  if (found != marks_.end() && now - found->second.at < kMarkFreshMs) return found->second.mark;
  // Neither check waits for the window's thread. Not IsHungAppWindow: under Wine it is
  // true for every program that has merely waited in GetMessage for 5 seconds.
  const HWND hwnd = ToHwnd(window);
  StatusMark mark = StatusMark::None;
  if (IsWindow(hwnd)) {
    if (responses_.Of(hwnd) == Responsiveness::NotResponding) {
      mark = StatusMark::NotResponding;
    } else if (!IsWindowVisible(hwnd)) {
      mark = StatusMark::Hidden;
    }
  }
  if (marks_.size() > 4096) marks_.clear();  // windows come and go; keep only a screenful's worth
  marks_[window] = {mark, now};
  return mark;
}

LRESULT WindowTools::CustomDraw(NMTVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const auto item = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
      const WindowHandle window = NodeWindow(item, draw.nmcd.lItemlParam);
      const StatusMark mark = MarkOf(window);
      if (window != 0) painted_[window] = mark;
      if (draw.nmcd.uItemState & CDIS_SELECTED) {
        // With the focus the control draws the selection in the system's highlight
        // colours. Without it (the user is at the controls below) it would draw a button
        // face grey that is near white under Wine and in light themes: the same colours
        // instead, which every theme, high contrast too, makes stand out.
        if (GetFocus() == treeView_) return CDRF_DODEFAULT;
        draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        draw.nmcd.uItemState &= ~CDIS_SELECTED;  // ours, not the control's own, on every version
        return CDRF_NEWFONT;
      }
      const bool hit = isHit && window != 0 && isHit(window);
      if (mark == StatusMark::None && !hit) return CDRF_DODEFAULT;
      if (hit) draw.clrTextBk = kFindHitColour;
      if (mark != StatusMark::None) {
        draw.clrText = mark == StatusMark::Hidden ? GetSysColor(COLOR_GRAYTEXT) : kNotRespondingColour;
      }
      return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
  }
}

void WindowTools::RecheckVisibleRows() {
  const auto count = static_cast<int>(SendMessageW(treeView_, TVM_GETVISIBLECOUNT, 0, 0)) + 1;
  HTREEITEM item = TreeView_GetFirstVisible(treeView_);
  for (int i = 0; i < count && item != nullptr; ++i, item = TreeView_GetNextVisible(treeView_, item)) {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    if (!TreeView_GetItem(treeView_, &tv)) continue;
    const WindowHandle window = NodeWindow(item, tv.lParam);
    if (window == 0) continue;
    auto painted = painted_.find(window);
    if (painted == painted_.end() || painted->second == MarkOf(window)) continue;
    RECT r{};
    if (TreeView_GetItemRect(treeView_, item, &r, FALSE)) InvalidateRect(treeView_, &r, TRUE);
  }
  if (painted_.size() > 4096) painted_.clear();
}

void WindowTools::Unhook() {
  if (treeProcedure_ == nullptr) return;
  // Only while ours is the procedure: one set on top of it later would be cut off.
  if (GetWindowLongPtrW(treeView_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(TreeProcedure)) {
    SetWindowLongPtrW(treeView_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(treeProcedure_));
    SetWindowLongPtrW(treeView_, GWLP_USERDATA, 0);
    treeProcedure_ = nullptr;
  }
}

LRESULT CALLBACK WindowTools::TreeProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* tools = reinterpret_cast<WindowTools*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  const WNDPROC next = tools->treeProcedure_;
  if (msg == WM_NCDESTROY) {
    tools->Unhook();
    return CallWindowProcW(next, hwnd, msg, wParam, lParam);
  }
  try {
    switch (msg) {
      case WM_CONTEXTMENU: tools->ShowTreeMenu(lParam); return 0;
      // The menu key: opened at its release unless the system has sent WM_CONTEXTMENU by then.
      case WM_KEYDOWN:
        if (wParam == VK_APPS) tools->menuKeyDown_ = true;
        break;
      case WM_KEYUP:
        if (wParam == VK_APPS && tools->menuKeyDown_) {
          tools->ShowTreeMenu(-1);
          return 0;
        }
        break;
      case WM_SYSKEYDOWN:
        // Shift+F10 itself: Wine's tree view does not turn it into WM_CONTEXTMENU.
        if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
          tools->ShowTreeMenu(-1);
          return 0;
        }
        if (wParam == VK_RETURN) {  // Alt+Enter
          if (HTREEITEM item = Selection(hwnd)) tools->RunCommand(kCommandProperties, item);
          return 0;
        }
        break;
      case WM_SYSCHAR:
        if (wParam == VK_RETURN) return 0;  // handled above; no beep
        break;
      case WM_TIMER:
        if (wParam == kRecheckTimerId) {
          tools->RecheckVisibleRows();
          return 0;
        }
        break;
      default: break;
    }
  } catch (const std::exception& e) {
    ReportException(GetAncestor(hwnd, GA_ROOT), e);
    return 0;
  }
  return CallWindowProcW(next, hwnd, msg, wParam, lParam);
}

}  // namespace orvane
