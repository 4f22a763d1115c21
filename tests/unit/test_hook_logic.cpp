#include <gtest/gtest.h>

#include <map>

#include "HookLogic.h"
#include "contract/WatchCodec.h"
#include "contract/WatchProtocol.h"

namespace orvane::hook {
namespace {

TEST(HookKeys, SidedModifiersBecomeGenericOthersStay) {
  struct Case {
    std::uint32_t vk;
    std::int32_t generic;
  } cases[] = {{0xA0, 0x10}, {0xA1, 0x10}, {0xA2, 0x11}, {0xA3, 0x11}, {0xA4, 0x12}, {0xA5, 0x12},
               {0x10, 0x10}, {0x11, 0x11}, {0xC0, 0xC0}, {0x31, 0x31}, {0x61, 0x61}, {0x5B, 0x5B}};
  for (const Case& c : cases)
    EXPECT_EQ(GenericKeyCode(c.vk), c.generic) << c.vk;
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
    const EncodedParams params = EncodeKey(recorder.Record(s.key));
    EXPECT_EQ(static_cast<std::int32_t>(params.wParam), s.code);
    const TVorlKeyInfo info = DecodeKeyInfo(params.lParam);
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
  EXPECT_FALSE(press(1, 11, 9, 1500));  // a third press
  EXPECT_FALSE(press(2, 11, 9, 1600));  // another button
  EXPECT_FALSE(press(1, 11, 9, 1700));
  EXPECT_FALSE(press(1, 11, 9, 2201));  // too late
  EXPECT_FALSE(press(1, 20, 9, 2300));  // too far
  EXPECT_TRUE(press(1, 20, 9, 2300));
  ClickTracker wrap;
  EXPECT_FALSE(wrap.IsDoubleClick(4, 0, 0, 0xFFFFFF00u, 500, 4, 4));
  EXPECT_TRUE(wrap.IsDoubleClick(4, 0, 0, 0x00000010u, 500, 4, 4));  // across the tick wrap
}

TEST(HookRegistrations, OnlyLiveWatcherWindowsOfTheProgramBesideOnce) {
  Registrations regs;
  using R = Registrations::Result;
  const auto orvane = [](WindowHandle w, std::uint32_t process) {
    return Registrations::Candidate{w, process, true, L"TPUtilWindow", true};
  };
  EXPECT_EQ(regs.Add(orvane(10, 1)), R::Added);
  EXPECT_EQ(regs.Add(orvane(10, 1)), R::AlreadyThere);
  EXPECT_EQ(regs.Add({20, 2, true, L"Notepad", true}), R::Rejected);
  EXPECT_EQ(regs.Add({21, 2, true, L"tputilwindow", true}), R::Rejected);
  EXPECT_EQ(regs.Add({22, 2, false, L"TPUtilWindow", true}), R::Rejected);
  EXPECT_EQ(regs.Add({0, 2, true, L"TPUtilWindow", true}), R::Rejected);
  // Another program's window of the watcher's class would receive every key stroke.
  EXPECT_EQ(regs.Add({23, 3, true, L"TPUtilWindow", false}), R::Rejected);
  EXPECT_EQ(regs.Add(orvane(30, 4)), R::Added);
  using Reg = Registrations::Registrant;
  EXPECT_EQ(regs.Registrants(), (std::vector<Reg>{{10, 1}, {30, 4}}));
  // A handle reused by another process's window replaces the stale registration.
  EXPECT_EQ(regs.Add(orvane(10, 5)), R::Added);
  EXPECT_EQ(regs.Registrants(), (std::vector<Reg>{{30, 4}, {10, 5}}));
  EXPECT_FALSE(regs.Prune([](const Reg&) { return true; }));
  EXPECT_TRUE(regs.Prune([](const Reg& r) { return r.window != 30; }));
  EXPECT_TRUE(regs.Prune([](const Reg&) { return false; }));
  EXPECT_TRUE(regs.Empty());
}

// Only Orvane and its command line, and only from the hook application's own folder.
TEST(HookRegistrations, RegistrantProgramsAreOrvaneAndItsCommandLineBesideTheHookApp) {
  EXPECT_EQ(RegistrantPrograms(L"C:\\Tools\\Orvane\\vorlhokapp.exe"),
            (std::vector<std::wstring>{L"C:\\Tools\\Orvane\\Orvane.exe", L"C:\\Tools\\Orvane\\orvane-cli.exe"}));
  EXPECT_EQ(RegistrantPrograms(L"/opt/o/vorlhokapp.exe"),
            (std::vector<std::wstring>{L"/opt/o/Orvane.exe", L"/opt/o/orvane-cli.exe"}));
  // An image path that names no folder (the system would not say) admits nobody.
  EXPECT_TRUE(RegistrantPrograms(L"").empty());
  EXPECT_TRUE(RegistrantPrograms(L"vorlhokapp.exe").empty());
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

// A desktop the tracker looks at: top-level windows, their children and states, and a
// count of what each look asked.
struct FakeDesktop final : DesktopLook {
  std::vector<WindowHandle> topLevel;
  WindowHandle foreground = 0;
  std::map<WindowHandle, State> states;  // every window that exists, top-level or child
  int listings = 0, reads = 0;

  std::vector<WindowHandle> TopLevelWindows() override {
    ++listings;
    return topLevel;
  }
  WindowHandle Foreground() override { return foreground; }
  State Read(WindowHandle window) override {
    ++reads;
    const auto at = states.find(window);
    return at == states.end() ? State{} : at->second;
  }
  void Add(WindowHandle w, bool top, const wchar_t* caption = L"", bool visible = true) {
    if (top) topLevel.push_back(w);
    states[w] = {true, visible, CaptionHash(caption)};
  }
  void Remove(WindowHandle w) {
    std::erase(topLevel, w);
    states.erase(w);
  }
};

using E = DesktopEvent;
using K = DesktopEvent::Kind;
E Top(K kind, WindowHandle window) { return {kind, window, 0, E::Place::TopLevel}; }
E Child(K kind, WindowHandle window, WindowHandle parent) { return {kind, window, parent, E::Place::Child}; }

TEST(HookDesktop, WhereOnlyCreationIsDeliveredLooksReportTheRest) {
  FakeDesktop desk;
  desk.Add(1, true, L"One");
  desk.Add(3, true, L"Three");
  desk.foreground = 3;
  DesktopTracker tracker(Delivered{.create = true});
  std::uint32_t now = 1000;
  EXPECT_TRUE(tracker.Look(desk, now).empty());  // not started: nobody is registered
  EXPECT_EQ(desk.listings, 0);
  tracker.Start(desk, now);

  // The hook saw 7 made, with a child 8; the look after finds 7 again and reports nothing.
  desk.Add(7, true, L"Seven");
  desk.Add(8, false, L"Child");
  EXPECT_EQ(tracker.Created(desk, 7, 0, 0, now), (std::vector<E>{Top(K::Created, 7)}));
  EXPECT_EQ(tracker.Created(desk, 8, 7, 7, now), (std::vector<E>{Child(K::Created, 8, 7)}));
  EXPECT_TRUE(tracker.Created(desk, 7, 0, 0, now).empty());
  EXPECT_TRUE(tracker.Look(desk, now += 100).empty());

  // Since then, unreported: 1 went, 9 came, 7 was renamed and hidden, the child went, 9 is in front.
  desk.Remove(1);
  desk.Add(9, true, L"Nine");
  desk.states[7] = {true, false, CaptionHash(L"Seven renamed")};
  desk.Remove(8);
  desk.foreground = 9;
  const std::vector<E> events = tracker.Look(desk, now += 100);
  const std::vector<E> expected{Top(K::Destroyed, 1), Top(K::Created, 9),     {K::Activated, 9},
                                {K::Hidden, 7},       {K::CaptionChanged, 7}, Child(K::Destroyed, 8, 7)};
  EXPECT_EQ(events, expected);
  // Reported once: the next look finds nothing new.
  EXPECT_TRUE(tracker.Look(desk, now += 100).empty());

  // A top-level window going takes its followed children with it, unreported one by one.
  desk.Add(20, false);
  tracker.Created(desk, 20, 9, 9, now);
  EXPECT_EQ(tracker.FollowedChildren(), 1u);
  desk.Remove(9);
  desk.Remove(20);
  EXPECT_EQ(tracker.Look(desk, now += 100), (std::vector<E>{Top(K::Destroyed, 9)}));
  EXPECT_EQ(tracker.FollowedChildren(), 0u);

  // Nobody registered: everything forgotten, no looks.
  tracker.Stop();
  const int listings = desk.listings;
  EXPECT_TRUE(tracker.Look(desk, now += 100).empty());
  EXPECT_EQ(desk.listings, listings);
}

TEST(HookDesktop, DeliveredEventsPassThroughAndAreNotLookedForAgain) {
  FakeDesktop desk;
  desk.Add(1, true);
  DesktopTracker tracker(Delivered::All());
  EXPECT_FALSE(tracker.NeedsLooks());
  tracker.Start(desk, 0);
  desk.Add(5, false);
  EXPECT_EQ(tracker.Created(desk, 5, 1, 1, 0), (std::vector<E>{Child(K::Created, 5, 1)}));
  EXPECT_EQ(tracker.FollowedChildren(), 0u);  // its destruction will be delivered
  EXPECT_EQ(tracker.CaptionChanged(1, 0), (std::vector<E>{{K::CaptionChanged, 1}}));
  EXPECT_EQ(tracker.ShownOrHidden(1, false, 0), (std::vector<E>{{K::Hidden, 1}}));
  EXPECT_EQ(tracker.Activated(1), (std::vector<E>{{K::Activated, 1}}));
  EXPECT_TRUE(tracker.Activated(1).empty());
  // A destroyed window is top-level when it was seen as one, a child otherwise.
  EXPECT_EQ(tracker.Destroyed(5, 0), (std::vector<E>{Child(K::Destroyed, 5, 0)}));
  EXPECT_EQ(tracker.Destroyed(1, 0), (std::vector<E>{Top(K::Destroyed, 1)}));
  EXPECT_EQ(desk.reads, 0);
}

TEST(HookDesktop, LooksComeSoonAfterAChangeRarelyWhenQuietAndStayCheap) {
  FakeDesktop desk;
  for (WindowHandle w = 1; w <= 10000; ++w)
    desk.Add(w, true, L"Quiet");
  DesktopTracker tracker;  // nothing delivered
  std::uint32_t now = 0;
  tracker.Start(desk, now);
  std::vector<std::uint32_t> gaps;
  for (int i = 0; i < 6; ++i) {
    tracker.Look(desk, now += tracker.NextLookMs());
    gaps.push_back(tracker.NextLookMs());
  }
  EXPECT_EQ(gaps, (std::vector<std::uint32_t>{200, 400, 800, 800, 800, 800}));
  // Each look reads a small share of a large desktop, not all of it: its part of a round.
  EXPECT_LE(desk.reads, 10000 * static_cast<int>(now) / static_cast<int>(DesktopTracker::kRoundMs) + 6);
  EXPECT_GT(desk.reads, 0);
  // A window that goes quietly is reported by the next look, at most kQuietMs later.
  desk.Remove(5000);
  EXPECT_EQ(tracker.Look(desk, now += tracker.NextLookMs()), (std::vector<E>{Top(K::Destroyed, 5000)}));
  EXPECT_EQ(tracker.NextLookMs(), DesktopTracker::kSoonMs);
  // A hook event hurries the next look too.
  tracker.Look(desk, now += 100);
  EXPECT_EQ(tracker.NextLookMs(), 200u);
  desk.Add(20000, true);
  tracker.Created(desk, 20000, 0, 0, now);
  tracker.Look(desk, now += 100);
  EXPECT_EQ(tracker.NextLookMs(), DesktopTracker::kSoonMs);
  // The rolling share comes round to every window within a round, whether looks come
  // at their rarest or soon after one another: once it has read them all, a quiet caption
  // change is found within the next round.
  for (const std::uint32_t gap : {800u, 100u}) {
    for (std::uint32_t t = 0; t < DesktopTracker::kRoundMs + 1600; t += gap)
      tracker.Look(desk, now += gap);
    desk.states[1234].captionHash = CaptionHash(gap == 800 ? L"Changed" : L"Again");
    std::uint32_t waited = 0;
    bool found = false;
    while (!found && waited <= DesktopTracker::kRoundMs + gap) {
      for (const E& e : tracker.Look(desk, now += gap))
        found |= e == E{K::CaptionChanged, 1234};
      waited += gap;
    }
    EXPECT_TRUE(found) << "looks every " << gap << " ms";
  }
}

TEST(HookDesktop, AShareIsTheLooksPartOfARound) {
  EXPECT_EQ(DesktopTracker::ShareOf(10000, 800), 10000u * 800 / DesktopTracker::kRoundMs);
  EXPECT_EQ(DesktopTracker::ShareOf(10000, 100), 10000u * 100 / DesktopTracker::kRoundMs);
  EXPECT_EQ(DesktopTracker::ShareOf(3, 100), 1u);  // never none of a few
  EXPECT_EQ(DesktopTracker::ShareOf(0, 800), 0u);
  // A long pause reads one round's worth, no more.
  EXPECT_EQ(DesktopTracker::ShareOf(10000, 3 * DesktopTracker::kRoundMs), 10000u);
}

}  // namespace
}  // namespace orvane::hook
