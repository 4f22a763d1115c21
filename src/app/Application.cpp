#include "app/Application.h"

#include <commctrl.h>

#include <iterator>

#include "commands/PointerMessages.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

HACCEL Shortcuts() {
  static ACCEL table[] = {{FVIRTKEY | FCONTROL, 'S', kShortcutSaveSnapshot},
                          {FVIRTKEY | FCONTROL, 'F', kShortcutFind},
                          {FVIRTKEY, VK_F3, kShortcutFindNext},
                          {FVIRTKEY | FSHIFT, VK_F3, kShortcutFindPrevious},
                          {FVIRTKEY | FCONTROL, 'L', kShortcutLogMessages},
                          {FVIRTKEY | FCONTROL, 'J', kShortcutJournal}};
  static const HACCEL shortcuts = CreateAcceleratorTableW(table, static_cast<int>(std::size(table)));
  return shortcuts;
}

// A message whose parameters hold addresses is only ever sent: the window takes the
// address as its own memory. The system refuses to post most of them, but not all
// (WM_NOTIFY, WM_DPICHANGED, and the controls' own messages, WM_USER up to WM_APP, whose
// parameters are often addresses), and anyone on the desktop can post to our windows: one
// made-up address would bring the program down. Our controls are never posted their own
// messages; the hook application's events come posted in that range to the watcher's
// window, which is no control.
bool CarriesAddress(const MSG& msg) {
  if (msg.message >= WM_USER && msg.message < WM_APP)
    return msg.hwnd != nullptr && (GetWindowLongW(msg.hwnd, GWL_STYLE) & WS_CHILD) != 0;
  const PointerParams pointers = MessagePointerParams(static_cast<MessageId>(msg.message));
  return (pointers.wParam && msg.wParam != 0) || (pointers.lParam && msg.lParam != 0);
}

// The controls of the system's own dialogs (the save dialog's views and boxes) may post
// themselves messages of their own range: those are left to them. Their system messages
// that carry addresses are never posted, by them or by anyone honest.
bool InSystemDialog(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  wchar_t name[8] = L"";
  return root != nullptr && GetClassNameW(root, name, 8) > 0 && lstrcmpW(name, L"#32770") == 0;
}

// Every loop of the thread calls it, the system's own modal loops (menus, message boxes,
// the save dialog) included, which DispatchOne never sees: a posted message that would
// hand a window a made-up address arrives as WM_NULL.
LRESULT CALLBACK NullPostedAddresses(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION && lParam != 0) {
    MSG& msg = *reinterpret_cast<MSG*>(lParam);
    if (CarriesAddress(msg) && !(msg.message >= WM_USER && msg.message < WM_APP && InSystemDialog(msg.hwnd))) {
      msg.message = WM_NULL;
      msg.wParam = 0;
      msg.lParam = 0;
    }
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

bool GuardPostedAddresses() {
  // A hook of this thread only, with no library: nothing is loaded into other programs.
  static const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, NullPostedAddresses, nullptr, GetCurrentThreadId());
  return hook != nullptr;
}

namespace {

// A menu's or a tooltip's window: made and gone by the system as the user points and clicks.
bool IsPassingClass(HWND window) {
  wchar_t className[32] = L"";
  const int length = GetClassNameW(window, className, 32);
  if (length <= 0) return false;
  return CompareStringOrdinal(className, length, L"#32768", -1, TRUE) == CSTR_EQUAL ||
         CompareStringOrdinal(className, length, TOOLTIPS_CLASSW, -1, TRUE) == CSTR_EQUAL;
}

LRESULT CALLBACK NotePassingWindows(int code, WPARAM wParam, LPARAM lParam) {
  const auto window = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_CREATEWND && IsPassingClass(window)) AddOwnOverlay(window);
  if (code == HCBT_DESTROYWND) RemoveOwnOverlay(window);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool KeepPassingWindowsOutOfTheTree() {
  static const HHOOK hook = SetWindowsHookExW(WH_CBT, NotePassingWindows, nullptr, GetCurrentThreadId());
  return hook != nullptr;
}

void DispatchOne(HWND mainWindow, MSG& msg) {
  // Everything taken from the queue was posted (or is input): sent messages never come here.
  if (CarriesAddress(msg)) return;
  // Only keyboard messages can be shortcuts or dialog keys. Anything else (the watcher's
  // desktop events and mouse moves, timers) goes straight to its window: asking which
  // window it is for costs requests to Wine's server, and a burst brings thousands.
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) {
    DispatchMessageW(&msg);
    return;
  }
  if (mainWindow != nullptr && msg.hwnd != nullptr) {
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    const bool keysWindow =
        root != nullptr && root != mainWindow && GetWindow(root, GW_OWNER) == mainWindow && GetPropW(root, kDialogKeysProperty);
    if ((root == mainWindow || keysWindow) && TranslateAcceleratorW(mainWindow, Shortcuts(), &msg)) return;
    if (keysWindow && msg.message == WM_KEYDOWN && msg.wParam == VK_F5) {
      SendMessageW(root, WM_COMMAND, MAKEWPARAM(kShortcutReadAgain, 1), 0);
      return;
    }
    if (keysWindow && IsDialogMessageW(root, &msg)) return;
  }
  if (mainWindow != nullptr && IsDialogMessageW(mainWindow, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int RunMessageLoop(HWND mainWindow) {
  MSG msg{};
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    DispatchOne(mainWindow, msg);
  }
  return static_cast<int>(msg.wParam);
}

void Win32MessagePump::MarkerDispatched(WPARAM number) {
  const auto n = static_cast<std::uint32_t>(number);
  if (static_cast<std::int32_t>(n - lastMarkerReached_) > 0) lastMarkerReached_ = n;
}

void Win32MessagePump::ProcessPending() {
  const std::uint32_t marker = ++nextMarker_;
  auto reached = [&] { return static_cast<std::int32_t>(lastMarkerReached_ - marker) >= 0; };
  // Without a main window the marker goes to the thread; a nested loop may drop it,
  // and then the pass ends when no posted message is left.
  if (!PostMessageW(mainWindow_, kPumpMarkerMessage, marker, 0)) MarkerDispatched(marker);
  const DWORD start = GetTickCount();
  MSG msg;

  // Posted messages up to the marker, which stands behind all that were waiting. A
  // timer is only generated once no posted message waits: met here, the marker has gone
  // (taken by a nested loop) and the pass ends with that tick.
  while (!reached() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (msg.message == kPumpMarkerMessage && msg.hwnd == mainWindow_) {
      MarkerDispatched(msg.wParam);
      continue;
    }
    DispatchOne(mainWindow_, msg);
    if (msg.message == WM_TIMER) break;
  }
  MarkerDispatched(marker);  // a pass that ended early takes its marker with it

  // Input that was waiting (key strokes for dialog navigation, clicks): by its time
  // stamp, as input cannot be marked; the first that came later ends the pass.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(mainWindow_, msg);
    if (static_cast<LONG>(msg.time - start) > 0) break;
  }

  // WM_PAINT is generated, not queued: paint what is invalid once, here.
  if (mainWindow_ != nullptr && IsWindow(mainWindow_)) {
    RedrawWindow(mainWindow_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

}  // namespace orvane
