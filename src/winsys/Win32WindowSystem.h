#pragma once
// The window-system operations, implemented with user32.
#include <windows.h>

#include <functional>
#include <string>

#include "common/Raii.h"
#include "winsys/WindowSystem.h"

namespace orvane {

inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// The layered-window functions are looked up by name: a system may lack them.
using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
using GetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF*, BYTE*, DWORD*);
extern SetLayeredWindowAttributesFn SetLayeredWindowAttributesProc;
extern GetLayeredWindowAttributesFn GetLayeredWindowAttributesProc;
void LookUpSetLayeredWindowAttributes();  // before the main window exists
void LookUpGetLayeredWindowAttributes();  // when the main window is created

// Starts a program by its full path, quoted, with its window hidden: the path alone names
// what runs, so neither a file of the same name in the current folder nor spaces in the
// path can change it. The process handle (to wait on), empty when it cannot start.
UniqueHandle StartHidden(const std::wstring& path);

// Orvane's own passing windows (the highlight frame it draws over others, the find bar):
// left out of the top-level windows that EnumTopLevel reports and of the desktop's
// events. GUI thread only.
void AddOwnOverlay(HWND window);
void RemoveOwnOverlay(HWND window);
bool IsOwnOverlay(HWND window);

// Runs a call on another thread's window that has no bounded form of its own on a worker
// thread, waiting at most kAnswerTimeoutMs and handling sent messages meanwhile; a window
// of this thread is called directly.
CallResult CallBounded(HWND window, std::function<void()> work);

class Win32WindowSystem : public WindowSystem {
 public:
  void EnumTopLevel(const WindowVisitor& visit) override;
  void EnumDescendants(WindowHandle window, const WindowVisitor& visit) override;
  void EnumChildren(WindowHandle window, const WindowVisitor& visit) override;
  bool HasChildWindow(WindowHandle window) override;
  WindowHandle ParentOf(WindowHandle window) override;
  std::optional<WindowHandle> ParentIfAlive(WindowHandle window) override;
  WindowHandle PreviousSibling(WindowHandle window) override;
  std::wstring WindowText(WindowHandle window) override;
  std::wstring ClassName(WindowHandle window) override;
  std::int64_t ControlId(WindowHandle window) override;
  std::wstring ProgramFileName(WindowHandle window) override;

  bool IsWindow(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsWindowEnabled(WindowHandle window) override;
  // Windows of Orvane's own thread are called directly. For other threads' windows:
  // ShowWindowAsync; WM_SETTEXT sent with a time-out; and the calls without a bounded
  // form (EnableWindow, the extended style, the layered alpha) on a worker thread that
  // Orvane waits for at most kAnswerTimeoutMs, handling sent messages meanwhile. While
  // such a call to a thread has not come back, further ones to it report NotAnswered at
  // once.
  CallResult ShowWindow(WindowHandle window, bool show) override;
  CallResult EnableWindow(WindowHandle window, bool enable) override;
  CallResult SetWindowText(WindowHandle window, const std::wstring& text,
                           std::uint32_t timeoutMs = kAnswerTimeoutMs) override;
  std::uint32_t GetExStyle(WindowHandle window) override;
  CallResult SetExStyle(WindowHandle window, std::uint32_t exStyle) override;
  CallResult SetStyle(WindowHandle window, StyleKind kind, std::uint32_t style) override;
  CallResult SetZOrder(WindowHandle window, ZOrder place) override;

  bool CanReadLayeredAlpha() override;
  bool CanSetLayeredAlpha() override;
  std::optional<std::uint8_t> LayeredAlpha(WindowHandle window) override;
  CallResult SetLayeredAlpha(WindowHandle window, std::uint8_t alpha) override;

  std::optional<LResult> SendMessage(WindowHandle window, MessageId msg, WParam wParam, LParam lParam,
                                     std::uint32_t timeoutMs) override;
  bool BelongsToThisProcess(WindowHandle window) override;
  std::uint32_t TickCount() override;
};

}  // namespace orvane
