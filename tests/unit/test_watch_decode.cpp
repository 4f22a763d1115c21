#include <gtest/gtest.h>

#include "contract/WatchCodec.h"
#include "contract/WatchProtocol.h"

namespace orvane {
namespace {

using enum ShiftFlag;

TEST(WatchDecode, ButtonFlagsMiddleWinsOverRightLeftOtherwise) {
  struct Case {
    LParam flags;
    TMouseButton button;
    TShiftState shift;
  } cases[] = {
      {1, TMouseButton::mbLeft, {ssLeft}},
      {2, TMouseButton::mbRight, {ssRight}},
      {4, TMouseButton::mbMiddle, {ssMiddle}},
      {6, TMouseButton::mbMiddle, {ssMiddle}},
      {9, TMouseButton::mbLeft, {ssLeft, ssDouble}},
      {0, TMouseButton::mbLeft, {ssLeft}},
      {3, TMouseButton::mbRight, {ssRight}},
      {8 | 4, TMouseButton::mbMiddle, {ssMiddle, ssDouble}},
      {0x7FFFFFF0, TMouseButton::mbLeft, {ssLeft}},  // bits above 3 are ignored
      {-1, TMouseButton::mbMiddle, {ssMiddle, ssDouble}},
  };
  for (const Case& c : cases) {
    const MouseButtonArgs args = DecodeMouseButton(0, c.flags);
    EXPECT_EQ(args.button, c.button) << c.flags;
    EXPECT_EQ(args.shift, c.shift) << c.flags;
  }
}

TEST(WatchDecode, ButtonPositionIsUnsigned16BitMoveIsSigned32Bit) {
  MouseButtonArgs down = DecodeMouseButton(0xFFFF0001u, 1);
  EXPECT_EQ(down.x, 1);
  EXPECT_EQ(down.y, 65535);
  down = DecodeMouseButton(static_cast<WParam>(-1), 1);  // all bits set, also above 32 on 64-bit
  EXPECT_EQ(down.x, 65535);
  EXPECT_EQ(down.y, 65535);
  down = DecodeMouseButton(0x01F40320u, 1);
  EXPECT_EQ(down.x, 800);
  EXPECT_EQ(down.y, 500);

  MouseMoveArgs move = DecodeMouseMove(static_cast<WParam>(-5), -7);
  EXPECT_EQ(move.x, -5);
  EXPECT_EQ(move.y, -7);
  move = DecodeMouseMove(0xFFFFFFFFu, 0xFFFFFFFF);  // the 32-bit form of -1, unextended
  EXPECT_EQ(move.x, -1);
  EXPECT_EQ(move.y, -1);
  move = DecodeMouseMove(70000, 2147483647);
  EXPECT_EQ(move.x, 70000);
  EXPECT_EQ(move.y, 2147483647);
}

TEST(WatchDecode, KeyFlags) {
  struct Case {
    std::uint32_t flags;
    std::int32_t repeat, scan;
    bool extended, context, previous, down;
  } cases[] = {
      {0x001E0001u, 1, 0x1E, false, false, false, true},     // "A" goes down
      {0xC01E0001u, 1, 0x1E, false, false, true, false},     // "A" goes up
      {0x401E0005u, 5, 0x1E, false, false, true, true},      // repeated key-down
      {0x80000000u, 0, 0, false, false, false, false},       // bit 31 alone
      {0x211D0001u, 1, 0x1D, true, true, false, true},       // right Ctrl with Alt held
      {0xFFFFFFFFu, 0xFFFF, 0xFF, true, true, true, false},  // every bit
      {0x1E00FFFFu, 0xFFFF, 0, false, false, false, true},   // bits 25-28 are nothing
  };
  for (const Case& c : cases) {
    // On 64-bit the 32-bit flags arrive sign-extended; both forms decode alike.
    for (LParam lParam : {static_cast<LParam>(c.flags), static_cast<LParam>(static_cast<std::int32_t>(c.flags))}) {
      const TVorlKeyInfo info = DecodeKeyInfo(lParam);
      EXPECT_EQ(info.RepeatCount, c.repeat) << std::hex << c.flags;
      EXPECT_EQ(info.ScanCode, c.scan) << std::hex << c.flags;
      EXPECT_EQ(info.ExtendedKey, c.extended) << std::hex << c.flags;
      EXPECT_EQ(info.ContextCode, c.context) << std::hex << c.flags;
      EXPECT_EQ(info.PreviousState, c.previous) << std::hex << c.flags;
      EXPECT_EQ(info.KeyDown, c.down) << std::hex << c.flags;
      EXPECT_TRUE(info.KeyName.empty());
    }
  }
}

// What the hook application encodes, the watcher decodes to the same values.
TEST(WatchCodec, EveryMessageRoundTrips) {
  struct Button {
    std::uint32_t flags;
    std::int32_t x, y;
    TMouseButton button;
    TShiftState shift;
  } buttons[] = {
      {watch::kButtonLeft, 800, 500, TMouseButton::mbLeft, {ssLeft}},
      {watch::kButtonRight | watch::kButtonDouble, 0, 65535, TMouseButton::mbRight, {ssRight, ssDouble}},
      {watch::kButtonMiddle, 65535, 0, TMouseButton::mbMiddle, {ssMiddle}},
  };
  for (const Button& b : buttons) {
    const EncodedParams p = EncodeMouseButton(b.flags, b.x, b.y);
    const MouseButtonArgs args = DecodeMouseButton(p.wParam, p.lParam);
    EXPECT_EQ(args.button, b.button);
    EXPECT_EQ(args.shift, b.shift);
    EXPECT_EQ(args.x, b.x);
    EXPECT_EQ(args.y, b.y);
  }
  // Left of and above the primary screen a button's position wraps to 16 bits.
  const EncodedParams wrapped = EncodeMouseButton(watch::kButtonLeft, -1, -2);
  EXPECT_EQ(DecodeMouseButton(wrapped.wParam, wrapped.lParam).x, 65535);
  EXPECT_EQ(DecodeMouseButton(wrapped.wParam, wrapped.lParam).y, 65534);

  for (auto [x, y] : {std::pair{0, 0}, {-1, -7}, {70000, 2147483647}, {-2147483647 - 1, 5}}) {
    const EncodedParams p = EncodeMouseMove(x, y);
    EXPECT_EQ(DecodeMouseMove(p.wParam, p.lParam).x, x);
    EXPECT_EQ(DecodeMouseMove(p.wParam, p.lParam).y, y);
  }

  const KeyStroke strokes[] = {
      {0x41, 1, 0x1E, false, false, false, false},
      {0x11, 1, 0x1D, true, true, true, true},
      {0xC0, 0xFFFF, 0xFF, false, true, true, false},
  };
  for (const KeyStroke& k : strokes) {
    const EncodedParams p = EncodeKey(k);
    EXPECT_EQ(static_cast<std::int32_t>(p.wParam), k.keyCode);
    const TVorlKeyInfo info = DecodeKeyInfo(p.lParam);
    EXPECT_EQ(info.RepeatCount, static_cast<std::int32_t>(k.repeatCount));
    EXPECT_EQ(info.ScanCode, static_cast<std::int32_t>(k.scanCode));
    EXPECT_EQ(info.ExtendedKey, k.extended);
    EXPECT_EQ(info.ContextCode, k.context);
    EXPECT_EQ(info.PreviousState, k.previousDown);
    EXPECT_EQ(info.KeyDown, !k.up);
  }
  // A key going up sets bit 31: the LParam is negative as a 32-bit value, as the system has it.
  EXPECT_LT(EncodeKey({0x41, 1, 0x1E, false, false, true, true}).lParam, 0);

  for (auto [window, parent] : {std::pair<WindowHandle, WindowHandle>{0x10086, 0}, {0x20ABC, 0x10086}}) {
    const EncodedParams p = EncodeWindowEvent(window, parent);
    EXPECT_EQ(DecodeWindow(p.wParam), window);
    EXPECT_EQ(DecodeParent(p.lParam), parent);
  }
}

// Handles keep their low 32 bits and widen as the system widens them, whichever width
// the sending and the receiving program have.
TEST(WatchCodec, HandlesWidenLikeTheSystemWidensThem) {
  const bool wide = sizeof(WindowHandle) == 8;
  struct Case {
    std::uint64_t sent;
    std::uint64_t read64;
  } cases[] = {
      {0x00010086u, 0x00010086u},
      {0xFFFF1234u, 0xFFFFFFFFFFFF1234u},          // from a 32-bit sender: only 32 bits arrive
      {0xFFFFFFFFFFFF1234u, 0xFFFFFFFFFFFF1234u},  // from a 64-bit sender
      {0x1234567800010086u, 0x00010086u},          // bits above 32 are nothing
  };
  for (const Case& c : cases) {
    const auto expected = static_cast<WindowHandle>(wide ? c.read64 : (c.read64 & 0xFFFFFFFFu));
    EXPECT_EQ(DecodeWindow(static_cast<WParam>(c.sent)), expected) << std::hex << c.sent;
    EXPECT_EQ(DecodeParent(static_cast<LParam>(c.sent)), expected) << std::hex << c.sent;
  }
}

using K = DesktopEvent::Kind;
using P = DesktopEvent::Place;

// Each event goes in the message the hook application has always posted for it, byte for
// byte (Orvane and hook applications of other builds speak it), and comes back whole.
TEST(WatchCodec, DesktopEventsTravelInTheirOwnMessagesAndComeBackWhole) {
  const auto high = static_cast<WindowHandle>(std::intptr_t{-0xEDCC});  // 0xFFFF1234 widened
  struct Case {
    DesktopEvent event;
    std::uint32_t message;
    WParam wParam;
    LParam lParam;
  } cases[] = {
      {{K::ShellActivated, 0x10086}, 0x404, 0x10086, 0},
      {{K::ShellActivated, 0}, 0x404, 0, 0},  // no shell window
      {{K::Activated, 0x10086}, 0x405, 0x10086, 0},
      {{K::Created, 0x10086, 0, P::TopLevel}, 0x406, 0x10086, 0},
      {{K::Destroyed, 0x10086, 0, P::TopLevel}, 0x407, 0x10086, 0},
      {{K::CaptionChanged, 0x10086}, 0x408, 0x10086, 0},
      {{K::Created, 0x20ABC, 0x10086, P::Child}, 0x409, 0x20ABC, 0x10086},
      {{K::Created, high, high, P::Child}, 0x409, 0xFFFF1234u, 0xFFFF1234u},
      {{K::Destroyed, 0x20ABC, 0x10086, P::Child}, 0x40A, 0x20ABC, 0x10086},
      {{K::Destroyed, 0x20ABC, 0, P::Child}, 0x40A, 0x20ABC, 0},  // its parent not known
      {{K::Shown, 0x10086}, 0x40B, 0x10086, 0},
      {{K::Hidden, high}, 0x40C, 0xFFFF1234u, 0},
  };
  for (const Case& c : cases) {
    const std::optional<EventMessage> sent = EncodeEvent(c.event);
    ASSERT_TRUE(sent.has_value()) << c.message;
    EXPECT_EQ(*sent, (EventMessage{c.message, {c.wParam, c.lParam}})) << c.message;
    EXPECT_EQ(DecodeEvent(sent->message, sent->params.wParam, sent->params.lParam), c.event) << c.message;
  }
  // A window made or destroyed whose place nobody knows has no message to go in; a parent
  // goes only in a child's message.
  EXPECT_EQ(EncodeEvent({K::Created, 0x10086}), std::nullopt);
  EXPECT_EQ(EncodeEvent({K::Destroyed, 0x10086, 0x20ABC}), std::nullopt);
  EXPECT_EQ(EncodeEvent({K::Created, 0x10086, 0x20ABC, P::TopLevel}), (EventMessage{0x406, {0x10086, 0}}));
  EXPECT_EQ(EncodeEvent({K::Shown, 0x10086, 0x20ABC, P::Child}), (EventMessage{0x40B, {0x10086, 0}}));
}

// Mouse and key messages and numbers outside the events carry no desktop event; what a
// message does not carry is not read from it, and a handle's bits above 32 are nothing.
TEST(WatchCodec, OnlyEventMessagesDecodeToEventsAndStrayBitsAreNotRead) {
  const std::uint32_t none[] = {0,
                                watch::kUserBase - 1,
                                watch::kMouseDownMsg,
                                watch::kMouseMoveMsg,
                                watch::kMouseUpMsg,
                                watch::kKeyMsg,
                                watch::kLastEventMsg + 1,
                                watch::kUserBase + 0x100,
                                0xFFFFFFFFu};
  for (std::uint32_t message : none)
    EXPECT_EQ(DecodeEvent(message, 0x10086, 0x20ABC), std::nullopt) << std::hex << message;
  struct Case {
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
    DesktopEvent expected;
  } cases[] = {
      {watch::kWindowCreatedMsg, 0x10086, 0x20ABC, {K::Created, 0x10086, 0, P::TopLevel}},
      {watch::kWindowDestroyedMsg, 0x10086, -1, {K::Destroyed, 0x10086, 0, P::TopLevel}},
      {watch::kCaptionChangedMsg, 0x10086, -1, {K::CaptionChanged, 0x10086}},
      {watch::kWindowActivatedMsg, 0x10086, 0x20ABC, {K::Activated, 0x10086}},
      {watch::kChildCreatedMsg, 0x1234567800010086u, 0x1234567800020ABC, {K::Created, 0x10086, 0x20ABC, P::Child}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeEvent(c.message, static_cast<WParam>(c.wParam), static_cast<LParam>(c.lParam)), c.expected)
        << std::hex << c.message;
  }
}

}  // namespace
}  // namespace orvane
