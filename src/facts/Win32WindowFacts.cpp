#include "facts/Win32WindowFacts.h"

#include <dwmapi.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "common/Raii.h"
#include "contract/ProcessImage.h"
#include "facts/ControlText.h"
#include "facts/OwnSends.h"
#include "model/PropertyRows.h"
#include "model/PointPick.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// dwmapi is loaded when a window's facts are first read, from the system folder only: it
// answers one question (cloaking), and linked at start it would grow every run's working set.
using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
DwmGetWindowAttributeFn DwmAttribute() {
  static const DwmGetWindowAttributeFn attribute = [] {
    HMODULE library = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return DwmGetWindowAttributeFn{};
    // Through void(*)() so that the compiler accepts the change of function type.
    return reinterpret_cast<DwmGetWindowAttributeFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DwmGetWindowAttribute")));
  }();
  return attribute;
}

// The probes' callbacks find their ThreadResponses here, by the thread they run on: an
// answer that comes after its ThreadResponses has gone finds nothing.
struct Registered {
  ThreadResponses* responses;
  DWORD thread;
};
std::mutex registryLock;
std::vector<Registered> registry;
std::atomic<ULONG_PTR> nextToken{1};
// The probes under way, by token: each is one of Orvane's own sends until it is answered.
std::unordered_map<ULONG_PTR, std::uint64_t> probeSends;  // under registryLock

std::wstring HresultReason(HRESULT result) {
  if (result == E_NOTIMPL) return L"not implemented by the system (E_NOTIMPL)";
  wchar_t code[16];
  std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(result));
  return std::wstring(L"failed with ") + code;
}

// A value read with a call that returns 0 both for "none" and for "refused": the last
// error tells them apart.
template <typename T, typename Call>
Fact<T> ReadOrReason(Call call) {
  ::SetLastError(ERROR_SUCCESS);
  const auto value = call();
  const DWORD error = ::GetLastError();
  if (value == 0 && error != ERROR_SUCCESS) return Fact<T>::Refused(ErrorReason(error));
  return Fact<T>::Of(static_cast<T>(value));
}

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::wstring AwarenessName(DPI_AWARENESS_CONTEXT context) {
  if (::AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return L"per monitor v2";
  if (::AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_UNAWARE_GDISCALED)) return L"unaware, GDI scaled";
  switch (::GetAwarenessFromDpiAwarenessContext(context)) {
    case DPI_AWARENESS_UNAWARE: return L"unaware";
    case DPI_AWARENESS_SYSTEM_AWARE: return L"system";
    case DPI_AWARENESS_PER_MONITOR_AWARE: return L"per monitor";
    default: return L"unknown";
  }
}

BOOL CALLBACK CollectProperty(HWND, LPWSTR name, HANDLE data, ULONG_PTR list) {
  WindowProperty property;
  if (IS_INTRESOURCE(name)) {
    property.name = L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(name));
  } else {
    property.name = name;
  }
  property.value = reinterpret_cast<std::uintptr_t>(data);
  reinterpret_cast<std::vector<WindowProperty>*>(list)->push_back(std::move(property));
  return TRUE;
}

using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);

Fact<int> ProcessBits(HANDLE process) {
  static const auto isWow64Process2 = reinterpret_cast<IsWow64Process2Fn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process2")));
  if (isWow64Process2 != nullptr) {
    USHORT processMachine = 0, nativeMachine = 0;
    if (!isWow64Process2(process, &processMachine, &nativeMachine)) {
      return Fact<int>::Refused(ErrorReason(::GetLastError()));
    }
    if (processMachine != IMAGE_FILE_MACHINE_UNKNOWN) return Fact<int>::Of(32);  // under WOW64
    return Fact<int>::Of(nativeMachine == IMAGE_FILE_MACHINE_I386 ? 32 : 64);
  }
  BOOL wow64 = FALSE;
  if (!::IsWow64Process(process, &wow64)) return Fact<int>::Refused(ErrorReason(::GetLastError()));
  return Fact<int>::Of(wow64 ? 32 : static_cast<int>(sizeof(void*) * 8));
}

Fact<bool> ProcessElevated(HANDLE process) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return Fact<bool>::Refused(ErrorReason(::GetLastError()));
  UniqueHandle owned(token);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) {
    return Fact<bool>::Refused(ErrorReason(::GetLastError()));
  }
  return Fact<bool>::Of(elevation.TokenIsElevated != 0);
}

}  // namespace

