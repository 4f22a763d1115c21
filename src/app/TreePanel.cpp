#include "app/TreePanel.h"

#include <commctrl.h>

#include <utility>

namespace orvane {

TreePanel::TreePanel(WindowSystem& windows, LaterQueue& later, std::function<void()> selectionChanged)
    : tree(windows, Lst, pump, selectionChanged, &later), selectionChanged_(std::move(selectionChanged)) {}

ControlWrapper* TreePanel::Wrapper(ControlId id) {
  switch (id) {
    case ControlId::RefBtn: return &RefBtn;
    case ControlId::Lst: return &Lst;
    default: return nullptr;
  }
}

void* TreePanel::CreateParam(ControlId id) { return id == ControlId::ScrollBox1 ? &ScrollBox1 : nullptr; }

void TreePanel::Created(HWND form) {
  pump.SetMainWindow(form);  // so that a rebuild's pass keeps dialog navigation
  TreeView_SetExtendedStyle(Lst.Handle(), TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
  RefBtn.onClick = [this] { tree.Rebuild(); };
  Lst.onChange = selectionChanged_;
  Lst.onClick = selectionChanged_;
  Lst.onExpanding = [this](TreeNode node) { tree.Expand(node); };
  Lst.onNotificationDone = [this] { tree.NotificationDone(); };
}

void TreePanel::FontChanged(int dpi) {
  SendMessageW(Lst.Handle(), TVM_SETINDENT, static_cast<WPARAM>(ScaleForDpi(kTreeIndent, dpi)), 0);
}

}  // namespace orvane
