#pragma once
// The message log's shared memory: the hook library inside the logged program writes one
// fixed-size record per message into a ring that Orvane (or orvane-cli) created and reads
// on its own time. One ring per logged thread, named after the thread, so the hook
// library finds it without being told. Platform-free: no <windows.h>.
//
// The logged thread is the only writer (hooks run on the hooked thread) and the reader
// the only reader, so the ring needs no lock: the writer publishes `written` after the
// record, the reader publishes `read` after copying it. Neither side trusts the other's
// numbers further than the ring's own bounds: every index is masked with kCapacity - 1,
// every length clamped, since anyone in the session can open the mapping.
#include <atomic>
#include <cstdint>

namespace orvane::msglog {

inline constexpr std::uint32_t kMagic = 0x4C56524F;  // "ORVL"
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::uint32_t kTextChars = 256;  // a text parameter is cut here
inline constexpr std::uint32_t kCapacity = 16384;  // records; a power of two
static_assert((kCapacity & (kCapacity - 1)) == 0);

// "Local\OrvaneMessageLog.<thread id in decimal>"
inline constexpr wchar_t kRingNamePrefix[] = L"Local\\OrvaneMessageLog.";

// The hook library's exported procedures, set with SetWindowsHookEx on the thread.
inline constexpr char kCallWndProcExport[] = "OrvaneLogCallWndProc";       // WH_CALLWNDPROC
inline constexpr char kCallWndRetProcExport[] = "OrvaneLogCallWndRetProc";  // WH_CALLWNDPROCRET
inline constexpr char kGetMessageProcExport[] = "OrvaneLogGetMsgProc";     // WH_GETMESSAGE
// The hook library, beside the program that sets it.
inline constexpr wchar_t kHookLibraryFile[] = L"orvanelog.dll";

enum class Kind : std::uint8_t { Sent = 0, Posted = 1, Returned = 2 };

// What `values` and `text` hold, read inside the logged program where the parameters
// point into its memory.
enum class Detail : std::uint8_t {
  None = 0,
  Text = 1,       // text: WM_SETTEXT's (sent), WM_GETTEXT's buffer (returned)
  Notify = 2,     // values: NMHDR hwndFrom, idFrom, code
  WindowPos = 3,  // values: x, y, cx, cy, flags, hwndInsertAfter
  Rect = 4,       // values: left, top, right, bottom (WM_SIZING, WM_MOVING)
  // The parameter points to memory the program does not have: nothing was read.
  Unreadable = 5,
};

// Record::flags: what the hook library knew of a sent message beyond its parameters.
inline constexpr std::uint32_t kFromOtherThread = 1;  // sent by another thread or program
// Returned: the platform gave the hook no result (Wine, for a message from another program,
// gives 0 whatever the window answered); `result` means nothing.
inline constexpr std::uint32_t kResultUnknown = 2;
// Returned WM_SETTEXT: `text` is the window's own text after the message, read without a
// message, where the text sent could not be read (Wine gives the hook the sender's pointer).
inline constexpr std::uint32_t kTextAfter = 4;

// Which messages of the thread the hook library writes.
enum class Scope : std::uint32_t {
  Window = 0,        // only `window`'s
  WithChildren = 1,  // the thread's; the reader keeps the window's and its descendants'
  Thread = 2,        // the thread's
};

struct Record {
  std::uint64_t time;  // QueryPerformanceCounter in the logged program
  std::uint64_t window;
  std::uint64_t wParam;
  std::uint64_t lParam;
  std::uint64_t result;  // Returned only
  std::int64_t values[6];
  std::uint32_t message;
  Kind kind;
  Detail detail;
  std::uint16_t textLength;  // characters in `text`, at most kTextChars
  std::uint32_t textCut;     // 1: the text was longer
  std::uint32_t flags;       // kFromOtherThread, ...; 0 from a hook library older than them
  char16_t text[kTextChars];
};

struct RingHeader {
  std::uint32_t magic;
  std::uint32_t version;
  // The reader's process id. The hook library sets it to 0 when it finds that process
  // gone and removes the reader's hooks itself: under Wine hooks outlive a killed setter.
  std::atomic<std::uint32_t> ownerProcess;
  std::uint32_t thread;        // the logged thread
  std::uint64_t window;        // the logged window (Scope::Window and WithChildren)
  Scope scope;
  // 0: the hook library writes nothing (set to 0 before the ring is reset or given up).
  std::atomic<std::uint32_t> active;
  // Set to 1 by the hook library at its first call: the logged program took the hook.
  std::atomic<std::uint32_t> taken;
  std::atomic<std::uint32_t> written;  // records written, ever (wraps)
  std::atomic<std::uint32_t> read;     // records read, ever (wraps)
  std::atomic<std::uint32_t> dropped;  // records lost to a full ring
  std::uint32_t reserved;
  // The reader's hooks (HHOOK values), each taken by whichever side removes it first.
  alignas(8) std::atomic<std::uint64_t> hooks[3];
};

struct Ring {
  RingHeader header;
  Record records[kCapacity];
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
// 32-bit and 64-bit programs share a ring: its layout is the same in both.
static_assert(sizeof(RingHeader) == 80);

}  // namespace orvane::msglog
