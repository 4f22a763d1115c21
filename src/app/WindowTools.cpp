#include "app/WindowTools.h"

#include <iterator>

#include "app/Application.h"
#include "commands/WindowVerbs.h"
#include "common/AppError.h"
#include "export/SnapshotSaving.h"
#include "export/WindowCopies.h"
#include "journal/DesktopJournalWindow.h"
#include "log/MessageLogWindow.h"
#include "model/WindowLabel.h"
#include "ui/SaveAndCopy.h"
#include "ui/ErrorReport.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

const std::vector<ToolWindowEntry>& ToolWindows() {
  // One row per tool window: {menu text, how to make it}.
  static const std::vector<ToolWindowEntry> rows = {
      {kMenuLogMessages,
       [](WindowTools&) -> std::unique_ptr<ToolWindow> { return std::make_unique<MessageLogWindow>(); }},
      {kMenuDesktopJournal,
       [](WindowTools& tools) -> std::unique_ptr<ToolWindow> {
         return std::make_unique<DesktopJournalWindow>([&tools](WindowHandle window) { tools.Reveal(window); });
       }},
  };
  return rows;
}

namespace {

// Rows on screen are checked again this often, and repainted only when a mark changed.
constexpr UINT_PTR kRecheckTimerId = 0x4F52;
constexpr UINT kRecheckMs = 2000;

COLORREF ColourOf(RowText text) {
  switch (text) {
    case RowText::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case RowText::GreyText: return GetSysColor(COLOR_GRAYTEXT);
    case RowText::NotResponding: return kNotRespondingColour;
    case RowText::Default: break;
  }
  return CLR_DEFAULT;
}

}  // namespace

WindowTools::~WindowTools() {
  if (treeView_ == nullptr) return;
  treeView_->onDrawRow = nullptr;
  treeView_->onContextMenu = nullptr;
  treeView_->onKeyDown = nullptr;
  treeView_->onTimer = nullptr;
  if (IsWindow(treeView_->Handle())) KillTimer(treeView_->Handle(), kRecheckTimerId);
}

void WindowTools::Attach(HWND mainWindow, TreeView& treeView) {
  main_ = mainWindow;
  treeView_ = &treeView;
  treeView.onDrawRow = [this](TreeRowDraw& row) { DrawRow(row); };
  treeView.onContextMenu = [this](TreeNode node, POINT where) { ShowTreeMenu(node, where); };
  treeView.onKeyDown = [this](UINT key, bool alt) {
    if (!alt || key != VK_RETURN) return false;
    // Alt+Enter
    if (const TreeNode selected = treeView_->Selected()) RunCommand(kCommandProperties, selected);
    return true;
  };
  treeView.onTimer = [this](UINT_PTR id) {
    if (id != kRecheckTimerId) return false;
    RecheckVisibleRows();
    return true;
  };
  SetTimer(treeView.Handle(), kRecheckTimerId, kRecheckMs, nullptr);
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
  properties_.ListPinsWith([this](WindowHandle window) -> std::optional<std::wstring> {
    return pinnedCaption ? pinnedCaption(window) : std::nullopt;
  });
  properties_.onSwitched = [this](WindowHandle window) {
    if (window == tree_.SelectedHandle() && onStateChanged) onStateChanged();
  };
}

WindowHandle WindowTools::NodeWindow(TreeNode node, WindowHandle tag) {
  return WindowOfRow(tag, tag != 0 ? std::wstring() : treeView_->Text(node));
}

void WindowTools::OpenProperties(WindowHandle window, bool activate) {
  if (window == 0) return;
  properties_.Open(main_, window, activate);
}

void WindowTools::Reveal(WindowHandle window) {
  RevealOnce(window);
  // The tree must select what was picked or asked for: a filter that hides it goes.
  if (window != 0 && tree_.SelectedHandle() != window && leaveFilter && leaveFilter()) RevealOnce(window);
}

