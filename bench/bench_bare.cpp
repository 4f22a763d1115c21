// The bare program of the memory comparison: a shown tree view holding the labels (and
// placeholders) of every top-level window, as the program's tree holds them after a
// refresh, and nothing else. With --empty it makes the same window and fills nothing.
// When done it makes a hidden window of class "OrvaneBenchBareReady" and waits to be ended.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "BenchCommon.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  orvane::bench::FloorTree tree;
  if (std::wcsstr(commandLine, L"--empty") == nullptr) tree.FillTopLevel();
  orvane::bench::PumpPending();

  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"OrvaneBenchBareReady";
  RegisterClassW(&wc);
  CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
