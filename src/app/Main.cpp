// Program entry: the start-up order of Orvane.
#include <windows.h>
#include <commctrl.h>

#include "app/Application.h"
#include "app/MainForm.h"
#include "winsys/Win32WindowSystem.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  using namespace orvane;
  LookUpSetLayeredWindowAttributes();
  GuardPostedAddresses();
  KeepPassingWindowsOutOfTheTree();

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  std::unique_ptr<TOrvane> form;
  try {
    form = TOrvane::Create(instance);
  } catch (const std::exception& e) {
    ReportException(nullptr, e);
    return 1;
  }
  ShowWindow(form->Handle(), show);
  // Activation puts the focus on the first control in tab order; without it, put it there.
  if (GetFocus() == nullptr || GetFocus() == form->Handle()) SetFocus(form->treePanel.RefBtn.Handle());
  return RunMessageLoop(form->Handle());
}
