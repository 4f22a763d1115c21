#include "log/MessageLogSession.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "common/AppError.h"
#include "common/Raii.h"
#include "facts/OwnSends.h"
#include "facts/Win32WindowFacts.h"
#include "model/WindowLabel.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

using msglog::Ring;

// Whether a process runs as a 32-bit program on a 64-bit system or any program on a 32-bit one.
bool Is32Bit(HANDLE process) {
  using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
  static const auto isWow64Process2 = reinterpret_cast<IsWow64Process2Fn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process2")));
  if (isWow64Process2 != nullptr) {
    USHORT processMachine = IMAGE_FILE_MACHINE_UNKNOWN, nativeMachine = IMAGE_FILE_MACHINE_UNKNOWN;
    if (isWow64Process2(process, &processMachine, &nativeMachine)) {
      if (processMachine != IMAGE_FILE_MACHINE_UNKNOWN) return true;  // WOW64: a 32-bit program
      return nativeMachine == IMAGE_FILE_MACHINE_I386;
    }
  }
  BOOL wow64 = FALSE;
  if (::IsWow64Process(process, &wow64) && wow64) return true;
  // Not WOW64: the program has the system's own width.
  BOOL selfWow64 = FALSE;
  return sizeof(void*) == 4 && !(::IsWow64Process(::GetCurrentProcess(), &selfWow64) && selfWow64);
}

bool Running(HANDLE process) { return process != nullptr && ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
}

struct ViewTraits {
  using Type = Ring*;
  static void Close(Ring* ring) { ::UnmapViewOfFile(ring); }
};
struct LibraryTraits {
  using Type = HMODULE;
  static void Close(HMODULE module) { ::FreeLibrary(module); }
};

struct OtherWindow {
  HWND except;
  HWND found;
};
BOOL CALLBACK FindOtherWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<OtherWindow*>(lParam);
  if (window == search->except) return TRUE;
  search->found = window;
  return FALSE;
}

// Labels and names are read once per handle; a ring written with made-up handles must not
// grow them for ever.
template <typename Map>
void Bound(Map& cache) {
  if (cache.size() >= 4096) cache.clear();
}

}  // namespace

struct MessageLogSession::Impl {
  WindowHandle window = 0;
  HWND hwnd = nullptr;
  msglog::Scope scope = msglog::Scope::Window;
  DWORD thread = 0;
  UniqueHandle process, threadHandle, mapping;
  Unique<ViewTraits> ring;
  Unique<LibraryTraits> library;
  UniqueHook hooks[3];
  std::uint64_t startTicks = 0, ticksPerSecond = 1;
  std::uint32_t read = 0;
  DropCount dropped;
  OwnDoing ownDoing;
  std::uint64_t lastTakeTicks = 0;
  ThreadResponses responses;
  HWND probed = nullptr;          // the window the responsiveness probes go to
  std::uint32_t lastWritten = 0;  // the ring's count at the last look at the state
  // Read once per handle or message: labels and names of what the log shows again and again.
  std::unordered_map<WindowHandle, bool> inScope;
  std::unordered_map<WindowHandle, std::wstring> labels, classes;
  std::unordered_map<std::uint32_t, std::wstring> registeredNames;

  msglog::RingHeader& Header() const { return ring.Get()->header; }
  bool InScope(WindowHandle of);
  const std::wstring& LabelOf(WindowHandle of);
  const std::wstring& ClassOf(WindowHandle of);
  const std::wstring& RegisteredName(std::uint32_t message);
  void OpenRing(DWORD self);
  void SetHooks(const std::wstring& path);
  HWND ProbeWindow();
};

HWND MessageLogSession::Impl::ProbeWindow() {
  if (probed != nullptr && ::IsWindow(probed)) return probed;
  // A probe is a message: sent to a window of the thread outside the scope, it does not show
  // in the log. Every GUI thread has a top-level window of its own ("Default IME").
  probed = hwnd;
  if (scope == msglog::Scope::Thread) {
    if (::IsWindow(hwnd)) return probed;
  } else if (const HWND root = ::GetAncestor(hwnd, GA_ROOT); root != nullptr && root != hwnd) {
    return probed = root;
  }
  OtherWindow search{hwnd, nullptr};
  ::EnumThreadWindows(thread, FindOtherWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found != nullptr) probed = search.found;
  return probed;
}