std::wstring ErrorReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring(L"failed");
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return message + L" (error " + std::to_wstring(error) + L")";
}

std::optional<std::wstring> ProcessImagePathOf(DWORD processId) {
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return std::nullopt;
  return ProcessImagePath(process.Get());
}

std::optional<int> ProcessBitsOf(DWORD processId) {
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return std::nullopt;
  return ProcessBits(process.Get()).value;
}

WindowRecord Win32WindowFacts::Read(WindowHandle window) {
  WindowRecord record;
  record.handle = window;
  const HWND hwnd = ToHwnd(window);
  record.exists = ::IsWindow(hwnd) != FALSE;
  if (!record.exists) return record;

  // InternalGetWindowText reads the stored caption without sending WM_GETTEXT.
  wchar_t text[kMaxWindowText + 1] = L"";
  ::InternalGetWindowText(hwnd, text, static_cast<int>(kMaxWindowText + 1));
  record.caption = text;
  wchar_t className[kMaxWindowText + 1] = L"";
  if (::GetClassNameW(hwnd, className, static_cast<int>(kMaxWindowText + 1)) > 0) {
    record.className = Fact<std::wstring>::Of(className);
  } else {
    record.className = Fact<std::wstring>::Refused(ErrorReason(::GetLastError()));
  }
  record.classAtom = ReadOrReason<std::uint16_t>([&] { return ::GetClassWord(hwnd, GCW_ATOM); });
  record.id = ReadOrReason<std::int64_t>([&] { return ::GetWindowLongPtrW(hwnd, GWLP_ID); });
  record.instance = ReadOrReason<std::uintptr_t>([&] { return ::GetWindowLongPtrW(hwnd, GWLP_HINSTANCE); });
  record.style = ReadOrReason<std::uint32_t>([&] { return ::GetWindowLongPtrW(hwnd, GWL_STYLE); });
  record.exStyle = ReadOrReason<std::uint32_t>([&] { return ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE); });
  record.visible = record.style.value ? Fact<bool>::Of((*record.style.value & WS_VISIBLE) != 0) : Fact<bool>::Of(false);
  record.enabled =
      record.style.value ? Fact<bool>::Of((*record.style.value & WS_DISABLED) == 0) : Fact<bool>::Of(false);
  record.classStyle = ReadOrReason<std::uint32_t>([&] { return ::GetClassLongPtrW(hwnd, GCL_STYLE); });
  // Another process's procedure and class icon are refused (access denied, invalid handle).
  record.windowProcedure = ReadOrReason<std::uintptr_t>([&] { return ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC); });
  record.classIcon = ReadOrReason<std::uintptr_t>([&] { return ::GetClassLongPtrW(hwnd, GCLP_HICON); });

  const bool child = (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
  record.parent = child ? FromHwnd(::GetAncestor(hwnd, GA_PARENT)) : 0;
  record.owner = Fact<WindowHandle>::Of(FromHwnd(::GetWindow(hwnd, GW_OWNER)));
  record.root = Fact<WindowHandle>::Of(FromHwnd(::GetAncestor(hwnd, GA_ROOT)));

  RECT r{};
  if (::GetWindowRect(hwnd, &r)) {
    record.windowRect = Fact<ScreenRect>::Of(FromRect(r));
  } else {
    record.windowRect = Fact<ScreenRect>::Refused(ErrorReason(::GetLastError()));
  }
  if (::GetClientRect(hwnd, &r)) {
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    record.clientRect = Fact<ScreenRect>::Of(FromRect(r));
  } else {
    record.clientRect = Fact<ScreenRect>::Refused(ErrorReason(::GetLastError()));
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (::GetWindowPlacement(hwnd, &placement)) {
    record.normalRect = Fact<ScreenRect>::Of(FromRect(placement.rcNormalPosition));
    record.showCommand = Fact<std::uint32_t>::Of(placement.showCmd);
  } else {
    record.normalRect = Fact<ScreenRect>::Refused(ErrorReason(::GetLastError()));
    record.showCommand = Fact<std::uint32_t>::Refused(record.normalRect.unavailable);
  }
  if (DPI_AWARENESS_CONTEXT context = ::GetWindowDpiAwarenessContext(hwnd)) {
    record.dpiAwareness = Fact<std::wstring>::Of(AwarenessName(context));
  } else {
    record.dpiAwareness = Fact<std::wstring>::Refused(ErrorReason(::GetLastError()));
  }
  record.dpi = ReadOrReason<std::uint32_t>([&] { return ::GetDpiForWindow(hwnd); });

  DWORD processId = 0;
  const DWORD threadId = ::GetWindowThreadProcessId(hwnd, &processId);
  record.processId = Fact<std::uint32_t>::Of(processId);
  record.threadId = Fact<std::uint32_t>::Of(threadId);
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) {
    const std::wstring reason = ErrorReason(::GetLastError());
    record.imagePath = Fact<std::wstring>::Refused(reason);
    record.bits = Fact<int>::Refused(reason);
    record.elevated = Fact<bool>::Refused(reason);
  } else {
    if (std::optional<std::wstring> path = ProcessImagePath(process.Get())) {
      record.imagePath = Fact<std::wstring>::Of(std::move(*path));
    } else {
      record.imagePath = Fact<std::wstring>::Refused(ErrorReason(::GetLastError()));
    }
    record.bits = ProcessBits(process.Get());
    record.elevated = ProcessElevated(process.Get());
  }
  record.responding = Responding(window);

  BOOL cloaked = FALSE;
  const DwmGetWindowAttributeFn attribute = DwmAttribute();
  const HRESULT result = attribute != nullptr ? attribute(hwnd, DWMWA_CLOAKED, &cloaked, sizeof cloaked)
                                              : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  record.cloaked = SUCCEEDED(result) ? Fact<bool>::Of(cloaked != 0) : Fact<bool>::Refused(HresultReason(result));

  std::vector<WindowProperty> properties;
  ::EnumPropsExW(hwnd, CollectProperty, reinterpret_cast<LPARAM>(&properties));
  // This build's pointers are 32 bits: what it reads of a 64-bit program's pointer-sized
  // values has lost its upper half. Handles (icons, menus, windows) are 32 bits in every
  // program and stay.
  if (sizeof(void*) == 4 && record.bits.value == 64) {
    const auto cut = Fact<std::uintptr_t>::Refused(kCutValueReason);
    record.instance = cut;
    record.windowProcedure = cut;
    for (WindowProperty& property : properties)
      property.whole = false;
  }
  record.properties = Fact<std::vector<WindowProperty>>::Of(std::move(properties));
  return record;
}

