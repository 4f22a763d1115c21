#include "app/TreePanel.h"

#include <utility>

#include "facts/Win32WindowFacts.h"
#include "model/WindowQuery.h"

namespace orvane {

std::uint32_t Win32WindowProcesses::ProcessOf(WindowHandle window) {
  DWORD process = 0;
  if (GetWindowThreadProcessId(ToHwnd(window), &process) == 0) return 0;
  return process;
}

ProcessName Win32WindowProcesses::NameOf(std::uint32_t processId) {
  ProcessName name;
  if (const std::optional<std::wstring> path = ProcessImagePathOf(processId)) name.image = FileNameOf(*path);
  name.bits = ProcessBitsOf(processId).value_or(0);
  return name;
}

TreePanel::TreePanel(WindowSystem& windows, LaterQueue& later, std::function<void()> selectionChanged)
    : tree(windows, Lst, pump, selectionChanged, &later), selectionChanged_(std::move(selectionChanged)) {
  tree.UseProcesses(&processes);
}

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
  Lst.DrawBuffered();
  RefBtn.onClick = [this] { tree.Rebuild(); };
  Lst.onChange = selectionChanged_;
  Lst.onClick = selectionChanged_;
  Lst.onExpanding = [this](TreeNode node) { tree.Expand(node); };
  Lst.onNotificationDone = [this] { tree.NotificationDone(); };
}

void TreePanel::FontChanged(int dpi) {
  Lst.SetIndent(ScaleForDpi(kTreeIndent, dpi));
}

}  // namespace orvane