void MessageLogSession::Impl::OpenRing(DWORD self) {
  const std::wstring name = msglog::kRingNamePrefix + std::to_wstring(thread);
  constexpr std::uint64_t kSize = sizeof(Ring);
  mapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(kSize >> 32),
                                     static_cast<DWORD>(kSize & 0xFFFFFFFFu), name.c_str()));
  if (!mapping) throw AppError(L"The message log's shared memory cannot be made: " + ErrorReason(::GetLastError()));
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  // One that someone else made smaller than a ring cannot be mapped at a ring's size.
  ring.Reset(static_cast<Ring*>(::MapViewOfFile(mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Ring))));
  if (!ring) throw AppError(L"The message log's shared memory cannot be used: " + ErrorReason(::GetLastError()));
  msglog::RingHeader& header = Header();
  if (existed && header.magic == msglog::kMagic && header.active.load() != 0) {
    const DWORD owner = header.ownerProcess.load();
    if (owner == self) throw AppError(L"Orvane already logs the messages of this window's thread.");
    const UniqueHandle ownerProcess(::OpenProcess(SYNCHRONIZE, FALSE, owner));
    if (Running(ownerProcess.Get())) {
      throw AppError(L"Process " + std::to_wstring(owner) + L" already logs the messages of this window's thread.");
    }
  }
  // Left by a reader that ended or was killed, or new: the hook library writes nothing
  // while it is reset.
  header.active.store(0);
  // A killed reader's hooks live on under Wine (on Windows the system removed them and
  // their handles fail here): left alone they would write every message a second time.
  if (existed && header.magic == msglog::kMagic) {
    for (std::atomic<std::uint64_t>& slot : header.hooks) {
      if (const std::uint64_t stale = slot.exchange(0)) {
        ::UnhookWindowsHookEx(reinterpret_cast<HHOOK>(static_cast<std::uintptr_t>(stale)));
      }
    }
  }
  header.written.store(0);
  header.read.store(0);
  header.dropped.store(0);
  header.taken.store(0);
  header.magic = msglog::kMagic;
  header.version = msglog::kVersion;
  header.ownerProcess.store(self);
  header.thread = thread;
  header.window = static_cast<std::uint64_t>(window);
  header.scope = scope;
  header.reserved = 0;
  for (std::atomic<std::uint64_t>& slot : header.hooks)
    slot.store(0);
  header.active.store(1);
}

void MessageLogSession::Impl::SetHooks(const std::wstring& path) {
  library.Reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!library) throw AppError(L"The hook library " + path + L" cannot be loaded: " + ErrorReason(::GetLastError()));
  struct Hook {
    int kind;
    const char* procedure;
  };
  constexpr Hook kHooks[] = {{WH_CALLWNDPROC, msglog::kCallWndProcExport},
                             {WH_CALLWNDPROCRET, msglog::kCallWndRetProcExport},
                             {WH_GETMESSAGE, msglog::kGetMessageProcExport}};
  for (std::size_t i = 0; i < std::size(kHooks); ++i) {
    const auto procedure =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(::GetProcAddress(library.Get(), kHooks[i].procedure)));
    if (procedure == nullptr) throw AppError(L"The hook library " + path + L" is not Orvane's message log library.");
    hooks[i].Reset(::SetWindowsHookExW(kHooks[i].kind, procedure, library.Get(), thread));
    if (!hooks[i]) {
      throw AppError(L"The message hooks cannot be set on the window's thread: " + ErrorReason(::GetLastError()));
    }
    // The hook library removes them itself if this process dies without doing so.
    Header().hooks[i].store(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hooks[i].Get())));
  }
}