std::optional<std::uint32_t> Win32WindowFacts::Style(WindowHandle window, StyleKind kind) {
  const HWND hwnd = ToHwnd(window);
  if (!::IsWindow(hwnd)) return std::nullopt;
  return static_cast<std::uint32_t>(::GetWindowLongPtrW(hwnd, kind == StyleKind::Style ? GWL_STYLE : GWL_EXSTYLE));
}

void Win32WindowFacts::ReadTexts(std::vector<WindowRecord>& windows) { ReadControlTexts(windows); }

Fact<bool> Win32WindowFacts::Responding(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  const DWORD thread = ::GetWindowThreadProcessId(hwnd, nullptr);
  if (thread == ::GetCurrentThreadId()) return Fact<bool>::Of(true);
  if (responses_ != nullptr) {
    switch (responses_->Of(hwnd)) {
      case Responsiveness::Responding: return Fact<bool>::Of(true);
      case Responsiveness::NotResponding: return Fact<bool>::Of(false);
      case Responsiveness::Unknown: break;
    }
    if (!waitForUnknown_) return Fact<bool>::Refused(L"asked just now, no answer yet");
  }
  // Not SMTO_ABORTIFHUNG: Wine flags an idle program hung. A thread that answered lately
  // is not asked again, and one that did not answer is not waited for again by this
  // reader, so that reading many windows waits at most once for each thread.
  const ULONGLONG now = ::GetTickCount64();
  if (const auto found = waited_.find(thread);
      found != waited_.end() && (!found->second.answered || now - found->second.at < ThreadAnswers::kAskAgainMs)) {
    return Fact<bool>::Of(found->second.answered);
  }
  DWORD_PTR result = 0;
  bool answered = false;
  {
    const OwnSendSpan own(FromHwnd(hwnd), WM_NULL, thread);
    answered = ::SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL,
                                     static_cast<UINT>(ThreadAnswers::kHungAfterMs), &result) != 0;
  }
  if (!answered && !::IsWindow(hwnd)) return Fact<bool>::Refused(L"the window no longer exists");
  waited_[thread] = {answered, ::GetTickCount64()};
  return Fact<bool>::Of(answered);
}

ThreadResponses::ThreadResponses() : owner_(::GetCurrentThreadId()) {
  const std::lock_guard lock(registryLock);
  registry.push_back({this, owner_});
}

