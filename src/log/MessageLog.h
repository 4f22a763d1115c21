#pragma once
// One logged message as Orvane shows, copies, saves and prints it: names, decoded
// parameters, the text line and the JSON line. Platform-free.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contract/Handles.h"
#include "contract/MessageRing.h"
#include "facts/OwnSends.h"

namespace orvane {

struct LoggedMessage {
  double timeMs = 0;  // since the log started
  WindowHandle window = 0;
  msglog::Kind kind = msglog::Kind::Sent;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;  // as the logged program's pointer width gave them
  std::uint64_t lParam = 0;
  std::uint64_t result = 0;  // Returned only
  bool resultUnknown = false;  // the platform did not give the result: `result` means nothing
  bool fromOtherThread = false;  // sent by another thread or program
  // Orvane caused it: one of its own reads of the window, or what the program did while
  // answering one (see OwnDoing).
  bool byOrvane = false;
  std::uint64_t ticks = 0;  // the logged program's QueryPerformanceCounter when it was logged
  msglog::Detail detail = msglog::Detail::None;
  std::int64_t values[6] = {};
  std::wstring text;  // Detail::Text
  bool textCut = false;
  bool textAfter = false;  // `text` is the window's own text after the message, not the one sent
  // Filled by the reader where it knows them: the window's label, a registered message's
  // name, the class of the control that sent a WM_COMMAND or WM_NOTIFY.
  std::wstring windowLabel;
  std::wstring registeredName;
  std::wstring senderClass;
};

// What the ring says it dropped, believed only as far as the ring can have lost: the hook
// library drops a record only while the ring is full, and no faster than a program can
// send. Anyone in the session can write the ring's counter; a rise that the ring cannot
// have had is left out and marks the count as not to be trusted.
class DropCount {
 public:
  // Called at each take: `counter` is the ring's dropped count, read before `waiting`
  // (records written and not yet read); `elapsedMs` has passed since the last call.
  void Observe(std::uint32_t counter, std::uint32_t waiting, double elapsedMs);
  std::uint64_t Count() const { return count_; }
  bool Untrusted() const { return untrusted_; }

 private:
  std::uint32_t last_ = 0;
  std::uint64_t count_ = 0;
  bool untrusted_ = false;
};

// Tells which logged messages Orvane itself caused, from the sends it keeps (OwnSend): a
// message sent from another thread to a window while Orvane's send of that message to that
// window was under way, and every message the program handled while answering it. Fed
// every record of the ring in order, in or out of the log's scope, so that it sees the
// nesting.
class OwnDoing {
 public:
  // Whether the message is Orvane's doing.
  bool Mark(const LoggedMessage& message, const std::vector<OwnSend>& sends);

 private:
  struct Open {
    WindowHandle window;
    std::uint32_t message;
    bool own;
    std::uint64_t until;  // the end of the send of Orvane's it is part of
  };
  std::vector<Open> open_;  // sent and not yet returned, innermost last
};

// The record as written by the hook library, its time made relative to `startTicks`.
LoggedMessage FromRecord(const msglog::Record& record, std::uint64_t startTicks, std::uint64_t ticksPerSecond);

const wchar_t* KindName(msglog::Kind kind);  // "sent", "posted", "returned"
// The kind as a line shows it: "sent", or "sent by Orvane" for Orvane's own doing.
std::wstring KindText(const LoggedMessage& message);
// A returned message's result ("0x1", or "not known" where the platform did not give it);
// empty for the others.
std::wstring ResultText(const LoggedMessage& message);
// The message's name ("WM_SETTEXT"), the registered name, or empty when it has none.
std::wstring MessageName(const LoggedMessage& message);
// A notification's name for WM_NOTIFY ("NM_CLICK", "LVN_ITEMCHANGED") and for
// WM_COMMAND (by the sending control's class: "EN_CHANGE", "BN_CLICKED"); empty if unknown.
std::wstring NotificationName(std::uint32_t message, std::int64_t code, const std::wstring& senderClass);
// The parameters decoded where it matters ("text=\"Hello\"", "x=10 y=20 keys=MK_LBUTTON"), empty elsewhere.
std::wstring DecodedParameters(const LoggedMessage& message);

// One line for the text log and the command line; no line end.
std::wstring TextLine(const LoggedMessage& message);
// One JSON object on one line (UTF-8): time, window, kind, message, msg, wParam, lParam,
// result (returned only), text (text messages), decoded.
std::string JsonLine(const LoggedMessage& message);

}  // namespace orvane
