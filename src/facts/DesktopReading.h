#pragma once
// The desktop read into a snapshot document through the window-system layer and the facts
// reader, as the GUI saves it and the command line lists it; and the filters over it.
// No <windows.h>.
#include <string>
#include <vector>

#include "model/DesktopDocument.h"
#include "model/WindowQuery.h"
#include "facts/WindowFacts.h"
#include "winsys/WindowSystem.h"

namespace orvane {

struct ReadOptions {
  WindowHandle root = 0;  // 0: the whole desktop; else that window and its descendants
  int depth = 0;          // levels read; 0: every level
  bool text = true;       // the controls' texts too (WindowFacts::ReadTexts)
};

// The desktop (or one window's subtree) as a tree, in the system's order.
std::vector<WindowRecord> ReadWindows(WindowSystem& windows, WindowFacts& facts, const ReadOptions& options);

// Keeps the windows that match and the ancestors of those, so a hit is shown where it lives.
void KeepMatches(std::vector<WindowRecord>& windows, const WindowQuery& query);

// The tree as indented labels, one line each.
std::wstring ListText(const std::vector<WindowRecord>& windows);

}  // namespace orvane
