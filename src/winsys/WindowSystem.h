#pragma once
// The window-system operations the program relies on, as one interface, so that the
// logic that sequences them can run against a fake desktop in tests. No <windows.h>
// here: handles and message parameters keep their pointer width in portable types.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "contract/Handles.h"

namespace orvane {

using MessageId = std::uint32_t;  // UINT
using LResult = std::intptr_t;    // LRESULT

// Return false to stop an enumeration.
using WindowVisitor = std::function<bool(WindowHandle)>;

// Longest caption or class name read, in characters (a 260-character buffer with its NUL).
inline constexpr std::size_t kMaxWindowText = 259;

// Whether an acting call on a window was carried out while Orvane waited. NotAnswered:
// the window's thread did not take the call within the bound; the system may still carry
// it out later, when that thread answers again.
enum class CallResult { Done, NotAnswered };

// How long a command waits for another thread's window before it gives up.
inline constexpr std::uint32_t kAnswerTimeoutMs = 2000;
// How long a send waits for the receiver's answer. Generous, so that a slow but live
// window still answers; bounded, so that a window that stopped answering cannot freeze us.
inline constexpr std::uint32_t kSendTimeoutMs = 5000;

// Which of a window's two style words.
enum class StyleKind { Style, ExStyle };

// Where a window is put in the z-order.
enum class ZOrder { Topmost, NotTopmost };

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Every top-level window, hidden ones included, in the system's order.
  virtual void EnumTopLevel(const WindowVisitor& visit) = 0;
  // Every descendant of a window, at any depth, depth first; nothing for a window that has gone.
  virtual void EnumDescendants(WindowHandle window, const WindowVisitor& visit) = 0;
  // The window's own child windows, in the system's order; nothing for a window that has gone.
  virtual void EnumChildren(WindowHandle window, const WindowVisitor& visit) {
    EnumDescendants(window, [&](WindowHandle child) { return ParentOf(child) != window || visit(child); });
  }
  // The window just above it in the z-order among its siblings (the one reported before
  // it when they are listed); 0 when it is the first, or has gone.
  virtual WindowHandle PreviousSibling(WindowHandle window) = 0;
  // The window's parent; 0 for a top-level window or one that has gone.
  virtual WindowHandle ParentOf(WindowHandle window) = 0;
  // The window's parent (0 for a top-level window), or nothing when it has gone: one
  // question to the system where IsWindow and ParentOf would be two.
  virtual std::optional<WindowHandle> ParentIfAlive(WindowHandle window) {
    if (!IsWindow(window)) return std::nullopt;
    return ParentOf(window);
  }
  // Whether the window has at least one child window, without listing them.
  virtual bool HasChildWindow(WindowHandle window) = 0;
  // Caption and class name, at most kMaxWindowText characters; empty on failure.
  virtual std::wstring WindowText(WindowHandle window) = 0;
  virtual std::wstring ClassName(WindowHandle window) = 0;
  // The control id (GWLP_ID); 0 for none, or for a window that has gone.
  virtual std::int64_t ControlId(WindowHandle window) = 0;
  // The file name of the window's program ("notepad.exe"); empty when it has gone or the
  // system will not say.
  virtual std::wstring ProgramFileName(WindowHandle window) = 0;

  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  virtual bool IsWindowEnabled(WindowHandle window) = 0;

  // The acting calls below wait for the window's thread when it is another thread's, and
  // a program that has stopped answering must not hold Orvane: each wait is bounded, and
  // the result says whether the window's thread answered in time. Calls on windows of
  // Orvane's own thread are made directly and always answer.
  virtual CallResult ShowWindow(WindowHandle window, bool show) = 0;
  virtual CallResult EnableWindow(WindowHandle window, bool enable) = 0;
  // Sets the caption (also of another program's child control); waits at most timeoutMs.
  virtual CallResult SetWindowText(WindowHandle window, const std::wstring& text,
                                   std::uint32_t timeoutMs = kAnswerTimeoutMs) = 0;
  virtual std::uint32_t GetExStyle(WindowHandle window) = 0;
  virtual CallResult SetExStyle(WindowHandle window, std::uint32_t exStyle) = 0;
  // Writes the style and has the frame worked out again (SWP_FRAMECHANGED).
  virtual CallResult SetStyle(WindowHandle window, StyleKind kind, std::uint32_t style) = 0;
  // Moves the window in the z-order without activating it.
  virtual CallResult SetZOrder(WindowHandle window, ZOrder place) = 0;

  // The layered-window functions may be missing from the system.
  virtual bool CanReadLayeredAlpha() = 0;
  virtual bool CanSetLayeredAlpha() = 0;
  // The window's alpha, or nothing when it cannot be read.
  virtual std::optional<std::uint8_t> LayeredAlpha(WindowHandle window) = 0;
  // Sets the alpha with key colour 0 and LWA_ALPHA; nothing when the function is missing.
  virtual CallResult SetLayeredAlpha(WindowHandle window, std::uint8_t alpha) = 0;

  // Sends and waits at most timeoutMs for the receiver's result; nothing when it did not
  // answer in that time. A send that fails otherwise (the window has gone) gives 0.
  virtual std::optional<LResult> SendMessage(WindowHandle window, MessageId msg, WParam wParam, LParam lParam,
                                             std::uint32_t timeoutMs) = 0;
  // Whether the window belongs to this process: its procedure would run inside our send.
  virtual bool BelongsToThisProcess(WindowHandle window) = 0;
  virtual std::uint32_t TickCount() = 0;
};

// Processes the application's pending messages (the rebuild lets the notice paint).
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual void ProcessPending() = 0;
};

}  // namespace orvane
