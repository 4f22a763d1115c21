#include <gtest/gtest.h>

#include <algorithm>

#include "FakeDesktop.h"
#include "FakeTree.h"
#include "commands/WindowCommands.h"
#include "common/AppError.h"
#include "model/WindowLabel.h"
#include "tree/WindowTree.h"

namespace orvane {
namespace {

using testing::FakeDesktop;
using testing::FakeTree;

// Controls that log what the code does to them into the desktop's call list, so the
// order of control changes and window-system calls can be checked together.
struct FakeCheck : CheckControl {
  FakeCheck(std::vector<std::string>& calls, std::string boxName) : log(calls), name(std::move(boxName)) {}
  bool Checked() override { return checked; }
  void SetChecked(bool value) override {
    log.push_back(name + (value ? "=checked" : "=unchecked"));
    if (value == checked) return;
    checked = value;
    if (onClick) onClick();
  }
  std::vector<std::string>& log;
  std::string name;
  bool checked = false;
  std::function<void()> onClick;
};

struct FakeTrack : PositionControl {
  int Position() override { return position; }
  void SetPosition(int value) override {
    if (failNext) {
      failNext = false;
      throw AppError(L"track bar failed");
    }
    value = std::clamp(value, 0, 255);
    if (value == position) return;
    position = value;
    if (onChange) onChange();
  }
  // The user moves the thumb: the bar reports every notification, changed or not.
  void UserMoves(int value) {
    position = value;
    if (onChange) onChange();
  }
  int position = 255;
  bool failNext = false;
  std::function<void()> onChange;
};

struct FakeText : TextControl {
  explicit FakeText(std::vector<std::string>& calls) : log(calls) {}
  std::wstring Text() override { return text; }
  void SetText(const std::wstring& value) override {
    log.push_back("Cap.SetText");
    text = value;
  }
  std::vector<std::string>& log;
  std::wstring text;
};

struct FakeButton : EnableControl {
  bool Enabled() override { return enabled; }
  void SetEnabled(bool value) override { enabled = value; }
  bool enabled = true;
};

struct FakeTimer : TimerControl {
  bool Enabled() override { return enabled; }
  void SetEnabled(bool value) override { enabled = value; }
  bool enabled = false;
};

class Pump : public MessagePump {
 public:
  std::function<void()> pending;  // what arrives while the rebuild processes messages
  void ProcessPending() override {
    if (pending) pending();
  }
};

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    tree.onChange = [this] { commands.LstClick(); };
    wVis.onClick = [this] { commands.WVisClick(); };
    wEn.onClick = [this] { commands.WEnClick(); };
    alphaTrack.onChange = [this] { commands.AlphaTrackChange(); };
  }

  std::wstring Label(WindowHandle h) { return WindowLabel(desktop[h].text, desktop[h].className, h); }
  // Rebuilds and selects the window's top-level node, or a child's after expanding.
  void Select(WindowHandle h) {
    if (tree.Count() == 0) windowTree.Rebuild();
    TreeNode node = tree.Find(Label(h));
    if (node == 0 && desktop[h].parent == 0) {
      windowTree.Rebuild();
      node = tree.Find(Label(h));
    } else if (node == 0) {
      const TreeNode parent = tree.Find(Label(desktop[h].parent));
      windowTree.Expand(parent);
      node = tree.Find(Label(h), parent);
    }
    ASSERT_NE(node, 0u);
    tree.Select(node);
  }
  long Count(const std::string& call) { return std::count(desktop.calls.begin(), desktop.calls.end(), call); }
  long Rebuilds() { return std::count(tree.events.begin(), tree.events.end(), "Hide"); }
  // Calls of these kinds since the log was last cleared.
  long Acting() {
    return std::count_if(desktop.calls.begin(), desktop.calls.end(), [](const std::string& c) {
      return c.rfind("ShowWindow", 0) == 0 || c.rfind("EnableWindow", 0) == 0 ||
             c.rfind("SetExStyle", 0) == 0 || c.rfind("SetLayeredAlpha", 0) == 0 ||
             c.rfind("SetWindowText", 0) == 0;
    });
  }
  void ClearLogs() {
    desktop.calls.clear();
    tree.events.clear();
  }
  static std::string Call(const char* name, WindowHandle h) { return std::string(name) + "(" + std::to_string(h) + ")"; }

