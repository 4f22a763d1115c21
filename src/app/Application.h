#pragma once
// The application object: its message loop and the message pump that a rebuild runs.
// The error report lives in ui/ErrorReport.h.
#include <windows.h>

#include <cstdint>

#include "ui/ErrorReport.h"
#include "ui/Shortcuts.h"
#include "ui/ToolFrame.h"
#include "winsys/WindowSystem.h"

namespace orvane {

// Posted to the main window by the pump to mark where the messages waiting at its
// start end; wParam is the pump's number. The main window passes it to
// Win32MessagePump::MarkerDispatched when a nested loop dispatches it.
inline constexpr UINT kPumpMarkerMessage = WM_APP + 0x100;

// A window owned by the main window with kDialogKeysProperty (ui/ToolFrame.h) gets dialog
// keys (Tab, Enter, Esc) from the main window's loop, and the main window's shortcuts.

// Makes every posted message that would hand one of the calling thread's windows a made-up
// address arrive as WM_NULL, in whatever loop takes it. Call once on the UI thread, before
// its first window; false when the system refused the hook.
bool GuardPostedAddresses();

// Makes the menus and tooltips the calling thread opens passing windows of Orvane's own
// (AddOwnOverlay): the tree, the find bar and the desktop events leave them out, as they
// do the highlight frame. Call once on the UI thread, before its first window; false when
// the system refused the hook.
bool KeepPassingWindowsOutOfTheTree();

// Dispatches one message, with the main window's shortcuts and keyboard navigation
// between its controls.
void DispatchOne(HWND mainWindow, MSG& msg);

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop(HWND mainWindow);

class Win32MessagePump : public MessagePump {
 public:
  explicit Win32MessagePump(HWND mainWindow = nullptr) : mainWindow_(mainWindow) {}
  void SetMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }

  // Dispatches the messages that were waiting when it was called, then paints the main
  // window: messages posted meanwhile and timers that fall due meanwhile wait for the
  // message loop, so a steady stream of them cannot keep it going. A WM_QUIT met here
  // ends it and is posted again for the message loop.
  void ProcessPending() override;

  // A marker reached the main window through another loop (a nested pump or a modal
  // dialog's) before its own pump found it.
  static void MarkerDispatched(WPARAM number);

 private:
  HWND mainWindow_;
  static inline std::uint32_t nextMarker_ = 0;
  static inline std::uint32_t lastMarkerReached_ = 0;
};

}  // namespace orvane
