#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "log/MessageLog.h"
#include "commands/MessageTable.h"

namespace orvane {
namespace {

LoggedMessage Message(std::uint32_t number, msglog::Kind kind = msglog::Kind::Sent, std::uint64_t wParam = 0,
                      std::uint64_t lParam = 0) {
  LoggedMessage m;
  m.message = number;
  m.kind = kind;
  m.wParam = wParam;
  m.lParam = lParam;
  m.window = 0x1234;
  return m;
}

TEST(MessageLogTest, NamesComeFromTheMessageTableWithUserAppAndRegisteredRanges) {
  struct Case {
    std::uint32_t number;
    const wchar_t* name;
  } cases[] = {
      {0x000C, L"WM_SETTEXT"},     {0x0100, L"WM_KEYDOWN"},  // not WM_KEYFIRST, which shares its number
      {0x0200, L"WM_MOUSEMOVE"},                             // not WM_MOUSEFIRST
      {0x0214, L"WM_SIZING"},                                // a decimal number in the table
      {0x0400, L"WM_USER"},                                  // "WM_USER=$0400=1024": the last number counts
      {0x0405, L"WM_USER+5"},      {0x8003, L"WM_APP+3"},   {0x00F5, L"BM_CLICK"},
      {0x0017, L"WM_SYSTEMERROR"}, {0x0009, L""},  // no message has this number
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageName(Message(c.number)), c.name) << c.number;

  LoggedMessage registered = Message(0xC123);
  EXPECT_EQ(MessageName(registered), L"");
  registered.registeredName = L"TaskbarCreated";
  EXPECT_EQ(MessageName(registered), L"TaskbarCreated");
}

TEST(MessageLogTest, EveryTableNameIsGivenForItsNumberOrSharesItWithAnother) {
  for (std::wstring_view item : kMessageItems) {
    const std::wstring_view number = MessageNumberText(item);
    const auto value =
        static_cast<std::uint32_t>(number.starts_with(L'$') ? std::stoul(std::wstring(number.substr(1)), nullptr, 16)
                                                            : std::stoul(std::wstring(number)));
    EXPECT_FALSE(MessageName(Message(value)).empty()) << std::wstring(item);
  }
}

TEST(MessageLogTest, NotificationsAreNamedByCodeAndBySendersClass) {
  constexpr std::uint32_t kNotify = 0x004E, kCommand = 0x0111;
  EXPECT_EQ(NotificationName(kNotify, -2, L""), L"NM_CLICK");
  EXPECT_EQ(NotificationName(kNotify, -101, L"SysListView32"), L"LVN_ITEMCHANGED");
  EXPECT_EQ(NotificationName(kNotify, -451, L""), L"TVN_SELCHANGEDW");
  EXPECT_EQ(NotificationName(kNotify, -999999, L""), L"");
  // WM_COMMAND's codes overlap between controls: the class decides.
  EXPECT_EQ(NotificationName(kCommand, 0, L"Button"), L"BN_CLICKED");
  EXPECT_EQ(NotificationName(kCommand, 0, L"Static"), L"STN_CLICKED");
  EXPECT_EQ(NotificationName(kCommand, 1, L"ComboBox"), L"CBN_SELCHANGE");
  EXPECT_EQ(NotificationName(kCommand, 1, L"ListBox"), L"LBN_SELCHANGE");
  EXPECT_EQ(NotificationName(kCommand, 0x300, L"edit"), L"EN_CHANGE");
  EXPECT_EQ(NotificationName(kCommand, 0xFFFF, L"ComboBox"), L"CBN_ERRSPACE");
  EXPECT_EQ(NotificationName(kCommand, 1, L"MyControl"), L"");
}

TEST(MessageLogTest, ParametersAreDecodedWhereTheyMatter) {
  LoggedMessage setText = Message(0x000C);
  setText.detail = msglog::Detail::Text;
  setText.text = L"Say \"hi\"\n";
  LoggedMessage cutText = setText;
  cutText.textCut = true;
  LoggedMessage command = Message(0x0111, msglog::Kind::Posted, (0x300u << 16) | 42, 0x5678);
  command.senderClass = L"Edit";
  LoggedMessage notify = Message(0x004E);
  notify.detail = msglog::Detail::Notify;
  notify.values[0] = 0x99;
  notify.values[1] = 7;
  notify.values[2] = -2;
  LoggedMessage pos = Message(0x0047);
  pos.detail = msglog::Detail::WindowPos;
  const std::int64_t posValues[6] = {-5, 10, 300, 200, 0x14, 0};
  std::memcpy(pos.values, posValues, sizeof posValues);

  struct Case {
    LoggedMessage message;
    const wchar_t* decoded;
  } cases[] = {
      {setText, L"text=\"Say \\\"hi\\\"\\n\""},
      {cutText, L"text=\"Say \\\"hi\\\"\\n\"..."},
      {Message(0x000D, msglog::Kind::Sent, 256), L"buffer=256 chars"},
      {command, L"id=42 code=EN_CHANGE from=22136"},
      {Message(0x0111, msglog::Kind::Sent, 5, 0), L"menu id=5"},
      {notify, L"code=NM_CLICK from=153 id=7"},
      {pos, L"x=-5 y=10 cx=300 cy=200 flags=SWP_NOZORDER|SWP_NOACTIVATE after=0"},
      {Message(0x0005, msglog::Kind::Sent, 2, (480u << 16) | 640), L"type=SIZE_MAXIMIZED width=640 height=480"},
      {Message(0x0003, msglog::Kind::Sent, 0, (0xFFF6u << 16) | 20), L"x=20 y=-10"},
      {Message(0x0201, msglog::Kind::Posted, 0x9, (7u << 16) | 3), L"x=3 y=7 keys=MK_LBUTTON|MK_CONTROL"},
      {Message(0x0100, msglog::Kind::Posted, 'A', 0x001E0001), L"key=A repeat=1 scan=0x1E"},
      {Message(0x0101, msglog::Kind::Posted, 0x0D, 0xC01C0001), L"key=VK_RETURN repeat=1 scan=0x1C was-down"},
      {Message(0x0102, msglog::Kind::Posted, 'a', 0), L"char='a' (0x61)"},
      {Message(0x0010), L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodedParameters(c.message), c.decoded) << c.message.message;
}

TEST(MessageLogTest, RecordsFromTheRingAreTakenWithinTheirBounds) {
  msglog::Record record{};
  record.time = 3000;
  record.window = 0xABC;
  record.message = 0x000C;
  record.kind = static_cast<msglog::Kind>(9);  // nonsense from whoever wrote the ring
  record.detail = msglog::Detail::Text;
  record.textLength = 60000;  // beyond the record
  for (auto& ch : record.text)
    ch = u'x';
  record.textCut = 1;
  record.result = 77;
  const LoggedMessage m = FromRecord(record, 1000, 1000);
  EXPECT_DOUBLE_EQ(m.timeMs, 2000.0);
  EXPECT_EQ(m.kind, msglog::Kind::Sent);
  EXPECT_EQ(m.result, 0u);  // only a returned message has a result
  EXPECT_EQ(m.text.size(), msglog::kTextChars);
  EXPECT_TRUE(m.textCut);

  record.detail = static_cast<msglog::Detail>(200);
  EXPECT_EQ(FromRecord(record, 0, 1000).detail, msglog::Detail::None);
  EXPECT_TRUE(FromRecord(record, 0, 1000).text.empty());
}

TEST(MessageLogTest, JsonLinesCarryTheKeysScriptsReadAndTextLinesTheSame) {
  LoggedMessage returned = Message(0x000D, msglog::Kind::Returned, 256, 0x10000);
  returned.result = 5;
  returned.detail = msglog::Detail::Text;
  returned.text = L"H\u00e9llo";
  returned.timeMs = 12.5;
  const auto json = nlohmann::json::parse(JsonLine(returned));
  EXPECT_EQ(json["time"], 12.5);
  EXPECT_EQ(json["window"], 0x1234);
  EXPECT_EQ(json["kind"], "returned");
  EXPECT_EQ(json["message"], "WM_GETTEXT");
  EXPECT_EQ(json["msg"], 0x000D);
  EXPECT_EQ(json["wParam"], 256);
  EXPECT_EQ(json["lParam"], 0x10000);
  EXPECT_EQ(json["result"], 5);
  EXPECT_EQ(json["text"], "H\xc3\xa9llo");
  EXPECT_EQ(JsonLine(returned).find('\n'), std::string::npos);

  const auto posted = nlohmann::json::parse(JsonLine(Message(0x0405, msglog::Kind::Posted, 5, 6)));
  EXPECT_EQ(posted["kind"], "posted");
  EXPECT_EQ(posted["message"], "WM_USER+5");
  EXPECT_FALSE(posted.contains("result"));
  EXPECT_FALSE(posted.contains("text"));
  const auto unnamed = nlohmann::json::parse(JsonLine(Message(0xC001)));
  EXPECT_EQ(unnamed["message"], "0xC001");  // the number when there is no name
  EXPECT_EQ(nlohmann::json::parse(JsonLine(Message(0x1, msglog::Kind::Sent, 0, -1)))["lParam"], -1);

  EXPECT_EQ(TextLine(Message(0x0405, msglog::Kind::Posted, 5, 6)),
            L"0.000\t4660\tposted\tWM_USER+5 (0x405)\twParam=0x5\tlParam=0x6");
  EXPECT_EQ(TextLine(returned),
            L"12.500\t4660\treturned\tWM_GETTEXT (0xD)\twParam=0x100\tlParam=0x10000\tresult=0x5\ttext=\"H\u00e9llo\"");
}

// A result the platform did not give, and a text read from the window after the message,
// are said to be so in every form a line takes; flags only a returned message can have are
// not believed of another.
TEST(MessageLogTest, AnUnknownResultAndATextReadAfterwardsAreSaidToBeSo) {
  msglog::Record record{};
  record.window = 0xABC;
  record.message = 0x000C;
  record.kind = msglog::Kind::Returned;
  record.result = 99;  // whatever the hook library was given
  record.detail = msglog::Detail::Text;
  record.text[0] = u'N';
  record.textLength = 1;
  record.flags = msglog::kFromOtherThread | msglog::kResultUnknown | msglog::kTextAfter;
  LoggedMessage returned = FromRecord(record, 0, 1000);
  EXPECT_TRUE(returned.resultUnknown);
  EXPECT_TRUE(returned.textAfter);
  EXPECT_TRUE(returned.fromOtherThread);
  EXPECT_EQ(ResultText(returned), L"not known");
  EXPECT_NE(TextLine(returned).find(L"\tresult=not known\ttext=\"N\" (the window's text after it)"), std::wstring::npos)
      << TextLine(returned);
  const auto json = nlohmann::json::parse(JsonLine(returned));
  EXPECT_TRUE(json["result"].is_null());
  EXPECT_EQ(json["textAfter"], true);

  record.kind = msglog::Kind::Sent;
  const LoggedMessage sent = FromRecord(record, 0, 1000);
  EXPECT_FALSE(sent.resultUnknown);
  EXPECT_FALSE(sent.textAfter);
  EXPECT_EQ(ResultText(sent), L"");
  record.kind = msglog::Kind::Posted;
  EXPECT_FALSE(FromRecord(record, 0, 1000).fromOtherThread);  // a posted message is nobody's send
}

// Which lines are Orvane's doing: its own send of a message to a window, matched by window,
// message and time, and what the program did while answering it; never the program's own
// sends of the same message, nor anything after the send ended.
TEST(MessageLogTest, OrvanesOwnSendsAndWhatTheyCausedAreMarkedAndNothingElse) {
  constexpr WindowHandle kEdit = 0x10, kParent = 0x20;
  const std::vector<OwnSend> sends = {{kEdit, 0x000D, 100, 200}, {kEdit, 0x0000, 500, OwnSend::kUnderWay}};
  struct Step {
    msglog::Kind kind;
    WindowHandle window;
    std::uint32_t message;
    std::uint64_t ticks;
    bool fromOtherThread;
    bool own;
  } steps[] = {
      {msglog::Kind::Sent, kEdit, 0x000D, 90, true, false},       // before Orvane sent it
      {msglog::Kind::Returned, kEdit, 0x000D, 95, true, false},   //
      {msglog::Kind::Sent, kEdit, 0x000D, 110, false, false},     // the program's own, same thread
      {msglog::Kind::Returned, kEdit, 0x000D, 112, false, false},  //
      {msglog::Kind::Sent, kEdit, 0x000D, 120, true, true},       // Orvane's
      {msglog::Kind::Sent, kParent, 0x0111, 130, false, true},    //   what the program did meanwhile
      {msglog::Kind::Posted, kEdit, 0x0100, 135, false, false},   //   a posted message is the user's
      {msglog::Kind::Returned, kParent, 0x0111, 140, false, true},  //
      {msglog::Kind::Returned, kEdit, 0x000D, 150, true, true},   // its return
      {msglog::Kind::Sent, kEdit, 0x000E, 160, true, false},      // another message in the span
      {msglog::Kind::Returned, kEdit, 0x000E, 165, true, false},  //
      // A send whose return never comes marks nothing once Orvane's send has ended.
      {msglog::Kind::Sent, kEdit, 0x000D, 190, true, true},
      {msglog::Kind::Sent, kParent, 0x0111, 260, false, false},
      {msglog::Kind::Returned, kEdit, 0x0000, 600, true, true},  // its send came before the log
      {msglog::Kind::Sent, kEdit, 0x0000, 700, false, false},    // under way, but the program's
  };
  OwnDoing doing;
  for (const Step& step : steps) {
    LoggedMessage m = Message(step.message, step.kind);
    m.window = step.window;
    m.ticks = step.ticks;
    m.fromOtherThread = step.fromOtherThread;
    EXPECT_EQ(doing.Mark(m, sends), step.own) << step.ticks;
  }

  LoggedMessage own = Message(0x000D, msglog::Kind::Sent, 8, 0x1000);
  own.byOrvane = true;
  EXPECT_NE(TextLine(own).find(L"\tsent by Orvane\t"), std::wstring::npos) << TextLine(own);
  EXPECT_EQ(nlohmann::json::parse(JsonLine(own))["byOrvane"], true);
  EXPECT_FALSE(nlohmann::json::parse(JsonLine(Message(0x000D))).contains("byOrvane"));
}

// The ring's dropped count is believed only for rises the ring can have had: while it was
// full, and no faster than a program can send.
TEST(MessageLogTest, DroppedCountsAreBelievedOnlyWhereTheRingCanHaveLostThem) {
  struct Step {
    std::uint32_t counter, waiting;
    double elapsedMs;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::uint64_t count;
    bool untrusted;
  } cases[] = {
      {"nothing dropped", {{0, 10, 20}, {0, msglog::kCapacity, 20}}, 0, false},
      {"drops while full", {{0, msglog::kCapacity, 20}, {500, msglog::kCapacity, 20}, {800, msglog::kCapacity, 20}, {800, 3, 20}}, 800, false},
      {"the counter wraps", {{0xFFFFFFF0u, msglog::kCapacity, 1e6}, {0x10, msglog::kCapacity, 20}}, 0x100000010u, false},
      {"a rise while not full", {{2214026689u, 100, 20}}, 0, true},
      {"faster than a program sends", {{50000000, msglog::kCapacity, 20}}, 0, true},
      {"believed after a forged rise", {{900, 5, 20}, {1000, msglog::kCapacity, 20}}, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropCount drops;
    for (const Step& step : c.steps)
      drops.Observe(step.counter, step.waiting, step.elapsedMs);
    EXPECT_EQ(drops.Count(), c.count);
    EXPECT_EQ(drops.Untrusted(), c.untrusted);
  }
}

}  // namespace
}  // namespace orvane