  FakeDesktop desktop;
  FakeTree tree;
  Pump pump;
  FakeCheck wVis{desktop.calls, "WVis"}, wEn{desktop.calls, "WEn"};
  FakeButton timerB, timerE;
  FakeText cap{desktop.calls};
  FakeTrack alphaTrack;
  FakeTimer tim;
  WindowTree windowTree{desktop, tree, pump, [this] { commands.LstClick(); }};
  TreeSelection selection{windowTree, tree};
  CommandTarget target{desktop, selection};
  WindowCommands commands{desktop, target, {wVis, wEn, timerB, timerE, cap, alphaTrack, tim}};
};

TEST(ListIndexOf, WholeTextIgnoringCaseFirstMatch) {
  struct Case {
    std::vector<std::wstring> items;
    std::wstring text;
    int index;
  } cases[] = {
      {{}, L"123", -1},
      {{L"1234"}, L"123", -1},
      {{L"123"}, L"1234", -1},
      {{L"1234", L"123"}, L"123", 1},
      {{L"AbC", L"abc"}, L"aBc", 0},
      {{L"12", L""}, L"", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ListIndexOf(c.items, c.text), c.index) << c.items.size();
}

TEST(PinTable, AddAndRemoveKeepTheListsParallelInPinOrder) {
  PinTable pins;
  pins.Add(L"10", L"a");
  pins.Add(L"20", L"b");
  pins.Add(L"30", L"c");
  pins.RemoveAt(1);
  EXPECT_EQ(pins.HandleTexts(), (std::vector<std::wstring>{L"10", L"30"}));
  EXPECT_EQ(pins.Captions(), (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(pins.IndexOf(L"30"), 1);
  pins.RemoveAt(5);  // out of range: nothing
  EXPECT_EQ(pins.Size(), 2u);
}

// --- The inspector -------------------------------------------------------------------

TEST_F(CommandsTest, InspectorWithNoSelectionChangesNothingAndAsksNothing) {
  desktop.Add(L"Frame", L"F");
  windowTree.Rebuild();
  tree.Select(0);
  ClearLogs();
  cap.text = L"kept";
  alphaTrack.position = 17;
  commands.LstClick();
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(cap.text, L"kept");
  EXPECT_EQ(alphaTrack.position, 17);
  EXPECT_FALSE(wVis.checked);
}

TEST_F(CommandsTest, SelectingAppliesVisibleThenEnabledBeforeTheCaptionAndOnlyOnce) {
  const WindowHandle h = desktop.Add(L"Frame", L"F");
  windowTree.Rebuild();
  ClearLogs();
  Select(h);

  const std::vector<std::string> expected = {Call("IsWindow", h),        Call("IsWindowVisible", h),
                                             "WVis=checked",             Call("IsWindow", h),
                                             Call("ShowWindow(SW_SHOW)", h), Call("IsWindowEnabled", h),
                                             "WEn=checked",              Call("IsWindow", h),
                                             Call("EnableWindow(TRUE)", h), "Cap.SetText",
                                             Call("GetExStyle", h)};
  EXPECT_EQ(desktop.calls, expected);
  EXPECT_TRUE(wVis.checked);
  EXPECT_TRUE(wEn.checked);
  EXPECT_EQ(cap.text, L"Frame");

  // A click after the selection change: the boxes and the bar already hold the state.
  ClearLogs();
  commands.LstClick();
  EXPECT_EQ(Acting(), 0);
}

TEST_F(CommandsTest, HiddenAndDisabledWindowsUncheckTheBoxesAndGetThatStateAgain) {
  const WindowHandle shown = desktop.Add(L"Shown", L"F");
  const WindowHandle parent = desktop.Add(L"Hidden parent", L"F");
  const WindowHandle child = desktop.Add(L"Child", L"Button", parent);
  const WindowHandle disabled = desktop.Add(L"Disabled", L"F");
  desktop[parent].visible = false;
  desktop[disabled].enabled = false;
  Select(shown);

  // The child has the visible style of its own but its parent is hidden.
  const TreeNode parentNode = tree.Find(Label(parent));
  windowTree.Expand(parentNode);
  wVis.checked = true;
  ClearLogs();
  tree.Select(tree.Find(Label(child), parentNode));
  EXPECT_FALSE(wVis.checked);
  EXPECT_EQ(Count(Call("ShowWindow(SW_HIDE)", child)), 1);
  EXPECT_EQ(Count(Call("EnableWindow(TRUE)", child)), 0);

  ClearLogs();
  Select(disabled);
  EXPECT_FALSE(wEn.checked);
  EXPECT_EQ(Count(Call("EnableWindow(FALSE)", disabled)), 1);
}

TEST_F(CommandsTest, TimerButtonsFollowThePinTableAndPin1234IsNotPin123) {
  const WindowHandle h1234 = desktop.AddAt(1234, L"Long", L"F");
  const WindowHandle h123 = desktop.AddAt(123, L"Short", L"F");
  Select(h1234);
  commands.TimerBClick();
  EXPECT_FALSE(timerB.enabled);
  EXPECT_TRUE(timerE.enabled);

  Select(h123);
  EXPECT_TRUE(timerB.enabled);
  EXPECT_FALSE(timerE.enabled);
}

TEST_F(CommandsTest, CaptionComesFromTheLabelNotFromTheWindow) {
  const WindowHandle h = desktop.Add(L"Old (caption)", L"F");
  windowTree.Rebuild();
  desktop[h].text = L"New";
  tree.Select(tree.Find(WindowLabel(L"Old (caption)", L"F", h)));
  EXPECT_EQ(cap.text, L"Old (caption)");
}

TEST_F(CommandsTest, AlphaBarShowsTheWindowsAlphaWithoutChangingTheWindow) {
  struct Case {
    std::uint32_t exStyle;
    std::optional<std::uint8_t> alpha;
    int shown;
  } cases[] = {
      {0, std::nullopt, 255},
      {0, 40, 255},  // not layered: the alpha is not asked for
      {kLayeredExStyle, 100, 100},
      {kLayeredExStyle, 0, 0},
      {kLayeredExStyle, std::nullopt, 255},  // reading it failed
  };
  std::vector<WindowHandle> windows;
  for (const Case& c : cases) {
    const WindowHandle h = desktop.Add(L"W" + std::to_wstring(windows.size()), L"F");
    desktop[h].exStyle = c.exStyle;
    desktop[h].alpha = c.alpha;
    windows.push_back(h);
  }
  alphaTrack.position = 7;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    ClearLogs();
    Select(windows[i]);
    EXPECT_EQ(alphaTrack.position, cases[i].shown) << i;
    EXPECT_EQ(Count(Call("SetExStyle", windows[i])) + Count(Call("SetLayeredAlpha", windows[i])), 0) << i;
    EXPECT_EQ(Count(Call("LayeredAlpha", windows[i])), (cases[i].exStyle & kLayeredExStyle) ? 1 : 0) << i;
    EXPECT_FALSE(commands.AlphaSyncing);
  }
}

TEST_F(CommandsTest, WithoutTheLayeredFunctionsTheBarKeepsItsPosition) {
  desktop.hasLayeredFunctions = false;
  const WindowHandle h = desktop.Add(L"W", L"F");
  desktop[h].exStyle = kLayeredExStyle;
  desktop[h].alpha = 30;
  alphaTrack.position = 90;
  Select(h);
  EXPECT_EQ(alphaTrack.position, 90);
  EXPECT_EQ(Count(Call("GetExStyle", h)), 0);
  ClearLogs();
  alphaTrack.UserMoves(10);  // the bar moves but changes no window
  EXPECT_EQ(Acting(), 0);
}

TEST_F(CommandsTest, AFailureWhileSettingTheBarLeavesAlphaSyncingFalse) {
  const WindowHandle h = desktop.Add(L"W", L"F");
  windowTree.Rebuild();
  alphaTrack.failNext = true;
  Select(h);  // the selection change runs the inspector; its error goes to the report
  EXPECT_EQ(tree.reported, (std::vector<std::wstring>{L"track bar failed"}));
  EXPECT_FALSE(commands.AlphaSyncing);
  // The alpha command still acts afterwards.
  alphaTrack.UserMoves(200);
  EXPECT_EQ(desktop[h].alpha, std::optional<std::uint8_t>(200));
}

TEST_F(CommandsTest, AGoneWindowRebuildsInsteadOfChangingControls) {
  const WindowHandle gone = desktop.Add(L"Gone", L"F");
  const WindowHandle stays = desktop.Add(L"Stays", L"F");
  Select(gone);
  cap.text = L"before";
  desktop.Destroy(gone);
  ClearLogs();
  commands.LstClick();
  EXPECT_EQ(Rebuilds(), 1);
  EXPECT_EQ(tree.Selected(), 0u);  // the rebuild found nothing to select again
  EXPECT_EQ(cap.text, L"before");
  EXPECT_EQ(Acting(), 0);
  (void)stays;
}

TEST_F(CommandsTest, StateChangedElsewhereIsShownWithoutActingOnTheWindowAgain) {
  const WindowHandle h = desktop.Add(L"W", L"F");
  desktop[h].exStyle = kLayeredExStyle;
  desktop[h].alpha = 255;
  Select(h);
  // Another way (the Properties window) hid, disabled and faded it.
  desktop[h].visible = false;
  desktop[h].enabled = false;
  desktop[h].alpha = 90;
  ClearLogs();
  commands.ReflectState();
  EXPECT_FALSE(wVis.checked);
  EXPECT_FALSE(wEn.checked);
  EXPECT_EQ(alphaTrack.position, 90);
  EXPECT_EQ(Acting(), 0);
  // The boxes act again afterwards.
  wVis.SetChecked(true);
  EXPECT_TRUE(desktop[h].visible);
}

// --- The state commands --------------------------------------------------------------

TEST_F(CommandsTest, VisibleAndEnabledBoxesActOnTheWindowWithoutRebuilding) {
  const WindowHandle h = desktop.Add(L"W", L"F");
  Select(h);
  ClearLogs();
  wVis.SetChecked(false);
  wVis.SetChecked(true);
  wEn.SetChecked(false);
  wEn.SetChecked(true);
  const std::vector<std::string> acting = {Call("ShowWindow(SW_HIDE)", h), Call("ShowWindow(SW_SHOW)", h),
                                           Call("EnableWindow(FALSE)", h), Call("EnableWindow(TRUE)", h)};
  std::vector<std::string> seen;
  for (const std::string& c : desktop.calls) {
    if (c.find("Window(") != std::string::npos && c.rfind("Is", 0) != 0) seen.push_back(c);
  }
  EXPECT_EQ(seen, acting);
  EXPECT_EQ(Rebuilds(), 0);
}

TEST_F(CommandsTest, WithNoSelectionNoCommandActsOrRebuilds) {
  desktop.Add(L"W", L"F");
  windowTree.Rebuild();
  tree.Select(0);
  ClearLogs();
  wVis.SetChecked(true);
  wEn.SetChecked(true);
  commands.ChangeClick();
  commands.CapKeyPress(kCarriageReturn);
  alphaTrack.UserMoves(100);
  commands.TimerBClick();
  commands.TimerEClick();
  EXPECT_EQ(Acting(), 0);
  EXPECT_EQ(Rebuilds(), 0);
  EXPECT_TRUE(commands.Pins().Empty());
}

TEST_F(CommandsTest, CommandsOnAGoneWindowRebuildInsteadOfActing) {
  const std::function<void()> commandsToTry[] = {
      [this] { wVis.SetChecked(!wVis.checked); },
      [this] { wEn.SetChecked(!wEn.checked); },
      [this] { commands.ChangeClick(); },
      [this] { alphaTrack.UserMoves(100); },
      [this] { commands.TimerBClick(); },
      [this] { commands.TimerEClick(); },
  };
  int i = 0;
  for (const auto& command : commandsToTry) {
    const WindowHandle h = desktop.Add(L"W" + std::to_wstring(i), L"F");
    windowTree.Rebuild();
    Select(h);
    desktop.Destroy(h);
    ClearLogs();
    command();
    EXPECT_EQ(Acting(), 0) << i;
    EXPECT_EQ(Rebuilds(), 1) << i;
    EXPECT_TRUE(commands.Pins().Empty()) << i;
    ++i;
  }
}

TEST_F(CommandsTest, ChangeAndEnterRetitleAndRebuildSoTheLabelShowsTheNewCaption) {
  const WindowHandle h = desktop.Add(L"Old", L"F");
  Select(h);
  cap.text = L"New \u65e5\u672c";
  ClearLogs();
  commands.ChangeClick();
  EXPECT_EQ(desktop[h].text, L"New \u65e5\u672c");
  EXPECT_EQ(Rebuilds(), 1);
  EXPECT_NE(tree.Find(Label(h)), 0u);
  EXPECT_EQ(cap.text, L"New \u65e5\u672c");

  cap.text = L"";  // an empty edit clears the caption
  commands.CapKeyPress(kCarriageReturn);
  EXPECT_EQ(desktop[h].text, L"");
  EXPECT_EQ(Rebuilds(), 2);

  cap.text = L"typed";
  commands.CapKeyPress(L'a');
  EXPECT_EQ(desktop[h].text, L"");
  EXPECT_EQ(Rebuilds(), 2);
}

TEST_F(CommandsTest, ChangeOnAChildRetitlesItAndTheSelectionMovesToItsTopLevelWindow) {
  const WindowHandle frame = desktop.Add(L"Frame", L"F");
  const WindowHandle button = desktop.Add(L"OK", L"Button", frame);
  Select(button);
  cap.text = L"Go";
  commands.ChangeClick();
  EXPECT_EQ(desktop[button].text, L"Go");
  EXPECT_EQ(windowTree.SelectedHandle(), frame);
  EXPECT_EQ(cap.text, L"Frame");
}

TEST_F(CommandsTest, AlphaSetsTheLayeredBitBelow255AndClearsItAt255) {
  const WindowHandle h = desktop.Add(L"W", L"F");
  desktop[h].exStyle = 0x100;  // other bits are kept
  Select(h);
  struct Step {
    int position;
    std::uint32_t exStyle;
  } steps[] = {{200, 0x100 | kLayeredExStyle}, {199, 0x100 | kLayeredExStyle},
               {199, 0x100 | kLayeredExStyle},  // the final notification, unchanged
               {0, 0x100 | kLayeredExStyle},   {255, 0x100}};
  for (const Step& step : steps) {
    ClearLogs();
    alphaTrack.UserMoves(step.position);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{Call("IsWindow", h), Call("GetExStyle", h),
                                                       Call("SetExStyle", h), Call("SetLayeredAlpha", h)}))
        << step.position;
    EXPECT_EQ(desktop[h].exStyle, step.exStyle) << step.position;
    EXPECT_EQ(desktop[h].alpha, std::optional<std::uint8_t>(static_cast<std::uint8_t>(step.position)));
  }
  EXPECT_TRUE(desktop[h].visible);  // alpha 0 did not hide it
}

