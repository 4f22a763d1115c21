#include <gtest/gtest.h>

#include "watcher/WatchDecode.h"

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

}  // namespace
}  // namespace orvane
