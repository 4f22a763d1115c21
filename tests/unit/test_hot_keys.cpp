#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "watcher/HotKeys.h"

namespace orvane {
namespace {

using Kind = HotKeyAction::Kind;

struct Key {
  std::int32_t code;
  bool down;
};

// The keyboard and the active window as the window system has them.
class FakeLive final : public LiveInput {
 public:
  bool KeyDown(std::int32_t keyCode) override { return down.count(keyCode) != 0; }
  WindowHandle ActiveWindow() override { return active; }
  void Set(const Key& k) {
    if (k.down) {
      down.insert(k.code);
    } else {
      down.erase(k.code);
    }
  }
  std::set<std::int32_t> down;
  WindowHandle active = 0;
};

class HotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { keys.Use(&live); }

  // Real key strokes: the keyboard has each one before it is reported. Returns the
  // actions, one per key.
  std::vector<HotKeyAction> Type(std::initializer_list<Key> sequence) {
    std::vector<HotKeyAction> actions;
    for (const Key& k : sequence) {
      live.Set(k);
      actions.push_back(keys.KeyNative(k.code, k.down));
    }
    return actions;
  }
  // Reported key events that the keyboard never had (posted by someone, or a key-up lost).
  std::vector<HotKeyAction> Report(std::initializer_list<Key> sequence) {
    std::vector<HotKeyAction> actions;
    for (const Key& k : sequence)
      actions.push_back(keys.KeyNative(k.code, k.down));
    return actions;
  }
  // The active window as the window system has it and as the hook application reports it.
  void Activate(WindowHandle window) {
    live.active = window;
    keys.WindowActivated(window);
  }

