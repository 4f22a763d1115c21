#include "winsys/Win32WindowSystem.h"

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "common/AppError.h"

namespace orvane {

SetLayeredWindowAttributesFn SetLayeredWindowAttributesProc = nullptr;
GetLayeredWindowAttributesFn GetLayeredWindowAttributesProc = nullptr;

namespace {

template <typename Fn>
Fn LookUpUser32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"User32.dll");
  if (user32 == nullptr) return nullptr;
  // Through void(*)() so that the compiler accepts the change of function type.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

BOOL CALLBACK Visit(HWND window, LPARAM visitor) {
  return (*reinterpret_cast<const WindowVisitor*>(visitor))(FromHwnd(window)) ? TRUE : FALSE;
}

template <int(WINAPI* Read)(HWND, LPWSTR, int)>
std::wstring ReadText(WindowHandle window) {
  wchar_t buffer[kMaxWindowText + 1] = {};
  Read(ToHwnd(window), buffer, static_cast<int>(kMaxWindowText + 1));
  // The text up to its first NUL, within the buffer. The count returned is not used: it
  // is whatever the window's WM_GETTEXT answered, and an own window may answer anything.
  return std::wstring(buffer, wcsnlen(buffer, kMaxWindowText));
}

bool IsOwnThreadWindow(HWND window) {
  return ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

// A call on another thread's window that has no bounded form of its own, run on a worker
// thread while the caller waits a bounded time. A worker that is still waiting for its
// target is left to finish when the target answers (or ends); the caller goes on.
struct BoundedCall {
  explicit BoundedCall(std::function<void()> w)
      : work(std::move(w)), done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~BoundedCall() {
    if (done != nullptr) ::CloseHandle(done);
  }
  BoundedCall(const BoundedCall&) = delete;
  BoundedCall& operator=(const BoundedCall&) = delete;
  std::function<void()> work;
  HANDLE done;
};

// Per target thread, the last call that did not come back in time. Touched only by the
// GUI thread.
std::map<DWORD, std::shared_ptr<BoundedCall>>& PendingCalls() {
  static std::map<DWORD, std::shared_ptr<BoundedCall>> pending;
  return pending;
}

DWORD WINAPI RunBoundedCall(LPVOID parameter) {
  std::unique_ptr<std::shared_ptr<BoundedCall>> call(static_cast<std::shared_ptr<BoundedCall>*>(parameter));
  (*call)->work();
  ::SetEvent((*call)->done);
  return 0;
}

// Waits for the event, handling the messages other threads send to this one meanwhile,
// as SendMessage itself does: a target that sends back to Orvane while it handles the
// call would otherwise wait for us while we wait for it.
bool WaitHandlingSentMessages(HANDLE done, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    const ULONGLONG now = ::GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD waited = ::MsgWaitForMultipleObjects(1, &done, FALSE, left, QS_SENDMESSAGE);
    if (waited == WAIT_OBJECT_0) return true;
    if (waited != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}


}  // namespace

CallResult CallBounded(HWND window, std::function<void()> work) {
  const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
  if (thread == 0 || thread == ::GetCurrentThreadId()) {
    work();  // gone (the call fails at once) or our own window: no wait on anyone
    return CallResult::Done;
  }
  std::shared_ptr<BoundedCall>& pending = PendingCalls()[thread];
  if (pending != nullptr) {
    // That thread has not taken the previous call yet: asking again would only wait the
    // whole bound again and leave one more worker behind.
    if (::WaitForSingleObject(pending->done, 0) == WAIT_TIMEOUT) return CallResult::NotAnswered;
    pending.reset();
  }
  auto call = std::make_shared<BoundedCall>(std::move(work));
  if (call->done == nullptr) throw AppError(L"Cannot create an event");
  auto* parameter = new std::shared_ptr<BoundedCall>(call);
  const HANDLE worker = ::CreateThread(nullptr, 0, RunBoundedCall, parameter, 0, nullptr);
  if (worker == nullptr) {
    delete parameter;
    throw AppError(L"Cannot start a thread");
  }
  ::CloseHandle(worker);
  if (WaitHandlingSentMessages(call->done, kAnswerTimeoutMs)) return CallResult::Done;
  PendingCalls()[thread] = call;
  return CallResult::NotAnswered;
}

namespace {
// The UI thread adds and removes them; the find index's worker asks too.
std::mutex overlaysLock;
std::set<HWND>& Overlays() {
  static std::set<HWND> overlays;
  return overlays;
}
}  // namespace

void AddOwnOverlay(HWND window) {
  const std::lock_guard lock(overlaysLock);
  Overlays().insert(window);
}
void RemoveOwnOverlay(HWND window) {
  const std::lock_guard lock(overlaysLock);
  Overlays().erase(window);
}
bool IsOwnOverlay(HWND window) {
  const std::lock_guard lock(overlaysLock);
  return Overlays().count(window) != 0;
}

void LookUpSetLayeredWindowAttributes() {
  SetLayeredWindowAttributesProc = LookUpUser32<SetLayeredWindowAttributesFn>("SetLayeredWindowAttributes");
}

void LookUpGetLayeredWindowAttributes() {
  GetLayeredWindowAttributesProc = LookUpUser32<GetLayeredWindowAttributesFn>("GetLayeredWindowAttributes");
}

void Win32WindowSystem::EnumTopLevel(const WindowVisitor& visit) {
  // Orvane's own highlight frame is no window of the desktop's.
  const WindowVisitor skipOverlays = [&visit](WindowHandle window) {
    return IsOwnOverlay(ToHwnd(window)) || visit(window);
  };
  ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&skipOverlays));
}

