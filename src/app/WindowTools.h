#pragma once
// What the tree offers beyond the main window's controls: its context menu (Properties,
// Highlight, Copy label), the Properties window with its finder, the highlight frame,
// picking the window under the pointer (Ctrl+Shift+3) and the status marks painted on
// its rows (grey: hidden, red: not responding). The main window makes one and attaches
// it to its tree view, whose row drawing, context menu and keys it takes.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "properties/PropertiesWindow.h"
#include "tree/TreeRowMarks.h"
#include "commands/WindowVerbs.h"
#include "tree/WindowTree.h"
#include "ui/HighlightFrame.h"
#include "ui/TreeView.h"
#include "facts/Win32WindowFacts.h"

namespace orvane {

inline constexpr wchar_t kMenuProperties[] = L"Properties\tAlt+Enter";
inline constexpr wchar_t kMenuHighlight[] = L"Highlight";
inline constexpr wchar_t kMenuCopyLabel[] = L"Copy label";
inline constexpr wchar_t kMenuFind[] = L"Find...\tCtrl+F";
inline constexpr wchar_t kMenuSaveSnapshot[] = L"Save snapshot...\tCtrl+S";
inline constexpr wchar_t kMenuSaveWindowSnapshot[] = L"Save snapshot of this window...";
inline constexpr wchar_t kMenuLogMessages[] = L"Log messages...\tCtrl+L";
inline constexpr wchar_t kMenuCopyLocator[] = L"Copy locator";
inline constexpr wchar_t kMenuSaveImage[] = L"Save image...";
enum MenuCommand : UINT {
  kCommandProperties = 1,
  kCommandHighlight,
  kCommandCopyLabel,
  kCommandSaveSnapshot,
  kCommandSaveWindowSnapshot,
  kCommandFind,
  kCommandCopyLocator,
  kCommandSaveImage,
  kCommandFirstTool = 200   // the tool windows, in ToolWindows() order
};
// The "View" submenu: the tree's layouts, in TreeLayout order.
inline constexpr wchar_t kMenuView[] = L"View";
inline constexpr const wchar_t* kMenuLayouts[] = {L"Listed", L"Nested", L"By process"};
inline constexpr UINT kCommandFirstLayout = 300;
inline constexpr COLORREF kFindHitColour = RGB(255, 236, 139);
inline constexpr COLORREF kPinnedColour = RGB(204, 228, 255);  // a pale blue: neither grey, red nor yellow

inline constexpr COLORREF kNotRespondingColour = RGB(204, 0, 0);

class WindowTools;


struct ToolWindowEntry {
  const wchar_t* menuText;
  std::unique_ptr<ToolWindow> (*make)(WindowTools& tools);
};

// The tool windows the tree's menu offers, in menu order (WindowTools.cpp).
const std::vector<ToolWindowEntry>& ToolWindows();

class WindowTools {
 public:
  WindowTools(WindowSystem& windows, WindowTree& tree) : windows_(windows), tree_(tree) {}
  ~WindowTools();
  WindowTools(const WindowTools&) = delete;
  WindowTools& operator=(const WindowTools&) = delete;

  // Once the main window's controls exist.
  void Attach(HWND mainWindow, TreeView& treeView);

  // The tree's selection moved: the Properties window follows it.
  void SelectionChanged(WindowHandle selected) { properties_.Follow(selected); }
  // The watcher reported changes on the desktop, of which one or more concerned the window
  // the Properties window shows (PropertiesConcerned).
  void DesktopChanged() { properties_.Refresh(); }
  bool PropertiesConcerned(const DesktopEvent& event) const { return properties_.Concerns(event); }
  // Ctrl+Shift+3: the window at the screen point (where the pointer was when the key went
  // down), as the finder picks it; nothing when that is a window of Orvane itself.
  void PickUnderPointer(POINT point);
  // The tree's context menu for a row, at a screen point.
  void ShowTreeMenu(TreeNode node, POINT where);

  void OpenProperties(WindowHandle window, bool activate = true);
  // The whole desktop (0) or one window's subtree, to a file the user picks.
  void SaveSnapshotOf(WindowHandle root);
  // Selects the window's node, listing its top-level window's descendants if needed; a
  // window the tree does not show for a filter (leaveFilter) is shown by leaving it.
  void Reveal(WindowHandle window);
  // Gives the tree back every window when it shows only some; false when it showed all.
  std::function<bool()> leaveFilter;
  // Opens the tool window of the ToolWindows() row with this menu text (a shortcut's).
  void OpenTool(std::wstring_view menuText, WindowHandle window);
  // The watcher raised an event: every tool window made so far gets it.
  void WatcherEvent(const DesktopEvent& event);
  // The hook application went or came back: every tool window made so far hears it.
  void ConnectionChanged(bool connected);
  // Runs the main window's inspector after a state the main window shows has changed.
  std::function<void()> onStateChanged;
  // "Find..." in the menu: opens the find bar.
  std::function<void()> onFind;
  // Whether a window is a hit of the find bar: its row is painted marked.
  std::function<bool(WindowHandle)> isHit;
  // The caption a window's pin holds; nothing when it has none. Its row is marked and
  // the Properties window lists it.
  std::function<std::optional<std::wstring>(WindowHandle)> pinnedCaption;

  // The tool window of the ToolWindows() row with this menu text once it has been opened;
  // nullptr before.
  ToolWindow* OpenedTool(std::wstring_view menuText) const;

  PropertiesWindow& Properties() { return properties_; }
  HighlightFrame& Highlight() { return highlight_; }
  // The mark for the window, from a check no older than a second. Red means that the
  // window's thread has not answered a message for 5 seconds, found without waiting for it.
  StatusMark MarkOf(WindowHandle window);

 private:
  WindowHandle NodeWindow(TreeNode node, WindowHandle tag);
  // Shows the tree's menu and runs the command chosen.
  void ShowMenu(HMENU menu, TreeNode node, POINT point);
  void RunCommand(UINT command, TreeNode node);
  void DrawRow(TreeRowDraw& row);
  // Opens the tool window of the ToolWindows() row on the row's window.
  void OpenTool(std::size_t row, WindowHandle window);
  void RevealOnce(WindowHandle window);
  void RecheckVisibleRows();
  StatusMark CheckMark(WindowHandle window);

  WindowSystem& windows_;
  WindowTree& tree_;
  ThreadResponses responses_;
  Win32WindowFacts facts_{&responses_, false};  // the Properties window never waits
  HighlightFrame highlight_;
  PropertiesWindow properties_{facts_, windows_, highlight_};
  HWND main_ = nullptr;
  TreeView* treeView_ = nullptr;
  StatusMarks marks_{[this](WindowHandle window) { return CheckMark(window); }};
  std::vector<std::unique_ptr<ToolWindow>> toolWindows_;  // by ToolWindows() row, made on first use
};

}  // namespace orvane