  FakeLive live;
  HotKeys keys;
};

Kind Last(const std::vector<HotKeyAction>& actions) { return actions.back().kind; }

TEST_F(HotKeysTest, CtrlAndShiftInEitherOrderThenTheThirdKeyDown) {
  EXPECT_EQ(Last(Type({{0x11, true}, {0x10, true}, {0xC0, true}})), Kind::ToggleMainWindow);
  EXPECT_EQ(Type({{0xC0, false}}).back().kind, Kind::None);  // the third key's release does nothing
  Type({{0x10, false}, {0x11, false}});
  EXPECT_EQ(Last(Type({{0x10, true}, {0x11, true}, {0xC0, true}})), Kind::ToggleMainWindow);
}

TEST_F(HotKeysTest, CtrlShift3PicksWhereThePointerWasWhenTheKeyWentDown) {
  Activate(0x1234);
  Type({{0x11, true}, {0x10, true}});
  live.Set({0x33, true});
  EXPECT_EQ(keys.KeyNative(0x33, true, {-20, 700}), (HotKeyAction{Kind::PickWindow, 0, {-20, 700}}));
  EXPECT_EQ(keys.LastHiddenWindow, 0u);
}

TEST_F(HotKeysTest, NothingWithoutBothModifiersDown) {
  struct Case {
    std::initializer_list<Key> keys;
  } cases[] = {
      {{{0xC0, true}, {0x11, true}, {0x10, true}}},                 // ~ before the modifiers
      {{{0x11, true}, {0xC0, true}}},                               // Ctrl only
      {{{0x10, true}, {0x31, true}}},                               // Shift only
      {{{0x11, true}, {0x10, true}, {0x10, false}, {0xC0, true}}},  // Shift released
      {{{0xA2, true}, {0xA0, true}, {0xC0, true}}},                 // sided codes change no flag
      {{{0x11, true}, {0x10, true}, {0x61, true}}},                 // keypad 1
      {{{0x11, true}, {0x10, true}, {0x62, true}}},                 // keypad 2
      {{{0x11, true}, {0x10, true}, {0x63, true}}},                 // keypad 3
      {{{0x11, true}, {0x33, true}}},                               // Ctrl+3
  };
  for (const Case& c : cases) {
    FakeLive fresh;
    live = fresh;
    HotKeys reset;
    keys = reset;
    keys.Use(&live);
    for (const HotKeyAction& action : Type(c.keys))
      EXPECT_EQ(action.kind, Kind::None);
    EXPECT_FALSE(keys.Waiting());
  }
}

TEST_F(HotKeysTest, SidedCodesLeaveTheFlagsAsTheyWere) {
  Type({{0x11, true}, {0x10, true}, {0xA2, false}, {0xA3, false}, {0xA0, false}, {0xA1, false}});
  EXPECT_TRUE(keys.CtrlDown);
  EXPECT_TRUE(keys.ShiftDown);
  Type({{0x11, false}, {0x10, false}, {0xA2, true}, {0xA0, true}});
  EXPECT_FALSE(keys.CtrlDown);
  EXPECT_FALSE(keys.ShiftDown);
}

TEST_F(HotKeysTest, HeldKeysRepeatActAgain) {
  const auto actions = Type({{0x11, true}, {0x10, true}, {0xC0, true}, {0xC0, true}, {0xC0, true}});
  EXPECT_EQ(actions[2].kind, Kind::ToggleMainWindow);
  EXPECT_EQ(actions[3].kind, Kind::ToggleMainWindow);
  EXPECT_EQ(actions[4].kind, Kind::ToggleMainWindow);
}

// Key events the keyboard never had: posted by another program, or a key-up that was lost.
TEST_F(HotKeysTest, ReportedKeysTheKeyboardDoesNotHaveActOnNothing) {
  struct Case {
    const char* what;
    std::initializer_list<Key> typed;     // really pressed, reported in order
    std::initializer_list<Key> reported;  // reported only, after them
  } cases[] = {
      {"forged Ctrl+Shift+~", {}, {{0x11, true}, {0x10, true}, {0xC0, true}}},
      {"forged Ctrl+Shift+1", {}, {{0x11, true}, {0x10, true}, {0x31, true}}},
      {"forged Ctrl+Shift+2", {}, {{0x11, true}, {0x10, true}, {0x32, true}}},
      {"forged Ctrl+Shift+3", {}, {{0x11, true}, {0x10, true}, {0x33, true}}},
      {"forged Ctrl and Shift, real 1", {{0x31, true}}, {{0x11, true}, {0x10, true}, {0x31, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLive fresh;
    live = fresh;
    HotKeys reset;
    keys = reset;
    keys.Use(&live);
    Activate(100);
    for (const Key& k : c.typed)
      live.Set(k);
    for (const HotKeyAction& action : Report(c.reported))
      EXPECT_EQ(action.kind, Kind::None);
    for (int i = 0; i <= HotKeys::kRechecks; ++i)
      EXPECT_EQ(keys.Recheck().kind, Kind::None);
    EXPECT_EQ(keys.LastHiddenWindow, 0u);
    EXPECT_FALSE(keys.CtrlDown || keys.ShiftDown);  // what the keyboard never had is forgotten
  }
}

TEST_F(HotKeysTest, ALostCtrlKeyUpIsForgottenAndShift1StaysShift1) {
  Activate(100);
  Type({{0x11, true}});
  live.Set({0x11, false});  // released, but the key-up never came
  EXPECT_TRUE(keys.CtrlDown);
  for (const HotKeyAction& action : Type({{0x10, true}, {0x31, true}}))
    EXPECT_EQ(action.kind, Kind::None);
  for (int i = 0; i < HotKeys::kRechecks; ++i)
    EXPECT_EQ(keys.Recheck().kind, Kind::None);
  EXPECT_FALSE(keys.Waiting());
  EXPECT_FALSE(keys.CtrlDown);
  EXPECT_TRUE(keys.ShiftDown);  // really down
  EXPECT_EQ(keys.LastHiddenWindow, 0u);
  // Shift+1 again is no hot key at all now; a real Ctrl+Shift+1 acts as before.
  Type({{0x31, false}});
  EXPECT_EQ(Type({{0x31, true}}).back().kind, Kind::None);
  EXPECT_FALSE(keys.Waiting());
  Type({{0x31, false}});
  EXPECT_EQ(Last(Type({{0x11, true}, {0x31, true}})), Kind::HideWindow);
}

// The events are reported before the keyboard state has them (a whole stroke ahead, under
// Wine): the hot key waits for the keyboard.
TEST_F(HotKeysTest, AHotKeyWaitsForTheKeyboardToAgree) {
  Activate(100);
  EXPECT_EQ(Last(Report({{0x11, true}, {0x10, true}})), Kind::None);
  EXPECT_EQ(keys.KeyNative(0x33, true, {5, 6}).kind, Kind::None);
  EXPECT_TRUE(keys.Waiting());
  EXPECT_EQ(keys.Recheck().kind, Kind::None);
  live.Set({0x11, true});
  live.Set({0x10, true});
  EXPECT_EQ(keys.Recheck().kind, Kind::None);  // the key itself not yet
  live.Set({0x33, true});
  EXPECT_EQ(keys.Recheck(), (HotKeyAction{Kind::PickWindow, 0, {5, 6}}));
  EXPECT_FALSE(keys.Waiting());
  EXPECT_EQ(keys.Recheck().kind, Kind::None);  // acted once
  live.Set({0x33, false});

  struct Case {
    const char* what;
    Key reported;  // a key-up reported while it waits
  } ended[] = {
      {"its own key-up", {0x31, false}},
      {"Ctrl's key-up", {0x11, false}},
      {"Shift's key-up", {0x10, false}},
  };
  for (const Case& c : ended) {
    SCOPED_TRACE(c.what);
    live.down.clear();
    Report({{0x11, true}, {0x10, true}, {0x31, true}});
    ASSERT_TRUE(keys.Waiting());
    Report({c.reported});
    live.down = {0x11, 0x10, 0x31};  // too late: that stroke is over
    EXPECT_EQ(keys.Recheck().kind, Kind::None);
    EXPECT_FALSE(keys.Waiting());
  }
  EXPECT_EQ(keys.LastHiddenWindow, 0u);

  // A keyboard that never agrees: given up after kRechecks checks.
  live.down.clear();
  Report({{0x11, true}, {0x10, true}, {0x31, true}});
  for (int i = 0; i < HotKeys::kRechecks; ++i)
    EXPECT_EQ(keys.Recheck().kind, Kind::None);
  EXPECT_FALSE(keys.Waiting());
  EXPECT_FALSE(keys.CtrlDown || keys.ShiftDown);
  live.down = {0x11, 0x10, 0x31};
  EXPECT_EQ(keys.Recheck().kind, Kind::None);
}

TEST_F(HotKeysTest, HideTheLastActivatedWindowAndShowItAgain) {
  Type({{0x11, true}, {0x10, true}});
  // Nothing activated yet: nothing to hide, nothing remembered.
  EXPECT_EQ(Type({{0x31, true}}).back(), (HotKeyAction{Kind::HideWindow, 0, {}}));
  EXPECT_EQ(Type({{0x32, true}}).back(), (HotKeyAction{Kind::ShowWindow, 0, {}}));

  Activate(100);
  EXPECT_EQ(Type({{0x31, true}}).back(), (HotKeyAction{Kind::HideWindow, 100, {}}));
  Activate(200);
  EXPECT_EQ(Type({{0x31, true}}).back(), (HotKeyAction{Kind::HideWindow, 200, {}}));
  EXPECT_EQ(keys.LastHiddenWindow, 200u);
  // Shown twice, the same window; showing forgets nothing.
  EXPECT_EQ(Type({{0x32, true}}).back(), (HotKeyAction{Kind::ShowWindow, 200, {}}));
  EXPECT_EQ(Type({{0x32, true}}).back(), (HotKeyAction{Kind::ShowWindow, 200, {}}));
  EXPECT_EQ(keys.LastHiddenWindow, 200u);
  EXPECT_EQ(keys.LastActivatedWindow, 200u);
}

TEST_F(HotKeysTest, AnActivationCountsOnlyWhenTheWindowSystemHasThatWindowActive) {
  Activate(100);
  keys.WindowActivated(300);  // reported, but 100 is the active window
  EXPECT_EQ(keys.LastActivatedWindow, 100u);
  keys.WindowActivated(0);
  EXPECT_EQ(keys.LastActivatedWindow, 100u);
  EXPECT_EQ(Last(Type({{0x11, true}, {0x10, true}, {0x31, true}})), (Kind::HideWindow));
  EXPECT_EQ(keys.LastHiddenWindow, 100u);
}

TEST(HotKeys, WithoutTheLiveInputNothingIsBelieved) {
  HotKeys keys;
  keys.WindowActivated(100);
  EXPECT_EQ(keys.LastActivatedWindow, 0u);
  for (std::int32_t key : {0x11, 0x10, 0x31, 0xC0, 0x33})
    EXPECT_EQ(keys.KeyNative(key, true).kind, Kind::None);
  EXPECT_FALSE(keys.Waiting());
  EXPECT_EQ(keys.Recheck().kind, Kind::None);
}

}  // namespace
}  // namespace orvane
