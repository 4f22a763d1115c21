// orvanelog.dll: runs inside the logged program, on the hooked thread. Each hook procedure
// copies one fixed-size record of the message into the ring that the reader created for
// this thread and returns at once: it never waits, never sends a message and allocates
// nothing per message, so the logged program never waits for Orvane. The ring's numbers
// are not trusted: anyone in the session can write the mapping. Nothing here may raise an
// exception in the program: memory that a parameter points to is read only through
// ReadProcessMemory, which fails where a plain read would fault.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "contract/MessageRing.h"

using namespace orvane::msglog;

namespace {

// One thread's view of its ring. Kept in a list for the whole run of the library so that
// every view is unmapped when the library goes, whichever thread mapped it.
struct ThreadRing {
  std::atomic<Ring*> ring{nullptr};
  // The reader that the ring names, watched so that its hooks go when it dies.
  HANDLE reader = nullptr;
  DWORD readerId = 0;
  ULONGLONG lastReaderLook = 0;
  // Held as long as the view: a named mapping loses its name with its last handle, and a
  // log started again on this thread must find this same ring, not make a second one.
  HANDLE mapping = nullptr;
  ULONGLONG lastLook = 0;  // when the ring was last looked for and not found
  ThreadRing* next = nullptr;
  // A WM_SETTEXT from another program under Wine: the window's own text when it came, so
  // that its return can tell whether the message changed it.
  HWND textWindow = nullptr;
  wchar_t textBefore[kTextChars + 2];
  // The sends this thread is answering, innermost last. Whether a send came from another
  // thread is asked as it comes: under Wine, InSendMessageEx says nothing at its return.
  struct Answering {
    HWND window;
    UINT message;
    bool fromOtherThread;
  };
  static constexpr std::uint32_t kDeepest = 32;
  Answering answering[kDeepest];
  std::uint32_t depth = 0;
};

// Whether the message now being answered was sent by another thread: asked as it comes,
// remembered for its return.
bool SentFromOtherThread(ThreadRing& entry, Kind kind, HWND window, UINT message) {
  if (kind == Kind::Sent) {
    const bool other = ::InSendMessageEx(nullptr) != ISMEX_NOSEND;
    if (entry.depth < ThreadRing::kDeepest) entry.answering[entry.depth++] = {window, message, other};
    return other;
  }
  for (std::uint32_t i = entry.depth; i-- > 0;) {
    if (entry.answering[i].window == window && entry.answering[i].message == message) {
      entry.depth = i;
      return entry.answering[i].fromOtherThread;
    }
  }
  return ::InSendMessageEx(nullptr) != ISMEX_NOSEND;
}

DWORD tlsSlot = TLS_OUT_OF_INDEXES;
std::atomic<ThreadRing*> rings{nullptr};
// Wine 8 calls WH_CALLWNDPROC and WH_CALLWNDPROCRET for a message sent from another process
// with the sender's pointer, not with the copy it makes in this process (here it points to
// nothing or to something else), and WH_CALLWNDPROCRET with a result of 0. Under Wine,
// data is read only for a thread's own sends, and a 0 from another thread is not known.
bool underWine = false;

// A ring that was not there is looked for again at most this often, so that a log started
// later on a thread that ran the hooks before finds its ring.
constexpr ULONGLONG kLookAgainMs = 500;

// How often a ring's reader is looked at: within this after its death, its hooks go.
constexpr ULONGLONG kReaderLookMs = 250;

void Unmap(ThreadRing& entry) {
  if (Ring* ring = entry.ring.exchange(nullptr)) {
    ::UnmapViewOfFile(ring);
    ::CloseHandle(entry.mapping);
    entry.mapping = nullptr;
  }
  if (entry.reader != nullptr) {
    ::CloseHandle(entry.reader);
    entry.reader = nullptr;
  }
}

Ring* OpenRing(HANDLE& mapping) {
  wchar_t name[64];
  std::size_t length = 0;
  for (const wchar_t* p = kRingNamePrefix; *p != 0; ++p)
    name[length++] = *p;
  wchar_t digits[16];
  std::size_t count = 0;
  for (DWORD id = ::GetCurrentThreadId(); count == 0 || id != 0; id /= 10)
    digits[count++] = static_cast<wchar_t>(L'0' + id % 10);
  while (count > 0)
    name[length++] = digits[--count];
  name[length] = 0;
  mapping = ::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
  if (mapping == nullptr) return nullptr;
  // A mapping smaller than a ring cannot be mapped at a ring's size.
  void* view = ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Ring));
  if (view == nullptr) {
    ::CloseHandle(mapping);
    mapping = nullptr;
  }
  return static_cast<Ring*>(view);
}