MessageLogSession::MessageLogSession(WindowHandle window, msglog::Scope scope, const std::wstring& hookLibrary)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.window = window;
  s.hwnd = ToHwnd(window);
  s.scope = scope;
  DWORD processId = 0;
  s.thread = ::IsWindow(s.hwnd) ? ::GetWindowThreadProcessId(s.hwnd, &processId) : 0;
  if (s.thread == 0) throw AppError(L"The window no longer exists.");
  const DWORD self = ::GetCurrentProcessId();
  if (processId == self) throw AppError(L"Orvane cannot log its own windows.");
  s.process.Reset(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId));
  if (!s.process) {
    throw AppError(L"The program of this window cannot be looked at: " + ErrorReason(::GetLastError()));
  }
  // A hook library is loaded only into programs of its own width.
  const bool target32 = Is32Bit(s.process.Get());
  if (target32 != Is32Bit(::GetCurrentProcess())) {
    throw AppError(target32 ? L"This window belongs to a 32-bit program: the 32-bit build of Orvane logs it."
                            : L"This window belongs to a 64-bit program: the 64-bit build of Orvane logs it.");
  }
  s.threadHandle.Reset(::OpenThread(SYNCHRONIZE, FALSE, s.thread));
  const std::wstring path = hookLibrary.empty() ? ProgramFolder() + msglog::kHookLibraryFile : hookLibrary;
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    throw AppError(L"The hook library " + path + L" is missing: Orvane logs messages with it.");
  }
  LARGE_INTEGER now{}, frequency{};
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  s.startTicks = static_cast<std::uint64_t>(now.QuadPart);
  s.lastTakeTicks = s.startTicks;
  s.ticksPerSecond = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(frequency.QuadPart));
  s.OpenRing(self);
  try {
    s.SetHooks(path);
  } catch (...) {
    s.Header().active.store(0);
    throw;
  }
}

MessageLogSession::~MessageLogSession() {
  Impl& s = *impl_;
  s.Header().active.store(0);
  // Whoever takes a handle from the ring removes that hook; one already taken is gone.
  for (std::size_t i = 0; i < std::size(s.hooks); ++i) {
    if (s.Header().hooks[i].exchange(0) == 0) s.hooks[i].Release();
    s.hooks[i].Reset();
  }
  // The ring, its mapping and the library go with their owners, in that order.
  s.ring.Reset();
  s.mapping.Reset();
  s.library.Reset();
}

bool MessageLogSession::Impl::InScope(WindowHandle of) {
  switch (scope) {
    case msglog::Scope::Thread: return true;
    case msglog::Scope::Window: return of == window;
    case msglog::Scope::WithChildren: break;
  }
  if (of == window) return true;
  const auto found = inScope.find(of);
  if (found != inScope.end()) return found->second;
  Bound(inScope);
  return inScope[of] = ::IsChild(hwnd, ToHwnd(of)) != FALSE;
}

const std::wstring& MessageLogSession::Impl::ClassOf(WindowHandle of) {
  const auto found = classes.find(of);
  if (found != classes.end()) return found->second;
  Bound(classes);
  wchar_t name[256] = L"";
  ::GetClassNameW(ToHwnd(of), name, 256);
  return classes[of] = name;
}

const std::wstring& MessageLogSession::Impl::LabelOf(WindowHandle of) {
  const auto found = labels.find(of);
  if (found != labels.end()) return found->second;
  Bound(labels);
  // Read from the window system without sending the window a message.
  wchar_t caption[256] = L"";
  ::InternalGetWindowText(ToHwnd(of), caption, 256);
  return labels[of] = WindowLabel(caption, ClassOf(of), of);
}

const std::wstring& MessageLogSession::Impl::RegisteredName(std::uint32_t message) {
  const auto found = registeredNames.find(message);
  if (found != registeredNames.end()) return found->second;
  Bound(registeredNames);
  wchar_t name[256] = L"";
  if (message >= 0xC000 && message <= 0xFFFF) ::GetClipboardFormatNameW(message, name, 256);
  return registeredNames[message] = name;
}

