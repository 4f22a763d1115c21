#include <gtest/gtest.h>

#include "HookLogic.h"
#include "watcher/WatchDecode.h"

namespace orvane::hook {
namespace {

TEST(HookKeys, SidedModifiersBecomeGenericOthersStay) {
  struct Case {
    std::uint32_t vk;
    std::int32_t generic;
  } cases[] = {{0xA0, 0x10}, {0xA1, 0x10}, {0xA2, 0x11}, {0xA3, 0x11}, {0xA4, 0x12}, {0xA5, 0x12},
               {0x10, 0x10}, {0x11, 0x11}, {0xC0, 0xC0}, {0x31, 0x31}, {0x61, 0x61}, {0x5B, 0x5B}};
  for (const Case& c : cases) EXPECT_EQ(GenericKeyCode(c.vk), c.generic) << c.vk;
}

TEST(HookKeys, RecordsReadBackAsKeyMessagesWouldCarryThem) {
  KeyRecorder recorder;
  struct Step {
    LowLevelKey key;
    std::int32_t code;
    bool down, previous, extended, context;
    std::int32_t scan;
  } steps[] = {
      {{0xA2, 0x1D, false, false, false}, 0x11, true, false, false, false, 0x1D},  // left Ctrl down
      {{0xA2, 0x1D, false, false, false}, 0x11, true, true, false, false, 0x1D},   // held: a repeat
      {{0xA3, 0x11D, true, false, false}, 0x11, true, false, true, false, 0x1D},   // right Ctrl, apart
      {{0xA2, 0x1D, false, false, true}, 0x11, false, true, false, false, 0x1D},   // left Ctrl up
      {{0xA4, 0x38, false, true, false}, 0x12, true, false, false, true, 0x38},    // Alt down
      {{0x41, 0x1E, false, true, false}, 0x41, true, false, false, true, 0x1E},    // Alt+A
      {{0x41, 0x1E, false, true, true}, 0x41, false, true, false, true, 0x1E},     // A up
      {{0x41, 0x1E, false, false, true}, 0x41, false, true, false, false, 0x1E},   // an up never seen down
  };
  for (const Step& s : steps) {
    const KeyRecord record = recorder.Record(s.key);
    EXPECT_EQ(record.keyCode, s.code);
    const TVorlKeyInfo info = DecodeKeyInfo(static_cast<LParam>(record.flags));
    EXPECT_EQ(info.RepeatCount, 1);
    EXPECT_EQ(info.ScanCode, s.scan);
    EXPECT_EQ(info.KeyDown, s.down);
    EXPECT_EQ(info.PreviousState, s.previous);
    EXPECT_EQ(info.ExtendedKey, s.extended);
    EXPECT_EQ(info.ContextCode, s.context);
  }
}

TEST(HookMouse, DoubleClickSameButtonInTimeAndPlaceThirdStartsAnew) {
  ClickTracker clicks;
  auto press = [&](std::uint32_t button, int x, int y, std::uint32_t time) {
    return clicks.IsDoubleClick(button, x, y, time, 500, 4, 4);
  };
  EXPECT_FALSE(press(1, 10, 10, 1000));
  EXPECT_TRUE(press(1, 11, 9, 1400));
  EXPECT_FALSE(press(1, 11, 9, 1500));    // a third press
  EXPECT_FALSE(press(2, 11, 9, 1600));    // another button
  EXPECT_FALSE(press(1, 11, 9, 1700));
  EXPECT_FALSE(press(1, 11, 9, 2201));    // too late
  EXPECT_FALSE(press(1, 20, 9, 2300));    // too far
  EXPECT_TRUE(press(1, 20, 9, 2300));
  ClickTracker wrap;
  EXPECT_FALSE(wrap.IsDoubleClick(4, 0, 0, 0xFFFFFF00u, 500, 4, 4));
  EXPECT_TRUE(wrap.IsDoubleClick(4, 0, 0, 0x00000010u, 500, 4, 4));  // across the tick wrap
}

TEST(HookMouse, PositionPacksTo16BitsEach) {
  EXPECT_EQ(PackPosition(800, 500), 0x01F40320u);
  EXPECT_EQ(PackPosition(-1, 2), 0x0002FFFFu);  // left of the primary screen: wraps
  const MouseButtonArgs args = DecodeMouseButton(PackPosition(65535, 1), 1);
  EXPECT_EQ(args.x, 65535);
  EXPECT_EQ(args.y, 1);
}

TEST(HookRegistrations, OnlyLiveWindowsOfTheWatcherClassOnce) {
  Registrations regs;
  using R = Registrations::Result;
  EXPECT_EQ(regs.Add(10, true, L"TPUtilWindow"), R::Added);
  EXPECT_EQ(regs.Add(10, true, L"TPUtilWindow"), R::AlreadyThere);
  EXPECT_EQ(regs.Add(20, true, L"Notepad"), R::Rejected);
  EXPECT_EQ(regs.Add(21, true, L"tputilwindow"), R::Rejected);
  EXPECT_EQ(regs.Add(22, false, L"TPUtilWindow"), R::Rejected);
  EXPECT_EQ(regs.Add(0, true, L"TPUtilWindow"), R::Rejected);
  EXPECT_EQ(regs.Add(30, true, L"TPUtilWindow"), R::Added);
  EXPECT_EQ(regs.Windows(), (std::vector<WindowHandle>{10, 30}));
  EXPECT_FALSE(regs.Remove(20));
  EXPECT_TRUE(regs.Remove(10));
  regs.Prune([](WindowHandle w) { return w != 30; });
  EXPECT_TRUE(regs.Empty());
}

TEST(HookLifetime, EndsAfterTheLastWindowOrWhenNoneEverRegistered) {
  IdleExit never(1000, 20000, 3000);
  EXPECT_FALSE(never.ShouldEnd(20999));
  EXPECT_TRUE(never.ShouldEnd(21000));

  IdleExit idle(1000, 20000, 3000);
  idle.Note(true, 2000);
  EXPECT_FALSE(idle.ShouldEnd(60000));
  idle.Note(false, 60000);
  idle.Note(false, 61000);  // still idle: the clock does not restart
  EXPECT_FALSE(idle.ShouldEnd(62999));
  EXPECT_TRUE(idle.ShouldEnd(63000));
  idle.Note(true, 63000);  // a new registration before the end keeps it running
  EXPECT_FALSE(idle.ShouldEnd(99000));

  IdleExit wrap(0xFFFFF000u, 20000, 3000);
  wrap.Note(true, 0xFFFFF100u);
  wrap.Note(false, 0xFFFFFF00u);
  EXPECT_FALSE(wrap.ShouldEnd(0x00000100u));
  EXPECT_TRUE(wrap.ShouldEnd(0x00000C00u));
}

TEST(HookDesktop, LookReportsOnlyWhatTheHooksMissed) {
  DesktopReconciler desktop;
  desktop.Seed({5, 3, 1}, 3);
  EXPECT_TRUE(desktop.NoteCreated(7));   // the creation hook saw 7
  EXPECT_FALSE(desktop.NoteCreated(7));  // reported once
  EXPECT_TRUE(desktop.NoteDestroyed(5));
  EXPECT_FALSE(desktop.NoteDestroyed(99));  // not a top-level window we knew
  EXPECT_TRUE(desktop.NoteForeground(7));
  EXPECT_FALSE(desktop.NoteForeground(7));

  // Since then: 1 went without a hook seeing it, 9 came, 7 is still in front.
  auto changes = desktop.Update({9, 3, 7}, 7);
  EXPECT_EQ(changes.created, (std::vector<WindowHandle>{9}));
  EXPECT_EQ(changes.destroyed, (std::vector<WindowHandle>{1}));
  EXPECT_FALSE(changes.activated);

  // A window made and gone between two looks goes unreported; a switch is reported once,
  // and no foreground (between two activations) is no change.
  changes = desktop.Update({9, 3, 7}, 3);
  EXPECT_TRUE(changes.created.empty() && changes.destroyed.empty());
  EXPECT_EQ(changes.activated, WindowHandle{3});
  EXPECT_FALSE(desktop.Update({9, 3, 7}, 0).activated);
  EXPECT_FALSE(desktop.Update({9, 3, 7}, 3).activated);
  // A window the creation hook saw that is gone by the next look is reported destroyed.
  desktop.NoteCreated(11);
  changes = desktop.Update({9, 3, 7}, 3);
  EXPECT_EQ(changes.destroyed, (std::vector<WindowHandle>{11}));
}

}  // namespace
}  // namespace orvane::hook