// The calling thread's entry with its ring opened; nullptr when it has none.
ThreadRing* ThisThreadRing() {
  if (tlsSlot == TLS_OUT_OF_INDEXES) return nullptr;
  auto* entry = static_cast<ThreadRing*>(::TlsGetValue(tlsSlot));
  if (entry == nullptr) {
    void* memory = ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ThreadRing));
    if (memory == nullptr) return nullptr;
    entry = new (memory) ThreadRing;
    ::TlsSetValue(tlsSlot, entry);
    entry->next = rings.load();
    while (!rings.compare_exchange_weak(entry->next, entry)) {
    }
  } else if (entry->ring.load(std::memory_order_relaxed) != nullptr) {
    return entry;
  } else if (::GetTickCount64() - entry->lastLook < kLookAgainMs) {
    return nullptr;
  }
  Ring* ring = OpenRing(entry->mapping);
  if (ring == nullptr) {
    entry->lastLook = ::GetTickCount64();
    return nullptr;
  }
  entry->ring.store(ring);
  return entry;
}

// Whether the process that reads the ring has ended. Looked at every kReaderLookMs: a
// handle kept open, and a wait that does not wait.
bool ReaderGone(ThreadRing& entry, RingHeader& header) {
  const ULONGLONG now = ::GetTickCount64();
  if (now - entry.lastReaderLook < kReaderLookMs) return false;
  entry.lastReaderLook = now;
  const DWORD id = header.ownerProcess.load(std::memory_order_acquire);
  if (id == 0) return false;
  if (id != entry.readerId || entry.reader == nullptr) {
    if (entry.reader != nullptr) ::CloseHandle(entry.reader);
    entry.readerId = id;
    entry.reader = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    // No such process: it ended before we looked. Refused for another reason: it lives.
    if (entry.reader == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  }
  return ::WaitForSingleObject(entry.reader, 0) == WAIT_OBJECT_0;
}

// The reader died without removing its hooks (under Wine they outlive a killed setter and
// would run in this program for as long as it lives): nothing more is written and the
// hooks are removed from here. Each hook handle is taken from the ring by exchange, so a
// new reader that removes them too, or sets its own meanwhile, never loses one to us.
void RemoveDeadReadersHooks(RingHeader& header, DWORD deadReader) {
  std::uint32_t expected = deadReader;
  if (!header.ownerProcess.compare_exchange_strong(expected, 0)) return;  // a new reader took the ring
  header.active.store(0, std::memory_order_release);
  for (std::atomic<std::uint64_t>& slot : header.hooks) {
    std::uint64_t hook = slot.load();
    if (hook == 0 || header.ownerProcess.load() != 0) break;
    if (slot.compare_exchange_strong(hook, 0)) ::UnhookWindowsHookEx(reinterpret_cast<HHOOK>(static_cast<std::uintptr_t>(hook)));
  }
}

std::uint64_t Bits(std::uintptr_t value) { return static_cast<std::uint64_t>(value); }
std::uint64_t Bits(HWND window) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window)); }

// Copies up to `size` bytes from an address a message carries; gives how many could be
// read from its start. Read a page at a time, so that a short text at the end of the
// program's memory is read up to where the memory ends.
std::size_t ReadParameter(void* to, const void* from, std::size_t size) {
  constexpr std::uintptr_t kPage = 4096;
  std::size_t done = 0;
  while (done < size) {
    const auto at = reinterpret_cast<std::uintptr_t>(from) + done;
    const std::size_t chunk = std::min<std::size_t>(size - done, kPage - at % kPage);
    SIZE_T got = 0;
    if (!::ReadProcessMemory(::GetCurrentProcess(), reinterpret_cast<const void*>(at), static_cast<char*>(to) + done,
                             chunk, &got) ||
        got != chunk) {
      return done + got;
    }
    done += chunk;
  }
  return done;
}

template <typename T>
bool ReadWhole(T& to, LPARAM from) {
  return ReadParameter(&to, reinterpret_cast<const void*>(from), sizeof to) == sizeof to;
}

// Copies a null-terminated text, at most kTextChars of it; false when none of it can be read.
bool CopyText(Record& record, LPARAM from) {
  wchar_t text[kTextChars + 1];
  const std::size_t chars = ReadParameter(text, reinterpret_cast<const void*>(from), sizeof text) / sizeof(wchar_t);
  std::uint32_t length = 0;
  while (length < chars && length < kTextChars && text[length] != 0) {
    record.text[length] = static_cast<char16_t>(text[length]);
    ++length;
  }
  // A text whose end lies in memory the program does not have is not a text.
  if (length == chars && length < kTextChars) return false;
  record.textLength = static_cast<std::uint16_t>(length);
  // Cut unless the character after the last one kept is seen to end the text.
  record.textCut = length == kTextChars && !(chars > kTextChars && text[kTextChars] == 0) ? 1 : 0;
  record.detail = Detail::Text;
  return true;
}

