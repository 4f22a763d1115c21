#pragma once
// The desktop as data: a window as the tree lists it. No <windows.h>. The tree lists
// thousands of windows and shows a label for each, so it keeps these few facts, not the
// whole record (model/WindowRecord.h) that Properties, search and snapshots take.
#include <string>

#include "winsys/WindowSystem.h"

namespace orvane {

// Titled windows stand before the untitled ones among their siblings. Every GUI thread
// has an input-method window; they would crowd out the real ones.
bool IsTitled(const std::wstring& caption, const std::wstring& className);

struct ListedWindow {
  // A window listed under an expanded node has its parent read only once an update needs
  // it: a round trip to the window system saved per listed window.
  static constexpr WindowHandle kUnreadParent = ~WindowHandle{0};

  WindowHandle handle = 0;
  WindowHandle parent = 0;  // 0: a top-level window; kUnreadParent: a child, parent not read yet
  std::wstring caption;
  std::wstring className;
  bool titled = false;
  bool hasChildren = false;
};

// Reads caption, class and whether it has children; `parent` as the caller knows it.
ListedWindow ReadWindow(WindowSystem& windows, WindowHandle window, WindowHandle parent);

}  // namespace orvane