void Win32WindowSystem::EnumDescendants(WindowHandle window, const WindowVisitor& visit) {
  // EnumChildWindows with no window lists the top-level windows instead.
  if (window == 0 || !::IsWindow(ToHwnd(window))) return;
  ::EnumChildWindows(ToHwnd(window), Visit, reinterpret_cast<LPARAM>(&visit));
}

void Win32WindowSystem::EnumChildren(WindowHandle window, const WindowVisitor& visit) {
  if (window == 0) return;  // GW_CHILD of no window fails; the desktop's are not children
  // The walk is bounded: a child moved in the z-order meanwhile could send it round again.
  std::size_t left = 1u << 16;
  for (HWND child = ::GetWindow(ToHwnd(window), GW_CHILD); child != nullptr && left-- > 0;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!visit(FromHwnd(child))) return;
  }
}

WindowHandle Win32WindowSystem::PreviousSibling(WindowHandle window) {
  return FromHwnd(::GetWindow(ToHwnd(window), GW_HWNDPREV));
}

WindowHandle Win32WindowSystem::ParentOf(WindowHandle window) {
  // GA_PARENT, unlike GetParent, never gives an owner; a top-level window's is the desktop.
  const HWND parent = GetAncestor(ToHwnd(window), GA_PARENT);
  return parent == nullptr || parent == GetDesktopWindow() ? 0 : FromHwnd(parent);
}

std::optional<WindowHandle> Win32WindowSystem::ParentIfAlive(WindowHandle window) {
  const HWND parent = GetAncestor(ToHwnd(window), GA_PARENT);
  if (parent == nullptr) return std::nullopt;  // only a window that has gone has none
  return parent == GetDesktopWindow() ? 0 : FromHwnd(parent);
}

bool Win32WindowSystem::HasChildWindow(WindowHandle window) {
  // One look-up, where enumerating would first list every descendant.
  return ::GetWindow(ToHwnd(window), GW_CHILD) != nullptr;
}

std::wstring Win32WindowSystem::WindowText(WindowHandle window) {
  return ReadText<::GetWindowTextW>(window);
}

std::wstring Win32WindowSystem::ClassName(WindowHandle window) {
  return ReadText<::GetClassNameW>(window);
}

std::int64_t Win32WindowSystem::ControlId(WindowHandle window) {
  return static_cast<std::int64_t>(::GetWindowLongPtrW(ToHwnd(window), GWLP_ID));
}

std::wstring Win32WindowSystem::ProgramFileName(WindowHandle window) {
  DWORD processId = 0;
  if (::GetWindowThreadProcessId(ToHwnd(window), &processId) == 0) return {};
  const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  wchar_t path[MAX_PATH * 4] = L"";
  DWORD size = MAX_PATH * 4;
  if (!::QueryFullProcessImageNameW(process.Get(), 0, path, &size)) return {};
  const std::wstring_view full(path, size);
  const std::size_t slash = full.find_last_of(L"\\/");
  return std::wstring(slash == std::wstring_view::npos ? full : full.substr(slash + 1));
}

bool Win32WindowSystem::IsWindow(WindowHandle window) { return ::IsWindow(ToHwnd(window)) != FALSE; }

bool Win32WindowSystem::IsWindowVisible(WindowHandle window) {
  return ::IsWindowVisible(ToHwnd(window)) != FALSE;
}

bool Win32WindowSystem::IsWindowEnabled(WindowHandle window) {
  return ::IsWindowEnabled(ToHwnd(window)) != FALSE;
}

CallResult Win32WindowSystem::ShowWindow(WindowHandle window, bool show) {
  const int command = show ? SW_SHOW : SW_HIDE;
  // The asynchronous form posts the change to the window's thread and never waits.
  if (IsOwnThreadWindow(ToHwnd(window))) {
    ::ShowWindow(ToHwnd(window), command);
  } else {
    ::ShowWindowAsync(ToHwnd(window), command);
  }
  return CallResult::Done;
}

CallResult Win32WindowSystem::EnableWindow(WindowHandle window, bool enable) {
  const HWND hwnd = ToHwnd(window);
  return CallBounded(hwnd, [hwnd, enable] { ::EnableWindow(hwnd, enable ? TRUE : FALSE); });
}