// The messages whose lParam points to what the log shows.
bool PointsToDetail(UINT message) {
  switch (message) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_NOTIFY:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_SIZING:
    case WM_MOVING: return true;
    default: return false;
  }
}

// The window's own text as the system keeps it, read without a message; its length, or
// kTextChars + 1 when it is longer than a record holds.
std::size_t OwnText(HWND window, wchar_t (&text)[kTextChars + 2]) {
  text[0] = 0;
  return static_cast<std::size_t>(std::max(0, ::InternalGetWindowText(window, text, kTextChars + 2)));
}

// Wine gives the hooks of a WM_SETTEXT from another program the sender's pointer, so the text
// sent cannot be read. The window's own text can, without a message: taken when the message
// comes and again at its return, the text after it is what the message set when they differ.
// When they do not (a control that keeps its text elsewhere, or the same text again), the
// record says nothing of the text rather than something that may be old.
void NoteTextBefore(ThreadRing& entry, HWND window) {
  entry.textWindow = window;
  OwnText(window, entry.textBefore);
}

void ReadTextAfter(ThreadRing& entry, Record& record, HWND window) {
  const HWND before = entry.textWindow;
  entry.textWindow = nullptr;
  if (before != window) return;
  wchar_t after[kTextChars + 2];
  const std::size_t length = OwnText(window, after);
  if (std::wcscmp(after, entry.textBefore) == 0) return;
  const std::size_t kept = std::min<std::size_t>(length, kTextChars);
  for (std::size_t i = 0; i < kept; ++i)
    record.text[i] = static_cast<char16_t>(after[i]);
  record.textLength = static_cast<std::uint16_t>(kept);
  record.textCut = length > kTextChars ? 1 : 0;
  record.detail = Detail::Text;
  record.flags |= kTextAfter;
}

// What the parameters point to, read while they are valid: during the send, or at its
// return. Posted messages carry no pointers worth following. A parameter that points to
// memory the program does not have (a program may send itself any lParam that its own
// procedure ignores) leaves the record marked Unreadable.
void ReadDetail(ThreadRing& entry, Record& record, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                LRESULT result) {
  if (underWine && (record.flags & kFromOtherThread) != 0) {
    if (message == WM_SETTEXT) {
      if (record.kind == Kind::Sent) NoteTextBefore(entry, window);
      if (record.kind == Kind::Returned) ReadTextAfter(entry, record, window);
    }
    return;
  }
  if (lParam == 0 || !PointsToDetail(message)) return;
  const auto values = [&record](std::initializer_list<std::int64_t> list) {
    std::size_t i = 0;
    for (std::int64_t v : list)
      record.values[i++] = v;
  };
  bool read = true;
  switch (message) {
    case WM_SETTEXT:
      if (record.kind == Kind::Sent) read = CopyText(record, lParam);
      break;
    case WM_GETTEXT: {
      if (record.kind != Kind::Returned || wParam == 0 || result <= 0) break;
      // The program wrote `result` characters, and at most wParam - 1 of them fit.
      const std::uint64_t wrote = static_cast<std::uint64_t>(result);
      const std::uint64_t fit = std::min<std::uint64_t>(wrote, static_cast<std::uint64_t>(wParam) - 1);
      const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::uint64_t>(fit, kTextChars));
      wchar_t text[kTextChars];
      read = ReadParameter(text, reinterpret_cast<const void*>(lParam), length * sizeof(wchar_t)) ==
             length * sizeof(wchar_t);
      if (!read) break;
      for (std::uint32_t i = 0; i < length; ++i)
        record.text[i] = static_cast<char16_t>(text[i]);
      record.textLength = static_cast<std::uint16_t>(length);
      record.textCut = fit > kTextChars ? 1 : 0;
      record.detail = Detail::Text;
      break;
    }
    case WM_NOTIFY: {
      NMHDR header;
      if (!(read = ReadWhole(header, lParam))) break;
      values({static_cast<std::int64_t>(Bits(header.hwndFrom)), static_cast<std::int64_t>(header.idFrom),
              static_cast<std::int64_t>(static_cast<std::int32_t>(header.code))});
      record.detail = Detail::Notify;
      break;
    }
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
      WINDOWPOS pos;
      if (!(read = ReadWhole(pos, lParam))) break;
      values({pos.x, pos.y, pos.cx, pos.cy, static_cast<std::int64_t>(pos.flags),
              static_cast<std::int64_t>(Bits(pos.hwndInsertAfter))});
      record.detail = Detail::WindowPos;
      break;
    }
    case WM_SIZING:
    case WM_MOVING: {
      RECT rect;
      if (!(read = ReadWhole(rect, lParam))) break;
      values({rect.left, rect.top, rect.right, rect.bottom});
      record.detail = Detail::Rect;
      break;
    }
    default: break;
  }
  if (!read) {
    record.detail = Detail::Unreadable;
    record.textLength = 0;
    record.textCut = 0;
  }
}