void WindowTools::RevealOnce(WindowHandle window) {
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
  // Nested, each ancestor's node lists its children when it is first expanded; listed,
  // the top-level node lists every descendant.
  std::vector<WindowHandle> between;  // the ancestors below the top-level window, nearest last
  if (tree_.Nests()) {
    HWND up = GetAncestor(ToHwnd(window), GA_PARENT);
    for (std::size_t left = 256; up != nullptr && FromHwnd(up) != top && left > 0; --left) {
      between.insert(between.begin(), FromHwnd(up));
      up = GetAncestor(up, GA_PARENT);
    }
  }
  treeView_->Expand(treeView_->Selected());
  for (WindowHandle ancestor : between) {
    tree_.SelectNodeByHandle(ancestor);
    if (tree_.SelectedHandle() != ancestor) break;
    treeView_->Expand(treeView_->Selected());
  }
  tree_.SelectNodeByHandle(window);
  treeView_->EnsureVisible(treeView_->Selected());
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

void WindowTools::ShowTreeMenu(TreeNode node, POINT point) {
  // The menu acts on the row it was opened on, which becomes the selection.
  if (treeView_->Selected() != node) treeView_->Select(node);
  HMENU menu = CreatePopupMenu();
  HMENU layouts = CreatePopupMenu();
  for (UINT i = 0; i < std::size(kMenuLayouts); ++i)
    AppendMenuW(layouts, MF_STRING, kCommandFirstLayout + i, kMenuLayouts[i]);
  const UINT layout = kCommandFirstLayout + static_cast<UINT>(tree_.Layout());
  CheckMenuRadioItem(layouts, kCommandFirstLayout, kCommandFirstLayout + std::size(kMenuLayouts) - 1, layout,
                     MF_BYCOMMAND);
  if (node != 0 && NodeWindow(node, treeView_->Tag(node)) == 0) {
    // A process's row stands for no window: nothing acts on it.
    AppendMenuW(menu, MF_STRING, kCommandCopyLabel, kMenuCopyLabel);
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(layouts), kMenuView);
    ShowMenu(menu, node, point);
    return;
  }
  AppendMenuW(menu, MF_STRING, kCommandProperties, kMenuProperties);
  AppendMenuW(menu, MF_STRING, kCommandHighlight, kMenuHighlight);
  AppendMenuW(menu, MF_STRING, kCommandCopyLabel, kMenuCopyLabel);
  AppendMenuW(menu, MF_STRING, kCommandCopyLocator, kMenuCopyLocator);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCommandFind, kMenuFind);
  AppendMenuW(menu, MF_STRING, kCommandSaveSnapshot, kMenuSaveSnapshot);
  AppendMenuW(menu, MF_STRING, kCommandSaveWindowSnapshot, kMenuSaveWindowSnapshot);
  AppendMenuW(menu, MF_STRING, kCommandSaveImage, kMenuSaveImage);
  const auto& tools = ToolWindows();
  if (!tools.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < tools.size(); ++i)
    AppendMenuW(menu, MF_STRING, kCommandFirstTool + i, tools[i].menuText);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(layouts), kMenuView);
  SetMenuDefaultItem(menu, kCommandProperties, FALSE);
  ShowMenu(menu, node, point);
}

void WindowTools::ShowMenu(HMENU menu, TreeNode node, POINT point) {
  const UINT command = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, main_, nullptr));
  DestroyMenu(menu);  // with its submenus
  if (command >= kCommandFirstLayout && command - kCommandFirstLayout < std::size(kMenuLayouts)) {
    // Remembered for the run: the tree keeps it.
    tree_.SetLayout(static_cast<TreeLayout>(command - kCommandFirstLayout));
  } else if (command != 0) {
    RunCommand(command, node);
  }
}

void WindowTools::RunCommand(UINT command, TreeNode node) {
  if (!treeView_->Has(node)) return;  // gone with a rebuild meanwhile
  const WindowHandle window = NodeWindow(node, treeView_->Tag(node));
  switch (command) {
    case kCommandProperties: OpenProperties(window); break;
    case kCommandHighlight: highlight_.Flash(ToHwnd(window)); break;
    case kCommandCopyLabel: CopyToClipboard(main_, treeView_->Text(node)); break;
    case kCommandSaveSnapshot: SaveSnapshotOf(0); break;
    case kCommandSaveWindowSnapshot: SaveSnapshotOf(window); break;
    case kCommandCopyLocator: CopyLocatorOf(main_, windows_, window); break;
    case kCommandSaveImage: SaveImageOf(main_, window, [this](MSG& msg) { DispatchOne(main_, msg); }); break;
    case kCommandFind:
      if (onFind) onFind();
      break;
    default:
      if (command >= kCommandFirstTool && command - kCommandFirstTool < ToolWindows().size()) {
        OpenTool(command - kCommandFirstTool, window);
      }
      break;
  }
}