CallResult Win32WindowSystem::SetWindowText(WindowHandle window, const std::wstring& text,
                                            std::uint32_t timeoutMs) {
  const HWND hwnd = ToHwnd(window);
  if (IsOwnThreadWindow(hwnd)) {
    ::SetWindowTextW(hwnd, text.c_str());
    return CallResult::Done;
  }
  // WM_SETTEXT rather than SetWindowText, which cannot change the text of another
  // program's control; an explicit time-out, since a thread blocked elsewhere is never
  // flagged as hung under Wine, nor on Windows for its first seconds.
  DWORD_PTR result = 0;
  if (::SendMessageTimeoutW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                            SMTO_ABORTIFHUNG, timeoutMs, &result) == 0 &&
      ::IsWindow(hwnd)) {
    return CallResult::NotAnswered;
  }
  return CallResult::Done;
}

std::uint32_t Win32WindowSystem::GetExStyle(WindowHandle window) {
  return static_cast<std::uint32_t>(::GetWindowLongPtrW(ToHwnd(window), GWL_EXSTYLE));
}

CallResult Win32WindowSystem::SetExStyle(WindowHandle window, std::uint32_t exStyle) {
  // Sends WM_STYLECHANGING and WM_STYLECHANGED to the window's thread and waits for both.
  const HWND hwnd = ToHwnd(window);
  return CallBounded(hwnd, [hwnd, exStyle] {
    ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
  });
}

CallResult Win32WindowSystem::SetStyle(WindowHandle window, StyleKind kind, std::uint32_t style) {
  const HWND hwnd = ToHwnd(window);
  const int index = kind == StyleKind::Style ? GWL_STYLE : GWL_EXSTYLE;
  // Both wait for the window's thread (WM_STYLECHANGING/ED, WM_NCCALCSIZE): one bounded call.
  return CallBounded(hwnd, [hwnd, index, style] {
    ::SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(static_cast<LONG>(style)));
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  });
}

CallResult Win32WindowSystem::SetZOrder(WindowHandle window, ZOrder place) {
  const HWND hwnd = ToHwnd(window);
  HWND after = HWND_TOPMOST;
  switch (place) {
    case ZOrder::Topmost: after = HWND_TOPMOST; break;
    case ZOrder::NotTopmost: after = HWND_NOTOPMOST; break;
  }
  return CallBounded(hwnd, [hwnd, after] {
    ::SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  });
}

bool Win32WindowSystem::CanReadLayeredAlpha() { return GetLayeredWindowAttributesProc != nullptr; }

bool Win32WindowSystem::CanSetLayeredAlpha() { return SetLayeredWindowAttributesProc != nullptr; }

std::optional<std::uint8_t> Win32WindowSystem::LayeredAlpha(WindowHandle window) {
  BYTE alpha = 0;
  if (GetLayeredWindowAttributesProc == nullptr ||
      !GetLayeredWindowAttributesProc(ToHwnd(window), nullptr, &alpha, nullptr)) {
    return std::nullopt;
  }
  return alpha;
}

CallResult Win32WindowSystem::SetLayeredAlpha(WindowHandle window, std::uint8_t alpha) {
  const SetLayeredWindowAttributesFn set = SetLayeredWindowAttributesProc;
  if (set == nullptr) return CallResult::Done;
  const HWND hwnd = ToHwnd(window);
  return CallBounded(hwnd, [set, hwnd, alpha] { set(hwnd, 0, alpha, LWA_ALPHA); });
}

std::optional<LResult> Win32WindowSystem::SendMessage(WindowHandle window, MessageId msg, WParam wParam,
                                                      LParam lParam, std::uint32_t timeoutMs) {
  // An explicit time-out: SMTO_ABORTIFHUNG alone bounds nothing for a thread that is busy
  // but not yet flagged as hung, and Wine never flags a thread blocked in a send.
  DWORD_PTR result = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (::SendMessageTimeoutW(ToHwnd(window), msg, wParam, lParam,
                            SMTO_NORMAL | SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, timeoutMs,
                            &result) == 0) {
    if (::GetLastError() == ERROR_TIMEOUT) return std::nullopt;
    return 0;
  }
  return static_cast<LResult>(result);
}

bool Win32WindowSystem::BelongsToThisProcess(WindowHandle window) {
  DWORD process = 0;
  return ::GetWindowThreadProcessId(ToHwnd(window), &process) != 0 &&
         process == ::GetCurrentProcessId();
}

UniqueHandle StartHidden(const std::wstring& path) {
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return UniqueHandle();
  }
  ::CloseHandle(process.hThread);
  return UniqueHandle(process.hProcess);
}

std::uint32_t Win32WindowSystem::TickCount() { return ::GetTickCount(); }

}  // namespace orvane