void Log(Kind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT result) {
  ThreadRing* entry = ThisThreadRing();
  if (entry == nullptr) return;
  Ring* ring = entry->ring.load(std::memory_order_relaxed);
  RingHeader& header = ring->header;
  if (header.magic != kMagic || header.version != kVersion) return;
  if (ReaderGone(*entry, header)) {
    RemoveDeadReadersHooks(header, entry->readerId);
    return;
  }
  if (header.taken.load(std::memory_order_relaxed) == 0) header.taken.store(1, std::memory_order_release);
  if (header.active.load(std::memory_order_acquire) == 0) return;
  if (header.scope == Scope::Window && header.window != Bits(window)) return;
  const bool fromOtherThread = kind != Kind::Posted && SentFromOtherThread(*entry, kind, window, message);
  // This thread is the ring's only writer.
  const std::uint32_t written = header.written.load(std::memory_order_relaxed);
  const std::uint32_t read = header.read.load(std::memory_order_acquire);
  if (written - read >= kCapacity) {
    header.dropped.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  Record& record = ring->records[written & (kCapacity - 1)];
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  record.time = static_cast<std::uint64_t>(now.QuadPart);
  record.window = Bits(window);
  record.wParam = Bits(static_cast<std::uintptr_t>(wParam));
  record.lParam = Bits(static_cast<std::uintptr_t>(lParam));
  record.result = kind == Kind::Returned ? Bits(static_cast<std::uintptr_t>(result)) : 0;
  for (std::int64_t& value : record.values)
    value = 0;
  record.message = message;
  record.kind = kind;
  record.detail = Detail::None;
  record.textLength = 0;
  record.textCut = 0;
  record.flags = 0;
  if (kind != Kind::Posted) {
    if (fromOtherThread) record.flags |= kFromOtherThread;
    // Wine's hook is given 0 for a message from another program, whatever the answer was;
    // an answer other than 0 was really given.
    if (kind == Kind::Returned && result == 0 && underWine && (record.flags & kFromOtherThread)) {
      record.flags |= kResultUnknown;
    }
    ReadDetail(*entry, record, window, message, wParam, lParam, result);
  }
  header.written.store(written + 1, std::memory_order_release);
}

}  // namespace

extern "C" {

__declspec(dllexport) LRESULT CALLBACK OrvaneLogCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam != 0) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    Log(Kind::Sent, sent->hwnd, sent->message, sent->wParam, sent->lParam, 0);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK OrvaneLogCallWndRetProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam != 0) {
    const auto* returned = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    Log(Kind::Returned, returned->hwnd, returned->message, returned->wParam, returned->lParam, returned->lResult);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK OrvaneLogGetMsgProc(int code, WPARAM wParam, LPARAM lParam) {
  // A message only looked at (PM_NOREMOVE) is seen again when it is taken.
  if (code == HC_ACTION && wParam == PM_REMOVE && lParam != 0) {
    const auto* posted = reinterpret_cast<const MSG*>(lParam);
    Log(Kind::Posted, posted->hwnd, posted->message, posted->wParam, posted->lParam, 0);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      tlsSlot = ::TlsAlloc();
      if (const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
        underWine = ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
      }
      break;
    case DLL_THREAD_DETACH:
      if (tlsSlot != TLS_OUT_OF_INDEXES) {
        if (auto* entry = static_cast<ThreadRing*>(::TlsGetValue(tlsSlot))) Unmap(*entry);
      }
      break;
    case DLL_PROCESS_DETACH:
      for (ThreadRing* entry = rings.load(); entry != nullptr; entry = entry->next)
        Unmap(*entry);
      if (tlsSlot != TLS_OUT_OF_INDEXES) ::TlsFree(tlsSlot);
      break;
    default: break;
  }
  return TRUE;
}
