#include "winsys/Win32WindowSystem.h"

#include <cwchar>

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

}  // namespace

void LookUpSetLayeredWindowAttributes() {
  SetLayeredWindowAttributesProc = LookUpUser32<SetLayeredWindowAttributesFn>("SetLayeredWindowAttributes");
}

void LookUpGetLayeredWindowAttributes() {
  GetLayeredWindowAttributesProc = LookUpUser32<GetLayeredWindowAttributesFn>("GetLayeredWindowAttributes");
}

void Win32WindowSystem::EnumTopLevel(const WindowVisitor& visit) {
  ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&visit));
}

void Win32WindowSystem::EnumDescendants(WindowHandle window, const WindowVisitor& visit) {
  // EnumChildWindows with no window lists the top-level windows instead.
  if (window == 0 || !::IsWindow(ToHwnd(window))) return;
  ::EnumChildWindows(ToHwnd(window), Visit, reinterpret_cast<LPARAM>(&visit));
}

bool Win32WindowSystem::HasChildWindow(WindowHandle window) {
  // One look-up, where enumerating would first list every descendant.
  return ::GetWindow(ToHwnd(window), GW_CHILD) != nullptr;
}

std::wstring Win32WindowSystem::WindowText(WindowHandle window) { return ReadText<::GetWindowTextW>(window); }

std::wstring Win32WindowSystem::ClassName(WindowHandle window) { return ReadText<::GetClassNameW>(window); }

bool Win32WindowSystem::IsWindow(WindowHandle window) { return ::IsWindow(ToHwnd(window)) != FALSE; }

bool Win32WindowSystem::IsWindowVisible(WindowHandle window) { return ::IsWindowVisible(ToHwnd(window)) != FALSE; }

bool Win32WindowSystem::IsWindowEnabled(WindowHandle window) { return ::IsWindowEnabled(ToHwnd(window)) != FALSE; }

void Win32WindowSystem::ShowWindow(WindowHandle window, bool show) {
  ::ShowWindow(ToHwnd(window), show ? SW_SHOW : SW_HIDE);
}

void Win32WindowSystem::EnableWindow(WindowHandle window, bool enable) {
  ::EnableWindow(ToHwnd(window), enable ? TRUE : FALSE);
}

void Win32WindowSystem::SetWindowText(WindowHandle window, const std::wstring& text) {
  ::SetWindowTextW(ToHwnd(window), text.c_str());
}

std::uint32_t Win32WindowSystem::GetExStyle(WindowHandle window) {
  return static_cast<std::uint32_t>(::GetWindowLongW(ToHwnd(window), GWL_EXSTYLE));
}

void Win32WindowSystem::SetExStyle(WindowHandle window, std::uint32_t exStyle) {
  ::SetWindowLongW(ToHwnd(window), GWL_EXSTYLE, static_cast<LONG>(exStyle));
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

void Win32WindowSystem::SetLayeredAlpha(WindowHandle window, std::uint8_t alpha) {
  if (SetLayeredWindowAttributesProc != nullptr) {
    SetLayeredWindowAttributesProc(ToHwnd(window), 0, alpha, LWA_ALPHA);
  }
}

LResult Win32WindowSystem::SendMessage(WindowHandle window, MessageId msg, WParam wParam, LParam lParam) {
  return ::SendMessageW(ToHwnd(window), msg, wParam, lParam);
}

bool Win32WindowSystem::PostMessage(WindowHandle window, MessageId msg, WParam wParam, LParam lParam) {
  return ::PostMessageW(ToHwnd(window), msg, wParam, lParam) != FALSE;
}

WindowHandle Win32WindowSystem::FindWindow(const std::wstring& className, const std::wstring& title) {
  return FromHwnd(::FindWindowW(className.c_str(), title.c_str()));
}

bool Win32WindowSystem::StartProgramHidden(const std::wstring& path) {
  // The path is quoted so that spaces in it cannot split it into program and arguments.
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

std::uint32_t Win32WindowSystem::TickCount() { return ::GetTickCount(); }

std::wstring Win32WindowSystem::KeyNameText(LParam keyLParam) {
  wchar_t name[80];
  name[0] = L'\0';
  const int length = ::GetKeyNameTextW(static_cast<LONG>(keyLParam), name, 80);
  return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace orvane