ThreadResponses::~ThreadResponses() {
  const std::lock_guard lock(registryLock);
  std::erase_if(registry, [this](const Registered& r) { return r.responses == this; });
}

Responsiveness ThreadResponses::Of(HWND window) {
  const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
  if (thread == 0) return Responsiveness::Unknown;  // gone
  // Sent from here, the probe would be answered inside the send: this thread is answering.
  if (thread == ::GetCurrentThreadId()) return Responsiveness::Responding;
  const ULONGLONG now = ::GetTickCount64();
  ThreadAnswers::Verdict verdict = answers_.Of(thread, now);
  if (verdict.probeOut) {
    // Whether a probe to a window destroyed before it was answered is ever answered is
    // not documented: one to a window that has gone is given up, and this one asks anew.
    const auto probed = probed_.find(thread);
    if (probed != probed_.end() && probed->second != window && !::IsWindow(probed->second)) {
      answers_.GiveUp(thread);
      verdict = answers_.Of(thread, now);
    }
  }
  if (verdict.probeDue && ::GetCurrentThreadId() == owner_) {
    const ULONG_PTR token = nextToken++;
    const std::uint64_t own = OwnSendBegins(FromHwnd(window), WM_NULL, thread);
    if (!::SendMessageCallbackW(window, WM_NULL, 0, 0, Answer, token)) {
      OwnSendEnds(own);
    } else {
      {
        const std::lock_guard lock(registryLock);
        // A probe never answered stays here: bounded by the threads asked, as its answer is.
        if (probeSends.size() > 4096) probeSends.clear();
        probeSends[token] = own;
      }
      answers_.Sent(thread, token, now);
      probed_[thread] = window;
      if (probed_.size() > 2 * answers_.Size() + 64) {
        std::erase_if(probed_, [](const auto& entry) { return !::IsWindow(entry.second); });
      }
    }
  }
  return verdict.state;
}

void CALLBACK ThreadResponses::Answer(HWND, UINT, ULONG_PTR token, LRESULT) {
  const DWORD self = ::GetCurrentThreadId();
  const ULONGLONG now = ::GetTickCount64();
  std::vector<std::pair<ThreadResponses*, DWORD>> changed;
  {
    const std::lock_guard lock(registryLock);
    if (const auto own = probeSends.find(token); own != probeSends.end()) {
      OwnSendEnds(own->second);
      probeSends.erase(own);
    }
    for (const Registered& r : registry) {
      std::uint32_t thread = 0;
      if (r.thread == self && r.responses->answers_.Answered(token, now, thread))
        changed.emplace_back(r.responses, thread);
    }
  }
  for (auto [responses, thread] : changed) {
    if (responses->onChanged) responses->onChanged(thread);
  }
}

}  // namespace orvane

namespace orvane {

namespace {

bool IsGroupBox(HWND window) {
  wchar_t className[16] = L"";
  if (::GetClassNameW(window, className, 16) <= 0 || ::CompareStringOrdinal(className, -1, L"Button", -1, TRUE) != CSTR_EQUAL)
    return false;
  return (::GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The child of `parent` to go into at the screen point, or nullptr when no visible child
// is there.
HWND ChildToGoInto(HWND parent, POINT point) {
  std::vector<HWND> under;
  std::vector<PointCandidate> candidates;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr && under.size() < 4096;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
    if ((style & WS_VISIBLE) == 0 || (::GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0) continue;
    RECT r{};
    if (!::GetWindowRect(child, &r) || !::PtInRect(&r, point)) continue;
    under.push_back(child);
    candidates.push_back({static_cast<std::int64_t>(r.right - r.left) * (r.bottom - r.top), IsGroupBox(child)});
  }
  const std::optional<std::size_t> picked = PickAmongSiblings(candidates);
  return picked ? under[*picked] : nullptr;
}

}  // namespace

HWND DeepestWindowAt(POINT point) {
  const HWND hit = ::WindowFromPoint(point);
  if (hit == nullptr) return nullptr;
  // The system's pick stops at a disabled control and chooses the first of overlapping
  // siblings (a group box over the button it frames, a panel over a smaller control): from
  // the top-level window down, the smallest window there, group boxes only as a last resort.
  HWND window = ::GetAncestor(hit, GA_ROOT);
  if (window == nullptr) return hit;
  for (int depth = 0; depth < 64; ++depth) {
    const HWND child = ChildToGoInto(window, point);
    if (child == nullptr) break;
    window = child;
  }
  return window;
}

}  // namespace orvane