TEST_F(CommandsTest, AlphaDoesNothingWhileSyncingOrWithoutTheFunction) {
  const WindowHandle h = desktop.Add(L"W", L"F");
  Select(h);
  ClearLogs();
  commands.AlphaSyncing = true;
  alphaTrack.UserMoves(10);
  commands.AlphaSyncing = false;
  desktop.hasLayeredFunctions = false;
  alphaTrack.UserMoves(20);
  EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(CommandsTest, AWindowThatDoesNotAnswerIsReported) {
  const WindowHandle h = desktop.Add(L"Hung", L"F");
  Select(h);
  desktop.unanswering.insert(h);
  auto message = [](auto&& run) {
    try {
      run();
    } catch (const AppError& e) {
      return e.Message();
    }
    return std::wstring(L"no error");
  };
  EXPECT_EQ(message([&] { wEn.SetChecked(false); }), kNotAnsweredMessage);
  EXPECT_EQ(message([&] { alphaTrack.UserMoves(100); }), kNotAnsweredMessage);
  EXPECT_EQ(Count(Call("SetLayeredAlpha", h)), 0);  // the style was not taken: no second wait

  ClearLogs();
  cap.text = L"x";
  EXPECT_EQ(message([&] { commands.ChangeClick(); }), kNotAnsweredMessage);
  EXPECT_EQ(Rebuilds(), 1);  // the rebuild still ran
  EXPECT_EQ(desktop.lastTextTimeoutMs, kAnswerTimeoutMs);
}

TEST_F(CommandsTest, OneMoveOfTheAlphaBarOnAWindowThatDoesNotAnswerIsReportedOnce) {
  const WindowHandle h = desktop.Add(L"Hung", L"F");
  const WindowHandle other = desktop.Add(L"Other", L"F");
  Select(h);
  desktop.unanswering.insert(h);
  EXPECT_THROW(alphaTrack.UserMoves(100), AppError);
  // The rest of the same drag: still tried, not reported again.
  EXPECT_NO_THROW(alphaTrack.UserMoves(90));
  EXPECT_NO_THROW(alphaTrack.UserMoves(90));
  EXPECT_EQ(Count(Call("SetExStyle", h)), 3);
  // Once it answers, a later failure is reported again.
  desktop.unanswering.clear();
  alphaTrack.UserMoves(80);
  desktop.unanswering.insert(h);
  EXPECT_THROW(alphaTrack.UserMoves(70), AppError);
  // Another window's failure is its own.
  Select(other);
  desktop.unanswering.insert(other);
  EXPECT_THROW(alphaTrack.UserMoves(60), AppError);
}

TEST_F(CommandsTest, ChangeOnAWindowThatDoesNotAnswerIsReportedOnceThoughItsRebuildFindsItToo) {
  const WindowHandle h = desktop.Add(L"Hung", L"F");
  Select(h);
  desktop.unanswering.insert(h);
  // The box now disagrees with the window, so the rebuild's inspector applies it again.
  EXPECT_THROW(wEn.SetChecked(false), AppError);
  tree.reported.clear();
  cap.text = L"x";
  int reports = 0;
  try {
    commands.ChangeClick();
  } catch (const AppError& e) {
    EXPECT_EQ(e.Message(), kNotAnsweredMessage);
    ++reports;
  }
  EXPECT_EQ(reports + static_cast<int>(tree.reported.size()), 1);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(wEn.Checked());  // the inspector still ran to its end
  // Nothing is left over: a later click on a live window reports nothing.
  desktop.unanswering.clear();
  EXPECT_NO_THROW(commands.ChangeClick());
}

TEST_F(CommandsTest, TheInspectorFinishesBeforeReportingAWindowThatDidNotAnswer) {
  const WindowHandle shown = desktop.Add(L"Enabled", L"F");
  const WindowHandle hung = desktop.Add(L"Disabled and hung", L"F");
  desktop[hung].enabled = false;
  desktop[hung].exStyle = kLayeredExStyle;
  desktop[hung].alpha = 50;
  Select(shown);
  desktop.unanswering.insert(hung);
  Select(hung);
  EXPECT_EQ(tree.reported, (std::vector<std::wstring>{kNotAnsweredMessage}));
  EXPECT_EQ(cap.text, L"Disabled and hung");
  EXPECT_EQ(alphaTrack.position, 50);
  EXPECT_FALSE(commands.AlphaSyncing);
  // Nothing is left over for the next run.
  EXPECT_NO_THROW(commands.LstClick());
}

// --- Caption pins --------------------------------------------------------------------

TEST_F(CommandsTest, APinIsAppliedByTheNextTickWhichRebuildsOnce) {
  const WindowHandle h = desktop.Add(L"Old", L"F");
  Select(h);
  cap.text = L"Pinned";
  ClearLogs();
  commands.TimerBClick();
  EXPECT_EQ(Count(Call("SetWindowText", h)), 0);  // not at the click
  EXPECT_TRUE(tim.enabled);
  EXPECT_TRUE(commands.PinJustStarted);
  EXPECT_EQ(commands.Pins().HandleTexts(), std::vector<std::wstring>{HandleText(h)});
  EXPECT_EQ(commands.Pins().Captions(), std::vector<std::wstring>{L"Pinned"});
  EXPECT_EQ(cap.text, L"Old");  // the inspector put the label's caption back

  commands.TimTimer();
  EXPECT_EQ(desktop[h].text, L"Pinned");
  EXPECT_EQ(Rebuilds(), 1);
  EXPECT_NE(tree.Find(Label(h)), 0u);  // the label shows the pinned caption
  EXPECT_FALSE(commands.PinJustStarted);

  desktop[h].text = L"Program's own";
  commands.TimTimer();
  EXPECT_EQ(desktop[h].text, L"Pinned");
  EXPECT_EQ(Rebuilds(), 1);
  EXPECT_EQ(desktop.lastTextTimeoutMs, kPinAnswerTimeoutMs);
}

TEST_F(CommandsTest, AnEmptyCaptionIsHeldEmpty) {
  const WindowHandle h = desktop.Add(L"Old", L"F");
  Select(h);
  cap.text = L"";
  commands.TimerBClick();
  commands.TimTimer();
  desktop[h].text = L"again";
  commands.TimTimer();
  EXPECT_EQ(desktop[h].text, L"");
}

TEST_F(CommandsTest, TimerStopLeavesTheCaptionAndStopsTheTimerWithTheLastPin) {
  const WindowHandle a = desktop.Add(L"A", L"F");
  const WindowHandle b = desktop.Add(L"B", L"F");
  for (WindowHandle h : {a, b}) {
    Select(h);
    cap.text = L"held";
    commands.TimerBClick();
  }
  commands.TimTimer();
  Select(a);
  commands.TimerEClick();
  EXPECT_TRUE(timerB.enabled);
  EXPECT_FALSE(timerE.enabled);
  EXPECT_TRUE(tim.enabled);
  EXPECT_EQ(commands.Pins().HandleTexts(), std::vector<std::wstring>{HandleText(b)});
  Select(b);
  commands.TimerEClick();
  EXPECT_FALSE(tim.enabled);
  EXPECT_EQ(desktop[b].text, L"held");

  commands.TimerEClick();  // not pinned: nothing removed, the timer set from the table
  EXPECT_FALSE(tim.enabled);
}

TEST_F(CommandsTest, AGonePinIsRemovedAndTheNextPinAppliedInTheSamePass) {
  const WindowHandle gone = desktop.Add(L"Gone", L"F");
  const WindowHandle stays = desktop.Add(L"Stays", L"F");
  for (WindowHandle h : {gone, stays}) {
    Select(h);
    cap.text = L"pin";
    commands.TimerBClick();
  }
  commands.TimTimer();
  desktop.Destroy(gone);
  desktop[stays].text = L"changed";
  ClearLogs();
  commands.TimTimer();
  EXPECT_EQ(Rebuilds(), 1);
  EXPECT_EQ(commands.Pins().HandleTexts(), std::vector<std::wstring>{HandleText(stays)});
  EXPECT_EQ(desktop[stays].text, L"pin");
  EXPECT_TRUE(tim.enabled);

  desktop.Destroy(stays);
  commands.TimTimer();
  EXPECT_TRUE(commands.Pins().Empty());
  EXPECT_FALSE(tim.enabled);
}

TEST_F(CommandsTest, ATickNestedInAnotherTicksRebuildRemovesGonePinsAndTheOuterTouchesNoOther) {
  std::vector<WindowHandle> h;
  for (const wchar_t* name : {L"Live 1", L"Gone 1", L"Gone 2", L"Live 2", L"Live 3"}) {
    h.push_back(desktop.Add(name, L"F"));
    Select(h.back());
    cap.text = std::wstring(L"pin ") + name;
    commands.TimerBClick();
  }
  commands.TimTimer();
  desktop.Destroy(h[1]);
  desktop.Destroy(h[2]);
  for (WindowHandle w : {h[0], h[3], h[4]}) desktop[w].text = L"changed";

  // The outer tick's rebuild processes pending messages: one of them is a tick.
  int nestedTicks = 0;
  pump.pending = [&] {
    if (nestedTicks++ == 0) commands.TimTimer();
  };
  ClearLogs();
  commands.TimTimer();

  EXPECT_EQ(nestedTicks, 1);  // the nested tick's own rebuild requests returned at once
  EXPECT_EQ(Rebuilds(), 1);
  EXPECT_EQ(commands.Pins().HandleTexts(),
            (std::vector<std::wstring>{HandleText(h[0]), HandleText(h[3]), HandleText(h[4])}));
  EXPECT_EQ(commands.Pins().Captions(), (std::vector<std::wstring>{L"pin Live 1", L"pin Live 2", L"pin Live 3"}));
  for (WindowHandle w : {h[0], h[3], h[4]}) {
    EXPECT_NE(desktop[w].text, L"changed");
    // The outer tick applied each live pin once after the nested one did.
    EXPECT_GE(Count(Call("SetWindowText", w)), 1);
  }
  EXPECT_TRUE(tim.enabled);
  // The rebuild ran after the nested tick: the labels show the pinned captions.
  EXPECT_NE(tree.Find(Label(h[3])), 0u);
}

TEST_F(CommandsTest, APinnedWindowThatDoesNotAnswerIsLeftAloneForAWhileAndTheOthersGoOn) {
  const WindowHandle hung = desktop.Add(L"Hung", L"F");
  const WindowHandle fine = desktop.Add(L"Fine", L"F");
  for (WindowHandle h : {hung, fine}) {
    Select(h);
    cap.text = L"pin";
    commands.TimerBClick();
  }
  desktop.unanswering.insert(hung);
  desktop.tickCount = 0xFFFFFF00u;  // the back-off spans the wrap of the tick count
  commands.TimTimer();
  EXPECT_EQ(Count(Call("SetWindowText", hung)), 1);

  desktop[fine].text = L"changed";
  desktop.tickCount += kPinRetryDelayMs - 10;
  commands.TimTimer();
  EXPECT_EQ(Count(Call("SetWindowText", hung)), 1);  // not waited on again
  EXPECT_EQ(desktop[fine].text, L"pin");

  desktop.unanswering.clear();
  desktop.tickCount += 10;
  commands.TimTimer();
  EXPECT_EQ(Count(Call("SetWindowText", hung)), 2);
  EXPECT_EQ(desktop[hung].text, L"pin");
  EXPECT_EQ(commands.Pins().Size(), 2u);  // it stayed pinned throughout
}

}  // namespace
}  // namespace orvane
