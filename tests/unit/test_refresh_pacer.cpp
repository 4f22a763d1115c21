#include <gtest/gtest.h>

#include "watcher/RefreshPacer.h"

namespace orvane {
namespace {

using Step = RefreshPacer::Step;
constexpr std::uint32_t kQuiet = RefreshPacer::kQuietMs;

TEST(RefreshPacer, LoneEventsRebuildAtOnce) {
  RefreshPacer pacer;
  EXPECT_EQ(pacer.OnEvent(1000), Step::RebuildNow);  // before any rebuild
  pacer.RebuildEnded(1050, 50);
  EXPECT_EQ(pacer.OnEvent(1050 + kQuiet), Step::RebuildNow);
  pacer.RebuildEnded(5000, 50);
  EXPECT_EQ(pacer.OnEvent(9000), Step::RebuildNow);
  EXPECT_FALSE(pacer.Holding());
}

TEST(RefreshPacer, EventsRightAfterARebuildAreGatheredUntilTheyPause) {
  RefreshPacer pacer;
  pacer.RebuildEnded(100, 50);
  EXPECT_EQ(pacer.OnEvent(100), Step::StartHold);  // queued during the rebuild
  for (std::uint32_t t = 110; t < 1000; t += 10) {
    EXPECT_EQ(pacer.OnEvent(t), Step::Held);
    if (t % 200 == 0) {
      EXPECT_FALSE(pacer.OnTick(t)) << t;
    }
  }
  EXPECT_FALSE(pacer.OnTick(990 + kQuiet - 1));
  EXPECT_TRUE(pacer.OnTick(990 + kQuiet));
  EXPECT_FALSE(pacer.Holding());
  EXPECT_FALSE(pacer.OnTick(990 + 2 * kQuiet));  // one rebuild per hold
}

TEST(RefreshPacer, AStreamThatNeverPausesStillRebuildsAfterTheLongestHold) {
  RefreshPacer pacer;
  pacer.RebuildEnded(0, 50);
  ASSERT_EQ(pacer.OnEvent(10), Step::StartHold);
  std::uint32_t t = 10;
  for (; t < 10 + RefreshPacer::kMaxHoldMs; t += 50) {
    pacer.OnEvent(t);
    EXPECT_FALSE(pacer.OnTick(t));
  }
  pacer.OnEvent(t);
  EXPECT_TRUE(pacer.OnTick(t));
}

TEST(RefreshPacer, ASlowRebuildHoldsANeverPausingStreamLonger) {
  RefreshPacer pacer;
  ASSERT_EQ(pacer.OnEvent(0), Step::RebuildNow);
  pacer.RebuildEnded(400, 400);  // a large desktop: 400 ms a listing
  ASSERT_EQ(pacer.OnEvent(410), Step::StartHold);
  std::uint32_t t = 410;
  for (; t < 410 + RefreshPacer::kHoldPerRebuild * 400; t += 50) {
    pacer.OnEvent(t);
    ASSERT_FALSE(pacer.OnTick(t)) << t;
  }
  pacer.OnEvent(t);
  EXPECT_TRUE(pacer.OnTick(t));
  pacer.RebuildEnded(t + 100, 100);  // fast again: the shortest longest hold applies
  EXPECT_EQ(pacer.LongestHold(), RefreshPacer::kMaxHoldMs);
}

// Quick updates in place between rebuilds leave the hold scaled to the desktop: a stream on
// a large desktop is gathered into few updates, not one every kMaxHoldMs.
TEST(RefreshPacer, UpdatesInPlaceKeepTheHoldOfTheLastRebuild) {
  RefreshPacer pacer;
  pacer.RebuildEnded(0, 400);
  const std::uint32_t longest = pacer.LongestHold();
  EXPECT_EQ(longest, 400u * RefreshPacer::kHoldPerRebuild);
  pacer.UpdateEnded(1000);
  EXPECT_EQ(pacer.LongestHold(), longest);
  // An update ends a hold like a rebuild: a stream right after it is held again, as long
  // as after the rebuild.
  EXPECT_EQ(pacer.OnEvent(1100), RefreshPacer::Step::StartHold);
  std::uint32_t t = 1100;
  for (; t < 1100 + longest; t += 50) {
    pacer.OnEvent(t);
    ASSERT_FALSE(pacer.OnTick(t)) << t;
  }
  pacer.OnEvent(t);
  EXPECT_TRUE(pacer.OnTick(t));
}

TEST(RefreshPacer, OnlyTheListingCountsAndTheHoldIsCapped) {
  // A rebuild whose pass over pending messages ran a result box for a minute listed the
  // windows in 50 ms: the hold stays short.
  RefreshPacer pacer;
  ASSERT_EQ(pacer.OnEvent(0), Step::RebuildNow);
  pacer.RebuildEnded(60000, 50);
  EXPECT_EQ(pacer.LongestHold(), RefreshPacer::kMaxHoldMs);
  ASSERT_EQ(pacer.OnEvent(60010), Step::StartHold);
  std::uint32_t t = 60010;
  for (; t < 60010 + RefreshPacer::kMaxHoldMs; t += 50) {
    pacer.OnEvent(t);
    ASSERT_FALSE(pacer.OnTick(t)) << t;
  }
  pacer.OnEvent(t);
  EXPECT_TRUE(pacer.OnTick(t));

  // However long a listing took, a never-pausing stream is held at most kHoldCapMs.
  for (std::uint32_t listing : {300u, 60000u, 0xFFFFFFFFu}) {
    pacer.RebuildEnded(t, listing);
    EXPECT_LE(pacer.LongestHold(), RefreshPacer::kHoldCapMs) << listing;
    EXPECT_GE(pacer.LongestHold(), RefreshPacer::kMaxHoldMs) << listing;
  }
  EXPECT_EQ(pacer.LongestHold(), RefreshPacer::kHoldCapMs);
}

TEST(RefreshPacer, ARebuildForAnyReasonCoversWhatWasHeld) {
  RefreshPacer pacer;
  pacer.RebuildEnded(100, 50);
  ASSERT_EQ(pacer.OnEvent(150), Step::StartHold);
  pacer.RebuildEnded(300, 50);  // the Refresh button, say
  EXPECT_FALSE(pacer.Holding());
  EXPECT_FALSE(pacer.OnTick(300 + kQuiet));
}

TEST(RefreshPacer, TheTickCountWrapping) {
  RefreshPacer pacer;
  pacer.RebuildEnded(0xFFFFFFF0u, 50);
  EXPECT_EQ(pacer.OnEvent(0x20), Step::StartHold);  // 48 ms later
  EXPECT_TRUE(pacer.OnTick(0x20 + kQuiet));
  pacer.RebuildEnded(0xFFFFFF00u, 50);
  EXPECT_EQ(pacer.OnEvent(0x200), Step::RebuildNow);
}

}  // namespace
}  // namespace orvane
