#include "log/MessageLog.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "commands/MessageTable.h"
#include "model/DesktopDocument.h"
#include "model/WindowLabel.h"

namespace orvane {

namespace {

// Message numbers of the messages decoded below. Written out rather than taken from
// <windows.h>: this file is platform-free.
enum : std::uint32_t {
  kMove = 0x0003,
  kSize = 0x0005,
  kSetText = 0x000C,
  kGetText = 0x000D,
  kWindowPosChanging = 0x0046,
  kWindowPosChanged = 0x0047,
  kNotify = 0x004E,
  kNcHitTest = 0x0084,
  kNcMouseFirst = 0x00A0,
  kNcMouseLast = 0x00AD,
  kKeyDown = 0x0100,
  kKeyUp = 0x0101,
  kChar = 0x0102,
  kDeadChar = 0x0103,
  kSysKeyDown = 0x0104,
  kSysKeyUp = 0x0105,
  kSysChar = 0x0106,
  kSysDeadChar = 0x0107,
  kCommand = 0x0111,
  kMouseFirst = 0x0200,
  kMouseWheel = 0x020A,
  kMouseHWheel = 0x020E,
  kMouseLast = 0x020E,
  kSizing = 0x0214,
  kMoving = 0x0216,
  kUser = 0x0400,
  kApp = 0x8000,
  kFirstRegistered = 0xC000,
};

std::wstring Hex(std::uint64_t value) {
  wchar_t text[24];
  std::swprintf(text, 24, L"0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// A number of the message table's texts: "$00F0" (hex) or "532".
std::optional<std::uint32_t> TableNumber(std::wstring_view text) {
  const bool hex = !text.empty() && text.front() == L'$';
  if (hex) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (wchar_t ch : text) {
    std::uint32_t digit;
    if (ch >= L'0' && ch <= L'9') {
      digit = static_cast<std::uint32_t>(ch - L'0');
    } else if (hex && ch >= L'A' && ch <= L'F') {
      digit = static_cast<std::uint32_t>(ch - L'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + digit;
  }
  return value;
}

// A range's bounds (WM_KEYFIRST, LB_MSGMAX) share their numbers with real messages.
bool IsRangeName(std::wstring_view name) {
  for (std::wstring_view end : {L"FIRST", L"LAST", L"MSGMAX"}) {
    if (name.size() > end.size() && name.ends_with(end)) return true;
  }
  return false;
}

// Number -> name from the message table: the first name of a number wins, a range's
// bound only where nothing else has the number.
const std::unordered_map<std::uint32_t, std::wstring_view>& NamesByNumber() {
  static const auto names = [] {
    std::unordered_map<std::uint32_t, std::wstring_view> byNumber;
    for (std::wstring_view item : kMessageItems) {
      const std::wstring_view name = item.substr(0, item.find(L'='));
      const auto number = TableNumber(MessageNumberText(item));
      if (!number) continue;
      const auto found = byNumber.find(*number);
      if (found == byNumber.end() || (IsRangeName(found->second) && !IsRangeName(name))) byNumber[*number] = name;
    }
    return byNumber;
  }();
  return names;
}

struct Named {
  std::int64_t code;
  const wchar_t* name;
};

// WM_NOTIFY codes of the common controls (negative, unique across the controls).
constexpr Named kNotifyCodes[] = {
    {-1, L"NM_OUTOFMEMORY"},
    {-2, L"NM_CLICK"},
    {-3, L"NM_DBLCLK"},
    {-4, L"NM_RETURN"},
    {-5, L"NM_RCLICK"},
    {-6, L"NM_RDBLCLK"},
    {-7, L"NM_SETFOCUS"},
    {-8, L"NM_KILLFOCUS"},
    {-12, L"NM_CUSTOMDRAW"},
    {-13, L"NM_HOVER"},
    {-14, L"NM_NCHITTEST"},
    {-15, L"NM_KEYDOWN"},
    {-16, L"NM_RELEASEDCAPTURE"},
    {-17, L"NM_SETCURSOR"},
    {-18, L"NM_CHAR"},
    {-19, L"NM_TOOLTIPSCREATED"},
    {-20, L"NM_LDOWN"},
    {-21, L"NM_RDOWN"},
    {-22, L"NM_THEMECHANGED"},
    {-100, L"LVN_ITEMCHANGING"},
    {-101, L"LVN_ITEMCHANGED"},
    {-102, L"LVN_INSERTITEM"},
    {-103, L"LVN_DELETEITEM"},
    {-104, L"LVN_DELETEALLITEMS"},
    {-105, L"LVN_BEGINLABELEDITA"},
    {-106, L"LVN_ENDLABELEDITA"},
    {-108, L"LVN_COLUMNCLICK"},
    {-109, L"LVN_BEGINDRAG"},
    {-111, L"LVN_BEGINRDRAG"},
    {-113, L"LVN_ODCACHEHINT"},
    {-114, L"LVN_ITEMACTIVATE"},
    {-115, L"LVN_ODSTATECHANGED"},
    {-121, L"LVN_HOTTRACK"},
    {-150, L"LVN_GETDISPINFOA"},
    {-151, L"LVN_SETDISPINFOA"},
    {-152, L"LVN_ODFINDITEMA"},
    {-155, L"LVN_KEYDOWN"},
    {-156, L"LVN_MARQUEEBEGIN"},
    {-157, L"LVN_GETINFOTIPA"},
    {-158, L"LVN_GETINFOTIPW"},
    {-175, L"LVN_BEGINLABELEDITW"},
    {-176, L"LVN_ENDLABELEDITW"},
    {-177, L"LVN_GETDISPINFOW"},
    {-178, L"LVN_SETDISPINFOW"},
    {-179, L"LVN_ODFINDITEMW"},
    {-300, L"HDN_ITEMCHANGINGA"},
    {-301, L"HDN_ITEMCHANGEDA"},
    {-302, L"HDN_ITEMCLICKA"},
    {-303, L"HDN_ITEMDBLCLICKA"},
    {-305, L"HDN_DIVIDERDBLCLICKA"},
    {-306, L"HDN_BEGINTRACKA"},
    {-307, L"HDN_ENDTRACKA"},
    {-308, L"HDN_TRACKA"},
    {-310, L"HDN_BEGINDRAG"},
    {-311, L"HDN_ENDDRAG"},
    {-320, L"HDN_ITEMCHANGINGW"},
    {-321, L"HDN_ITEMCHANGEDW"},
    {-322, L"HDN_ITEMCLICKW"},
    {-323, L"HDN_ITEMDBLCLICKW"},
    {-325, L"HDN_DIVIDERDBLCLICKW"},
    {-326, L"HDN_BEGINTRACKW"},
    {-327, L"HDN_ENDTRACKW"},
    {-328, L"HDN_TRACKW"},
    {-401, L"TVN_SELCHANGINGA"},
    {-402, L"TVN_SELCHANGEDA"},
    {-403, L"TVN_GETDISPINFOA"},
    {-404, L"TVN_SETDISPINFOA"},
    {-405, L"TVN_ITEMEXPANDINGA"},
    {-406, L"TVN_ITEMEXPANDEDA"},
    {-407, L"TVN_BEGINDRAGA"},
    {-408, L"TVN_BEGINRDRAGA"},
    {-409, L"TVN_DELETEITEMA"},
    {-410, L"TVN_BEGINLABELEDITA"},
    {-411, L"TVN_ENDLABELEDITA"},
    {-412, L"TVN_KEYDOWN"},
    {-413, L"TVN_GETINFOTIPA"},
    {-414, L"TVN_GETINFOTIPW"},
    {-415, L"TVN_SINGLEEXPAND"},
    {-450, L"TVN_SELCHANGINGW"},
    {-451, L"TVN_SELCHANGEDW"},
    {-452, L"TVN_GETDISPINFOW"},
    {-453, L"TVN_SETDISPINFOW"},
    {-454, L"TVN_ITEMEXPANDINGW"},
    {-455, L"TVN_ITEMEXPANDEDW"},
    {-456, L"TVN_BEGINDRAGW"},
    {-457, L"TVN_BEGINRDRAGW"},
    {-458, L"TVN_DELETEITEMW"},
    {-459, L"TVN_BEGINLABELEDITW"},
    {-460, L"TVN_ENDLABELEDITW"},
    {-520, L"TTN_GETDISPINFOA"},
    {-521, L"TTN_SHOW"},
    {-522, L"TTN_POP"},
    {-523, L"TTN_LINKCLICK"},
    {-530, L"TTN_GETDISPINFOW"},
    {-550, L"TCN_KEYDOWN"},
    {-551, L"TCN_SELCHANGE"},
    {-552, L"TCN_SELCHANGING"},
    {-700, L"TBN_GETBUTTONINFOA"},
    {-701, L"TBN_BEGINDRAG"},
    {-702, L"TBN_ENDDRAG"},
    {-703, L"TBN_BEGINADJUST"},
    {-704, L"TBN_ENDADJUST"},
    {-705, L"TBN_RESET"},
    {-706, L"TBN_QUERYINSERT"},
    {-707, L"TBN_QUERYDELETE"},
    {-708, L"TBN_TOOLBARCHANGE"},
    {-709, L"TBN_CUSTHELP"},
    {-710, L"TBN_DROPDOWN"},
    {-713, L"TBN_HOTITEMCHANGE"},
    {-714, L"TBN_DRAGOUT"},
    {-715, L"TBN_DELETINGBUTTON"},
    {-716, L"TBN_GETDISPINFOA"},
    {-717, L"TBN_GETDISPINFOW"},
    {-718, L"TBN_GETINFOTIPA"},
    {-719, L"TBN_GETINFOTIPW"},
    {-720, L"TBN_GETBUTTONINFOW"},
    {-722, L"UDN_DELTAPOS"},
};

// WM_COMMAND notification codes (the high word of wParam), by the sending control's class.
constexpr Named kButtonCodes[] = {{0, L"BN_CLICKED"},  {1, L"BN_PAINT"},    {2, L"BN_HILITE"},
                                  {3, L"BN_UNHILITE"}, {4, L"BN_DISABLE"},  {5, L"BN_DOUBLECLICKED"},
                                  {6, L"BN_SETFOCUS"}, {7, L"BN_KILLFOCUS"}};
constexpr Named kEditCodes[] = {{0x100, L"EN_SETFOCUS"}, {0x200, L"EN_KILLFOCUS"}, {0x300, L"EN_CHANGE"},
                                {0x400, L"EN_UPDATE"},   {0x500, L"EN_ERRSPACE"},  {0x501, L"EN_MAXTEXT"},
                                {0x601, L"EN_HSCROLL"},  {0x602, L"EN_VSCROLL"}};
constexpr Named kComboCodes[] = {{0xFFFF, L"CBN_ERRSPACE"}, {1, L"CBN_SELCHANGE"},    {2, L"CBN_DBLCLK"},
                                 {3, L"CBN_SETFOCUS"},      {4, L"CBN_KILLFOCUS"},    {5, L"CBN_EDITCHANGE"},
                                 {6, L"CBN_EDITUPDATE"},    {7, L"CBN_DROPDOWN"},     {8, L"CBN_CLOSEUP"},
                                 {9, L"CBN_SELENDOK"},      {10, L"CBN_SELENDCANCEL"}};
constexpr Named kListCodes[] = {{0xFFFE, L"LBN_ERRSPACE"}, {1, L"LBN_SELCHANGE"}, {2, L"LBN_DBLCLK"},
                                {3, L"LBN_SELCANCEL"},     {4, L"LBN_SETFOCUS"},  {5, L"LBN_KILLFOCUS"}};
constexpr Named kStaticCodes[] = {{0, L"STN_CLICKED"}, {1, L"STN_DBLCLK"}, {2, L"STN_ENABLE"}, {3, L"STN_DISABLE"}};

template <std::size_t N>
const wchar_t* Find(const Named (&table)[N], std::int64_t code) {
  for (const Named& row : table) {
    if (row.code == code) return row.name;
  }
  return nullptr;
}

bool ClassIs(const std::wstring& className, std::wstring_view prefix) {
  if (className.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::towlower(className[i]) != std::towlower(prefix[i])) return false;
  }
  return true;
}

std::int32_t LowSigned(std::uint64_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
std::int32_t HighSigned(std::uint64_t value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }
std::uint32_t Low(std::uint64_t value) { return static_cast<std::uint32_t>(value & 0xFFFF); }
std::uint32_t High(std::uint64_t value) { return static_cast<std::uint32_t>((value >> 16) & 0xFFFF); }

// Flag names of a value, "A|B", with what no name covers in hex; "0" for none.
std::wstring Flags(std::uint64_t value, std::initializer_list<std::pair<std::uint64_t, const wchar_t*>> names) {
  std::wstring text;
  for (const auto& [bit, name] : names) {
    if ((value & bit) == 0) continue;
    if (!text.empty()) text += L'|';
    text += name;
    value &= ~bit;
  }
  if (value != 0) text += (text.empty() ? L"" : L"|") + Hex(value);
  return text.empty() ? L"0" : text;
}

std::wstring MouseKeys(std::uint64_t wParam) {
  return Flags(wParam & 0xFFFF, {{0x1, L"MK_LBUTTON"},
                                 {0x2, L"MK_RBUTTON"},
                                 {0x4, L"MK_SHIFT"},
                                 {0x8, L"MK_CONTROL"},
                                 {0x10, L"MK_MBUTTON"},
                                 {0x20, L"MK_XBUTTON1"},
                                 {0x40, L"MK_XBUTTON2"}});
}

// A virtual key as users know it: letters and digits as themselves, the common keys by name.
std::wstring KeyName(std::uint32_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::wstring(1, static_cast<wchar_t>(key));
  if (key >= 0x70 && key <= 0x87) return L"VK_F" + std::to_wstring(key - 0x6F);
  static constexpr Named kKeys[] = {
      {0x08, L"VK_BACK"},   {0x09, L"VK_TAB"},    {0x0D, L"VK_RETURN"},  {0x10, L"VK_SHIFT"},    {0x11, L"VK_CONTROL"},
      {0x12, L"VK_MENU"},   {0x13, L"VK_PAUSE"},  {0x14, L"VK_CAPITAL"}, {0x1B, L"VK_ESCAPE"},   {0x20, L"VK_SPACE"},
      {0x21, L"VK_PRIOR"},  {0x22, L"VK_NEXT"},   {0x23, L"VK_END"},     {0x24, L"VK_HOME"},     {0x25, L"VK_LEFT"},
      {0x26, L"VK_UP"},     {0x27, L"VK_RIGHT"},  {0x28, L"VK_DOWN"},    {0x2C, L"VK_SNAPSHOT"}, {0x2D, L"VK_INSERT"},
      {0x2E, L"VK_DELETE"}, {0x5B, L"VK_LWIN"},   {0x5C, L"VK_RWIN"},    {0x5D, L"VK_APPS"},     {0x90, L"VK_NUMLOCK"},
      {0x91, L"VK_SCROLL"}, {0xA0, L"VK_LSHIFT"}, {0xA1, L"VK_RSHIFT"},  {0xA2, L"VK_LCONTROL"}, {0xA3, L"VK_RCONTROL"},
      {0xA4, L"VK_LMENU"},  {0xA5, L"VK_RMENU"},
  };
  if (const wchar_t* name = Find(kKeys, key)) return name;
  return Hex(key);
}

std::wstring Quoted(const std::wstring& text, bool cut) {
  std::wstring out = L"\"";
  for (wchar_t ch : text) {
    switch (ch) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\r': out += L"\\r"; break;
      case L'\n': out += L"\\n"; break;
      case L'\t': out += L"\\t"; break;
      default: out += ch < 0x20 ? Hex(ch) : std::wstring(1, ch); break;
    }
  }
  out += L'"';
  if (cut) out += L"...";
  return out;
}

std::wstring CharText(std::uint64_t code) {
  const auto ch = static_cast<wchar_t>(code & 0xFFFF);
  const std::wstring number = L" (" + Hex(code & 0xFFFF) + L")";
  if (ch < 0x20) return L"char=" + Hex(code & 0xFFFF);
  return L"char='" + std::wstring(1, ch) + L"'" + number;
}

std::wstring KeyText(const LoggedMessage& m) {
  const std::uint64_t l = m.lParam;
  std::wstring text = L"key=" + KeyName(static_cast<std::uint32_t>(m.wParam & 0xFFFF)) + L" repeat=" +
                      std::to_wstring(l & 0xFFFF) + L" scan=" + Hex((l >> 16) & 0xFF);
  if (l & (1u << 24)) text += L" extended";
  if (l & (1u << 29)) text += L" alt";
  if (l & (1u << 30)) text += L" was-down";
  return text;
}

std::wstring SwpFlags(std::int64_t flags) {
  return Flags(static_cast<std::uint64_t>(flags) & 0xFFFFFFFF, {{0x1, L"SWP_NOSIZE"},
                                                                {0x2, L"SWP_NOMOVE"},
                                                                {0x4, L"SWP_NOZORDER"},
                                                                {0x8, L"SWP_NOREDRAW"},
                                                                {0x10, L"SWP_NOACTIVATE"},
                                                                {0x20, L"SWP_FRAMECHANGED"},
                                                                {0x40, L"SWP_SHOWWINDOW"},
                                                                {0x80, L"SWP_HIDEWINDOW"},
                                                                {0x100, L"SWP_NOCOPYBITS"},
                                                                {0x200, L"SWP_NOOWNERZORDER"},
                                                                {0x400, L"SWP_NOSENDCHANGING"},
                                                                {0x2000, L"SWP_DEFERERASE"},
                                                                {0x4000, L"SWP_ASYNCWINDOWPOS"}});
}

std::wstring HandleOf(std::int64_t value) { return HandleText(static_cast<WindowHandle>(value)); }

}  // namespace

void DropCount::Observe(std::uint32_t counter, std::uint32_t waiting, double elapsedMs) {
  const std::uint32_t rise = counter - last_;  // the counter wraps
  last_ = counter;
  if (rise == 0) return;
  // A message costs a program far more than 100 ns: no hook drops 10 million a second.
  constexpr double kMostPerMs = 10000;
  const bool wasFull = waiting >= msglog::kCapacity;
  if (!wasFull || static_cast<double>(rise) > std::max(elapsedMs, 1.0) * kMostPerMs) {
    untrusted_ = true;
    return;
  }
  count_ += rise;
}

bool OwnDoing::Mark(const LoggedMessage& m, const std::vector<OwnSend>& sends) {
  const auto ownSend = [&]() -> const OwnSend* {
    if (!m.fromOtherThread) return nullptr;
    for (const OwnSend& send : sends) {
      if (send.window == m.window && send.message == m.message && send.from <= m.ticks && m.ticks <= send.to) {
        return &send;
      }
    }
    return nullptr;
  };
  // Inside one of Orvane's sends while that send was still under way: a return that never
  // came (a window destroyed while it answered) marks nothing after it.
  const auto inside = [&] { return !open_.empty() && open_.back().own && m.ticks <= open_.back().until; };
  switch (m.kind) {
    case msglog::Kind::Posted: return false;  // taken from the queue: never an answer to a send
    case msglog::Kind::Sent: {
      Open entry{m.window, m.message, false, 0};
      if (const OwnSend* send = ownSend()) {
        entry.own = true;
        entry.until = send->to;
      } else if (inside()) {
        entry.own = true;
        entry.until = open_.back().until;
      }
      // Sends of a program that recurses without end are not all kept.
      if (open_.size() >= 256) open_.erase(open_.begin());
      open_.push_back(entry);
      return entry.own;
    }
    case msglog::Kind::Returned: {
      for (std::size_t i = open_.size(); i-- > 0;) {
        if (open_[i].window == m.window && open_[i].message == m.message) {
          const bool own = open_[i].own;
          open_.resize(i);
          return own;
        }
      }
      return ownSend() != nullptr;  // its send came before the log began
    }
  }
  return false;
}

LoggedMessage FromRecord(const msglog::Record& record, std::uint64_t startTicks, std::uint64_t ticksPerSecond) {
  LoggedMessage m;
  m.ticks = record.time;
  const double ticks = record.time >= startTicks ? static_cast<double>(record.time - startTicks)
                                                 : -static_cast<double>(startTicks - record.time);
  m.timeMs = ticksPerSecond != 0 ? ticks * 1000.0 / static_cast<double>(ticksPerSecond) : 0;
  m.window = static_cast<WindowHandle>(record.window);
  // Whatever the other side wrote, a kind and a detail are one of those known.
  m.kind =
      record.kind == msglog::Kind::Posted || record.kind == msglog::Kind::Returned ? record.kind : msglog::Kind::Sent;
  m.message = record.message;
  m.wParam = record.wParam;
  m.lParam = record.lParam;
  m.result = m.kind == msglog::Kind::Returned ? record.result : 0;
  m.fromOtherThread = m.kind != msglog::Kind::Posted && (record.flags & msglog::kFromOtherThread) != 0;
  m.resultUnknown = m.kind == msglog::Kind::Returned && (record.flags & msglog::kResultUnknown) != 0;
  if (m.resultUnknown) m.result = 0;
  m.detail = static_cast<std::uint8_t>(record.detail) <= static_cast<std::uint8_t>(msglog::Detail::Unreadable)
                 ? record.detail
                 : msglog::Detail::None;
  std::copy(std::begin(record.values), std::end(record.values), std::begin(m.values));
  if (m.detail == msglog::Detail::Text) {
    const std::size_t length = std::min<std::size_t>(record.textLength, msglog::kTextChars);
    m.text.assign(record.text, record.text + length);
    m.textCut = record.textCut != 0;
    m.textAfter = m.kind == msglog::Kind::Returned && (record.flags & msglog::kTextAfter) != 0;
  }
  return m;
}

std::wstring KindText(const LoggedMessage& message) {
  return std::wstring(KindName(message.kind)) + (message.byOrvane ? L" by Orvane" : L"");
}

std::wstring ResultText(const LoggedMessage& message) {
  if (message.kind != msglog::Kind::Returned) return {};
  return message.resultUnknown ? L"not known" : Hex(message.result);
}

const wchar_t* KindName(msglog::Kind kind) {
  switch (kind) {
    case msglog::Kind::Posted: return L"posted";
    case msglog::Kind::Returned: return L"returned";
    case msglog::Kind::Sent: break;
  }
  return L"sent";
}

std::wstring MessageName(const LoggedMessage& message) {
  const std::uint32_t number = message.message;
  if (const auto found = NamesByNumber().find(number); found != NamesByNumber().end()) {
    return std::wstring(found->second);
  }
  if (number > kUser && number < kApp) return L"WM_USER+" + std::to_wstring(number - kUser);
  if (number > kApp && number < kFirstRegistered) return L"WM_APP+" + std::to_wstring(number - kApp);
  if (number >= kFirstRegistered && number <= 0xFFFF) return message.registeredName;
  return {};
}

std::wstring NotificationName(std::uint32_t message, std::int64_t code, const std::wstring& senderClass) {
  const wchar_t* name = nullptr;
  if (message == kNotify) {
    name = Find(kNotifyCodes, static_cast<std::int32_t>(code));
  } else if (message == kCommand) {
    const std::int64_t word = code & 0xFFFF;
    if (ClassIs(senderClass, L"Button")) {
      name = Find(kButtonCodes, word);
    } else if (ClassIs(senderClass, L"Edit") || ClassIs(senderClass, L"RichEdit")) {
      name = Find(kEditCodes, word);
    } else if (ClassIs(senderClass, L"ComboBox")) {
      name = Find(kComboCodes, word);
    } else if (ClassIs(senderClass, L"ListBox") || ClassIs(senderClass, L"ComboLBox")) {
      name = Find(kListCodes, word);
    } else if (ClassIs(senderClass, L"Static")) {
      name = Find(kStaticCodes, word);
    }
  }
  return name != nullptr ? name : L"";
}

std::wstring DecodedParameters(const LoggedMessage& m) {
  const std::uint32_t msg = m.message;
  const bool returned = m.kind == msglog::Kind::Returned;
  if (m.detail == msglog::Detail::Text) {
    return L"text=" + Quoted(m.text, m.textCut) + (m.textAfter ? L" (the window's text after it)" : L"");
  }
  if (msg == kSetText && !returned && m.detail == msglog::Detail::None && m.fromOtherThread && m.lParam != 0) {
    return L"(the text another program sent cannot be read here: its return shows what the window took)";
  }
  if (m.detail == msglog::Detail::Unreadable) return L"(lParam points to no memory of the program: not read)";
  if (msg == kGetText && !returned) return L"buffer=" + std::to_wstring(m.wParam) + L" chars";
  if (msg == kNotify && m.detail == msglog::Detail::Notify) {
    const std::wstring name = NotificationName(msg, m.values[2], m.senderClass);
    return L"code=" + (name.empty() ? std::to_wstring(static_cast<std::int32_t>(m.values[2])) : name) + L" from=" +
           HandleOf(m.values[0]) + L" id=" + std::to_wstring(m.values[1]);
  }
  if (msg == kCommand) {
    if (m.lParam == 0) {
      return (High(m.wParam) == 1 ? L"accelerator id=" : L"menu id=") + std::to_wstring(Low(m.wParam));
    }
    const std::wstring name = NotificationName(msg, High(m.wParam), m.senderClass);
    return L"id=" + std::to_wstring(Low(m.wParam)) + L" code=" +
           (name.empty() ? std::to_wstring(High(m.wParam)) : name) + L" from=" +
           HandleText(static_cast<WindowHandle>(m.lParam));
  }
  if ((msg == kWindowPosChanging || msg == kWindowPosChanged) && m.detail == msglog::Detail::WindowPos) {
    return L"x=" + std::to_wstring(m.values[0]) + L" y=" + std::to_wstring(m.values[1]) + L" cx=" +
           std::to_wstring(m.values[2]) + L" cy=" + std::to_wstring(m.values[3]) + L" flags=" + SwpFlags(m.values[4]) +
           L" after=" + HandleOf(m.values[5]);
  }
  if ((msg == kSizing || msg == kMoving) && m.detail == msglog::Detail::Rect) {
    return L"rect=(" + std::to_wstring(m.values[0]) + L"," + std::to_wstring(m.values[1]) + L")-(" +
           std::to_wstring(m.values[2]) + L"," + std::to_wstring(m.values[3]) + L")";
  }
  if (returned) {
    if (msg == kNcHitTest) return L"hit=" + std::to_wstring(static_cast<std::int32_t>(m.result));
    return {};
  }
  if (msg == kSize) {
    static constexpr Named kTypes[] = {{0, L"SIZE_RESTORED"},
                                       {1, L"SIZE_MINIMIZED"},
                                       {2, L"SIZE_MAXIMIZED"},
                                       {3, L"SIZE_MAXSHOW"},
                                       {4, L"SIZE_MAXHIDE"}};
    const wchar_t* type = Find(kTypes, static_cast<std::int64_t>(m.wParam));
    return L"type=" + (type != nullptr ? std::wstring(type) : std::to_wstring(m.wParam)) + L" width=" +
           std::to_wstring(Low(m.lParam)) + L" height=" + std::to_wstring(High(m.lParam));
  }
  if (msg == kMove)
    return L"x=" + std::to_wstring(LowSigned(m.lParam)) + L" y=" + std::to_wstring(HighSigned(m.lParam));
  if (msg == kNcHitTest) {
    return L"screen x=" + std::to_wstring(LowSigned(m.lParam)) + L" y=" + std::to_wstring(HighSigned(m.lParam));
  }
  if (msg == kMouseWheel || msg == kMouseHWheel) {
    return L"delta=" + std::to_wstring(HighSigned(m.wParam)) + L" keys=" + MouseKeys(m.wParam) + L" screen x=" +
           std::to_wstring(LowSigned(m.lParam)) + L" y=" + std::to_wstring(HighSigned(m.lParam));
  }
  if (msg >= kMouseFirst && msg <= kMouseLast) {
    return L"x=" + std::to_wstring(LowSigned(m.lParam)) + L" y=" + std::to_wstring(HighSigned(m.lParam)) + L" keys=" +
           MouseKeys(m.wParam);
  }
  if (msg >= kNcMouseFirst && msg <= kNcMouseLast) {
    return L"hit=" + std::to_wstring(Low(m.wParam)) + L" screen x=" + std::to_wstring(LowSigned(m.lParam)) + L" y=" +
           std::to_wstring(HighSigned(m.lParam));
  }
  if (msg == kKeyDown || msg == kKeyUp || msg == kSysKeyDown || msg == kSysKeyUp) return KeyText(m);
  if (msg == kChar || msg == kDeadChar || msg == kSysChar || msg == kSysDeadChar) return CharText(m.wParam);
  return {};
}

std::wstring TextLine(const LoggedMessage& m) {
  wchar_t time[32];
  std::swprintf(time, 32, L"%.3f", m.timeMs);
  const std::wstring name = MessageName(m);
  std::wstring line = std::wstring(time) + L"\t" + (m.windowLabel.empty() ? HandleText(m.window) : m.windowLabel) +
                      L"\t" + KindText(m) + L"\t" +
                      (name.empty() ? Hex(m.message) : name + L" (" + Hex(m.message) + L")") + L"\twParam=" +
                      Hex(m.wParam) + L"\tlParam=" + Hex(m.lParam);
  if (m.kind == msglog::Kind::Returned) line += L"\tresult=" + ResultText(m);
  const std::wstring decoded = DecodedParameters(m);
  if (!decoded.empty()) line += L"\t" + decoded;
  return line;
}

std::string JsonLine(const LoggedMessage& m) {
  nlohmann::ordered_json line;
  line["time"] = m.timeMs;
  line["window"] = static_cast<std::uint32_t>(m.window);
  if (!m.windowLabel.empty()) line["label"] = ToUtf8(m.windowLabel);
  line["kind"] = ToUtf8(KindName(m.kind));
  if (m.byOrvane) line["byOrvane"] = true;
  const std::wstring name = MessageName(m);
  line["message"] = ToUtf8(name.empty() ? Hex(m.message) : name);
  line["msg"] = m.message;
  line["wParam"] = m.wParam;
  line["lParam"] = static_cast<std::int64_t>(m.lParam);
  if (m.kind == msglog::Kind::Returned) {
    // null: the platform did not say what the window answered.
    line["result"] = m.resultUnknown ? nlohmann::ordered_json() : nlohmann::ordered_json(static_cast<std::int64_t>(m.result));
  }
  if (m.detail == msglog::Detail::Text) {
    line["text"] = ToUtf8(m.text);
    if (m.textCut) line["textCut"] = true;
    if (m.textAfter) line["textAfter"] = true;
  }
  if (m.detail == msglog::Detail::Unreadable) line["unreadable"] = true;
  const std::wstring decoded = DecodedParameters(m);
  if (!decoded.empty()) line["decoded"] = ToUtf8(decoded);
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orvane
