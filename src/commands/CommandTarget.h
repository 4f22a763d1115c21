#pragma once
// The window a command acts on. Every command of the main window (the state commands,
// the caption and its pins, the sender) finds it by the one rule here, so that none can
// act on a window the user did not choose.
#include <optional>
#include <string>

#include "commands/WindowVerbs.h"
#include "controls/TreeControl.h"
#include "tree/WindowTree.h"
#include "winsys/WindowSystem.h"

namespace orvane {

// The tree as the commands use it: the selection and the rebuild.
class Selection {
 public:
  virtual ~Selection() = default;
  virtual bool HasSelection() = 0;
  // The selected node's window; 0 when nothing is selected.
  virtual WindowHandle SelectedHandle() = 0;
  // The caption part of the selected node's label.
  virtual std::wstring SelectedCaption() = 0;
  // Returns at once while a rebuild is already running; ends by running the inspector.
  virtual void Rebuild() = 0;
};

// The selection of a WindowTree shown in a tree control.
class TreeSelection : public Selection {
 public:
  TreeSelection(WindowTree& tree, TreeControl& control) : tree_(tree), control_(control) {}
  // A node that stands for no window (a process's) is no window to act on.
  bool HasSelection() override { return control_.Selected() != 0 && tree_.SelectedHandle() != 0; }
  WindowHandle SelectedHandle() override { return tree_.SelectedHandle(); }
  std::wstring SelectedCaption() override { return tree_.SelectedCaption(); }
  void Rebuild() override { tree_.Rebuild(); }

 private:
  WindowTree& tree_;
  TreeControl& control_;
};

// One window named by the caller, with no tree to list again (the command line).
class NamedWindow : public Selection {
 public:
  explicit NamedWindow(WindowHandle window) : window_(window) {}
  bool HasSelection() override { return window_ != 0; }
  WindowHandle SelectedHandle() override { return window_; }
  std::wstring SelectedCaption() override { return {}; }
  void Rebuild() override {}
  void Set(WindowHandle window) { window_ = window; }

 private:
  WindowHandle window_;
};

struct Target {
  WindowHandle window = 0;  // 0: no window to act on
  bool gone = false;        // the selected window had gone (the tree was listed again)
  explicit operator bool() const { return window != 0; }
};

class CommandTarget {
 public:
  CommandTarget(WindowSystem& windows, Selection& selection) : windows_(windows), selection_(selection) {}

  // The selected window. Nothing when no node is selected; when its window has gone,
  // nothing either, and the tree is listed again so that the gone window's node cannot
  // be chosen once more.
  Target Find() {
    if (!selection_.HasSelection()) return {};
    const WindowHandle window = selection_.SelectedHandle();
    if (window != 0 && windows_.IsWindow(window)) return {window, false};
    selection_.Rebuild();
    return {0, true};
  }
  // Runs the verb on the selected window. Nothing when no node is selected; when its
  // window has gone, the tree is listed again, as for Find.
  std::optional<VerbResult> Act(Verb verb, const VerbArgs& args = {}) {
    if (!selection_.HasSelection()) return std::nullopt;
    const VerbResult result = Execute(windows_, verb, selection_.SelectedHandle(), args);
    if (result == VerbResult::Gone) selection_.Rebuild();
    return result;
  }
  Selection& selection() { return selection_; }

 private:
  WindowSystem& windows_;
  Selection& selection_;
};

}  // namespace orvane