std::size_t MessageLogSession::Take(std::vector<LoggedMessage>& out) {
  Impl& s = *impl_;
  msglog::RingHeader& header = s.Header();
  // The dropped count first: a drop it shows happened while the ring was full, so the
  // records still waiting then show it too.
  const std::uint32_t droppedNow = header.dropped.load(std::memory_order_acquire);
  const std::uint32_t written = header.written.load(std::memory_order_acquire);
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const auto nowTicks = static_cast<std::uint64_t>(now.QuadPart);
  s.dropped.Observe(droppedNow, written - s.read,
                    static_cast<double>(nowTicks - s.lastTakeTicks) * 1000.0 / static_cast<double>(s.ticksPerSecond));
  s.lastTakeTicks = nowTicks;
  // More than a ring's worth was never written by the hook library: skip what cannot be there.
  if (written - s.read > msglog::kCapacity) s.read = written - msglog::kCapacity;
  const std::size_t before = out.size();
  // Orvane's own sends to this thread, looked at once for all that was written since the
  // last take: the few that can match, not every read of the whole desktop's.
  const std::vector<OwnSend> ownSends = s.read != written ? RecentOwnSends(s.thread) : std::vector<OwnSend>();
  msglog::Record record;
  for (; s.read != written; ++s.read) {
    std::memcpy(&record, &s.ring.Get()->records[s.read & (msglog::kCapacity - 1)], sizeof record);
    record.textLength = static_cast<std::uint16_t>(std::min<std::uint32_t>(record.textLength, msglog::kTextChars));
    const auto of = static_cast<WindowHandle>(record.window);
    LoggedMessage message = FromRecord(record, s.startTicks, s.ticksPerSecond);
    // Every record, in scope or not: a message of the scope may be nested in one outside it.
    message.byOrvane = s.ownDoing.Mark(message, ownSends);
    if (!s.InScope(of)) continue;
    message.windowLabel = s.LabelOf(of);
    message.registeredName = s.RegisteredName(message.message);
    if (message.message == WM_COMMAND && message.lParam != 0) {
      message.senderClass = s.ClassOf(static_cast<WindowHandle>(message.lParam));
    } else if (message.message == WM_NOTIFY && message.detail == msglog::Detail::Notify) {
      message.senderClass = s.ClassOf(static_cast<WindowHandle>(message.values[0]));
    }
    out.push_back(std::move(message));
  }
  header.read.store(s.read, std::memory_order_release);
  return out.size() - before;
}

std::uint64_t MessageLogSession::Dropped() const { return impl_->dropped.Count(); }
bool MessageLogSession::DroppedUntrusted() const { return impl_->dropped.Untrusted(); }

LogState MessageLogSession::State() {
  Impl& s = *impl_;
  if (!Running(s.process.Get()) || (s.threadHandle && !Running(s.threadHandle.Get()))) return LogState::Ended;
  const bool windowGone = !::IsWindow(s.hwnd);
  if (windowGone && s.scope != msglog::Scope::Thread) return LogState::WindowGone;
  // A thread that ran the hooks since the last look takes its messages. Otherwise the
  // probes tell, never waited for; their answers come with this thread's messages.
  const std::uint32_t written = s.Header().written.load(std::memory_order_acquire);
  const bool ran = written != s.lastWritten;
  s.lastWritten = written;
  if (!ran && s.responses.Of(s.ProbeWindow()) == Responsiveness::NotResponding) return LogState::NotResponding;
  return s.Header().taken.load(std::memory_order_acquire) != 0 ? LogState::Logging : LogState::Waiting;
}

WindowHandle MessageLogSession::Window() const { return impl_->window; }
msglog::Scope MessageLogSession::Scope() const { return impl_->scope; }

const wchar_t* StateText(LogState state) {
  switch (state) {
    case LogState::Waiting: return L"Waiting for the program to take the hook";
    case LogState::Logging: return L"Logging";
    case LogState::NotResponding: return L"The program is not responding: its messages show once it answers again";
    case LogState::WindowGone: return L"The window has been destroyed";
    case LogState::Ended: return L"The program has ended";
  }
  return L"";
}

}  // namespace orvane
