#include <gtest/gtest.h>

#include <vector>

#include "watcher/HotKeys.h"

namespace orvane {
namespace {

using Kind = HotKeyAction::Kind;

struct Key {
  std::int32_t code;
  bool down;
};

// Feeds the keys and returns the actions, one per key.
std::vector<HotKeyAction> Feed(HotKeys& keys, std::initializer_list<Key> sequence) {
  std::vector<HotKeyAction> actions;
  for (const Key& k : sequence) actions.push_back(keys.KeyNative(k.code, k.down));
  return actions;
}

Kind Last(const std::vector<HotKeyAction>& actions) { return actions.back().kind; }

TEST(HotKeys, CtrlAndShiftInEitherOrderThenTheThirdKeyDown) {
  HotKeys a;
  EXPECT_EQ(Last(Feed(a, {{0x11, true}, {0x10, true}, {0xC0, true}})), Kind::ToggleMainWindow);
  HotKeys b;
  EXPECT_EQ(Last(Feed(b, {{0x10, true}, {0x11, true}, {0xC0, true}})), Kind::ToggleMainWindow);
  // The third key's release does nothing.
  EXPECT_EQ(b.KeyNative(0xC0, false).kind, Kind::None);
}

TEST(HotKeys, CtrlShift3PicksTheWindowUnderThePointerAndLeavesTheOthersAlone) {
  HotKeys keys;
  keys.WindowActivated(0x1234);
  // The main window finds the window under the pointer itself.
  EXPECT_EQ(Feed(keys, {{0x11, true}, {0x10, true}, {0x33, true}}).back(), (HotKeyAction{Kind::PickWindow, 0}));
  EXPECT_EQ(keys.LastHiddenWindow, 0u);
}

TEST(HotKeys, NothingWithoutBothModifiersDown) {
  struct Case {
    std::initializer_list<Key> keys;
  } cases[] = {
      {{{0xC0, true}, {0x11, true}, {0x10, true}}},                // ~ before the modifiers
      {{{0x11, true}, {0xC0, true}}},                              // Ctrl only
      {{{0x10, true}, {0x31, true}}},                              // Shift only
      {{{0x11, true}, {0x10, true}, {0x10, false}, {0xC0, true}}},  // Shift released
      {{{0xA2, true}, {0xA0, true}, {0xC0, true}}},                // sided codes change no flag
      {{{0x11, true}, {0x10, true}, {0x61, true}}},                // keypad 1
      {{{0x11, true}, {0x10, true}, {0x62, true}}},                // keypad 2
      {{{0x11, true}, {0x10, true}, {0x63, true}}},                // keypad 3
      {{{0x11, true}, {0x33, true}}},                              // Ctrl+3
  };
  for (const Case& c : cases) {
    HotKeys keys;
    for (const HotKeyAction& action : Feed(keys, c.keys)) EXPECT_EQ(action.kind, Kind::None);
  }
}

TEST(HotKeys, SidedCodesLeaveTheFlagsAsTheyWere) {
  HotKeys keys;
  Feed(keys, {{0x11, true}, {0x10, true}, {0xA2, false}, {0xA3, false}, {0xA0, false}, {0xA1, false}});
  EXPECT_TRUE(keys.CtrlDown);
  EXPECT_TRUE(keys.ShiftDown);
  Feed(keys, {{0x11, false}, {0x10, false}, {0xA2, true}, {0xA0, true}});
  EXPECT_FALSE(keys.CtrlDown);
  EXPECT_FALSE(keys.ShiftDown);
}

TEST(HotKeys, RepeatsActAgainAndAnUnreportedKeyUpKeepsTheFlag) {
  HotKeys keys;
  const auto actions = Feed(keys, {{0x11, true}, {0x10, true}, {0xC0, true}, {0xC0, true}, {0xC0, true}});
  EXPECT_EQ(actions[2].kind, Kind::ToggleMainWindow);
  EXPECT_EQ(actions[3].kind, Kind::ToggleMainWindow);
  EXPECT_EQ(actions[4].kind, Kind::ToggleMainWindow);
  // Ctrl and Shift were let go but only Shift's key-up reached us: Ctrl stays down, so
  // Shift alone brings the hot keys back.
  Feed(keys, {{0x10, false}});
  EXPECT_EQ(keys.KeyNative(0x10, true).kind, Kind::None);
  EXPECT_EQ(keys.KeyNative(0xC0, true).kind, Kind::ToggleMainWindow);
}

TEST(HotKeys, HideTheLastActivatedWindowAndShowItAgain) {
  HotKeys keys;
  Feed(keys, {{0x11, true}, {0x10, true}});
  // Nothing activated yet: nothing to hide, nothing remembered.
  EXPECT_EQ(keys.KeyNative(0x31, true), (HotKeyAction{Kind::HideWindow, 0}));
  EXPECT_EQ(keys.KeyNative(0x32, true), (HotKeyAction{Kind::ShowWindow, 0}));

  keys.WindowActivated(100);
  EXPECT_EQ(keys.KeyNative(0x31, true), (HotKeyAction{Kind::HideWindow, 100}));
  keys.WindowActivated(200);
  EXPECT_EQ(keys.KeyNative(0x31, true), (HotKeyAction{Kind::HideWindow, 200}));
  EXPECT_EQ(keys.LastHiddenWindow, 200u);
  // Shown twice, the same window; showing forgets nothing.
  EXPECT_EQ(keys.KeyNative(0x32, true), (HotKeyAction{Kind::ShowWindow, 200}));
  EXPECT_EQ(keys.KeyNative(0x32, true), (HotKeyAction{Kind::ShowWindow, 200}));
  EXPECT_EQ(keys.LastHiddenWindow, 200u);
  EXPECT_EQ(keys.LastActivatedWindow, 200u);
}

}  // namespace
}  // namespace orvane