ToolWindow* WindowTools::OpenedTool(std::wstring_view menuText) const {
  const auto& tools = ToolWindows();
  for (std::size_t row = 0; row < tools.size() && row < toolWindows_.size(); ++row) {
    if (tools[row].menuText == menuText) return toolWindows_[row].get();
  }
  return nullptr;
}

void WindowTools::OpenTool(std::size_t row, WindowHandle window) {
  if (toolWindows_.size() < ToolWindows().size()) toolWindows_.resize(ToolWindows().size());
  std::unique_ptr<ToolWindow>& tool = toolWindows_[row];
  if (!tool) tool = ToolWindows()[row].make(*this);
  tool->Open(main_, window);
}

void WindowTools::OpenTool(std::wstring_view menuText, WindowHandle window) {
  const auto& rows = ToolWindows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].menuText == menuText) OpenTool(row, window);
  }
}

void WindowTools::WatcherEvent(const DesktopEvent& event) {
  for (const std::unique_ptr<ToolWindow>& tool : toolWindows_) {
    if (tool) tool->OnDesktopEvent(event);
  }
}

void WindowTools::ConnectionChanged(bool connected) {
  for (const std::unique_ptr<ToolWindow>& tool : toolWindows_) {
    if (tool) tool->OnConnectionChanged(connected);
  }
}

void WindowTools::SaveSnapshotOf(WindowHandle root) {
  // A snapshot says of every window whether it responds: a thread the probes know nothing
  // of yet is asked and waited for, 5 seconds at most.
  Win32WindowFacts facts(&responses_, true);
  SaveSnapshot(main_, windows_, facts, root);
}

StatusMark WindowTools::MarkOf(WindowHandle window) { return marks_.Of(window, GetTickCount()); }

StatusMark WindowTools::CheckMark(WindowHandle window) {
  // Neither check waits for the window's thread. Not IsHungAppWindow: under Wine it is
  // true for every program that has merely waited in GetMessage for 5 seconds.
  const HWND hwnd = ToHwnd(window);
  if (!IsWindow(hwnd)) return StatusMark::None;
  if (responses_.Of(hwnd) == Responsiveness::NotResponding) return StatusMark::NotResponding;
  if (!IsWindowVisible(hwnd)) return StatusMark::Hidden;
  return StatusMark::None;
}

void WindowTools::DrawRow(TreeRowDraw& row) {
  const WindowHandle window = NodeWindow(row.node, row.tag);
  const StatusMark mark = MarkOf(window);
  marks_.Painted(window, mark);
  const bool hit = !row.selected && isHit && window != 0 && isHit(window);
  const bool pinned = pinnedCaption && window != 0 && pinnedCaption(window).has_value();
  const RowLook look = LookOf(mark, hit, row.selected, row.treeFocused, pinned);
  if (look.text != RowText::Default) row.text = ColourOf(look.text);
  switch (look.background) {
    case RowBackground::Highlight: row.background = GetSysColor(COLOR_HIGHLIGHT); break;
    case RowBackground::FindHit: row.background = kFindHitColour; break;
    case RowBackground::Pinned: row.background = kPinnedColour; break;
    case RowBackground::Default: break;
  }
}

void WindowTools::RecheckVisibleRows() {
  const DWORD now = GetTickCount();
  for (TreeNode node : treeView_->VisibleNodes()) {
    const WindowHandle window = NodeWindow(node, treeView_->Tag(node));
    if (window != 0 && marks_.NeedsRepaint(window, now)) treeView_->RepaintNode(node);
  }
}

}  // namespace orvane
