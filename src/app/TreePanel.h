#pragma once
// The tree panel: "Refresh List", the window tree and the "Updating list..." notice
// behind it, with the tree of windows they show.
#include <functional>

#include "app/Application.h"
#include "app/FormPanel.h"
#include "commands/CommandTarget.h"
#include "tree/WindowTree.h"
#include "ui/Button.h"
#include "ui/ScrollBox.h"
#include "ui/TreeView.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

// The processes of windows as the window system names them.
class Win32WindowProcesses : public WindowProcesses {
 public:
  std::uint32_t ProcessOf(WindowHandle window) override;
  ProcessName NameOf(std::uint32_t processId) override;
};

class TreePanel : public FormPanel {
 public:
  // `selectionChanged` runs for every selection change and click in the tree and after
  // the tree's own selection changes; `later` runs the rebuilds put off while the tree
  // control is inside a notification.
  TreePanel(WindowSystem& windows, LaterQueue& later, std::function<void()> selectionChanged);

  ControlWrapper* Wrapper(ControlId id) override;
  void* CreateParam(ControlId id) override;
  void Created(HWND form) override;
  void FontChanged(int dpi) override;

  Button RefBtn;
  TreeView Lst;
  ScrollBox ScrollBox1;

  Win32MessagePump pump;
  Win32WindowProcesses processes;
  WindowTree tree;
  TreeSelection selection{tree, Lst};

 private:
  std::function<void()> selectionChanged_;
};

}  // namespace orvane
