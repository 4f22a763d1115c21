#include <gtest/gtest.h>

#include "facts/ThreadAnswers.h"

namespace orvane {
namespace {

constexpr std::uint32_t kThread = 7, kOther = 8;

TEST(ThreadAnswers, NotRespondingOnlyAfterAProbeWentUnansweredForFiveSeconds) {
  ThreadAnswers answers;
  // Nothing known: unknown (no mark), and a probe is due.
  auto v = answers.Of(kThread, 1000);
  EXPECT_EQ(v.state, Responsiveness::Unknown);
  EXPECT_TRUE(v.probeDue);
  answers.Sent(kThread, 1, 1000);
  // One probe at a time: none is due while it is out, however often the thread is looked at.
  for (std::uint64_t now : {1000u, 3000u, 5999u}) {
    v = answers.Of(kThread, now);
    EXPECT_EQ(v.state, Responsiveness::Unknown) << now;
    EXPECT_FALSE(v.probeDue) << now;
  }
  v = answers.Of(kThread, 6000);
  EXPECT_EQ(v.state, Responsiveness::NotResponding);
  EXPECT_FALSE(v.probeDue);
  // The answer, however late, makes it responding at once, and says that it changed.
  std::uint32_t thread = 0;
  EXPECT_TRUE(answers.Answered(1, 60000, thread));
  EXPECT_EQ(thread, kThread);
  EXPECT_EQ(answers.Of(kThread, 60000).state, Responsiveness::Responding);
  // Other threads are their own.
  EXPECT_EQ(answers.Of(kOther, 60000).state, Responsiveness::Unknown);
}

TEST(ThreadAnswers, AnIdleThreadThatAnswersEveryProbeStaysResponding) {
  ThreadAnswers answers;
  std::uint64_t token = 0;
  std::uint32_t thread = 0;
  // Looked at every second for a minute, answering each probe 30 ms after it went out.
  for (std::uint64_t now = 0; now < 60000; now += 1000) {
    const auto v = answers.Of(kThread, now);
    if (now > 0) {
      EXPECT_EQ(v.state, Responsiveness::Responding) << now;
    }
    if (v.probeDue) {
      answers.Sent(kThread, ++token, now);
      EXPECT_EQ(answers.Answered(token, now + 30, thread), token == 1);  // only the first answer changes it
    }
  }
  // Asked again at the first look 2 seconds after the last answer, not on every look.
  EXPECT_EQ(token, 20u);
}

TEST(ThreadAnswers, AThreadThatStopsAnsweringIsFoundWithinTheAskAgainAndHungTimes) {
  ThreadAnswers answers;
  std::uint32_t thread = 0;
  answers.Sent(kThread, 1, 0);
  answers.Answered(1, 10, thread);
  // It hangs after 10; looked at every 500 ms: the next probe goes out at 2,500, unanswered.
  std::uint64_t found = 0;
  std::uint64_t token = 1;
  for (std::uint64_t now = 500; now <= 20000 && found == 0; now += 500) {
    const auto v = answers.Of(kThread, now);
    if (v.state == Responsiveness::NotResponding) found = now;
    if (v.probeDue) answers.Sent(kThread, ++token, now);
  }
  EXPECT_EQ(token, 2u);
  EXPECT_EQ(found, 2500u + ThreadAnswers::kHungAfterMs);
}

TEST(ThreadAnswers, AProbeGivenUpOrUnknownChangesNothingAndAnotherGoesOut) {
  ThreadAnswers answers;
  std::uint32_t thread = 0;
  EXPECT_FALSE(answers.Answered(99, 0, thread));  // never sent
  answers.Sent(kThread, 1, 0);
  answers.GiveUp(kThread);  // its window went
  auto v = answers.Of(kThread, 100);
  EXPECT_EQ(v.state, Responsiveness::Unknown);
  EXPECT_TRUE(v.probeDue);
  EXPECT_FALSE(answers.Answered(1, 200, thread));                       // the late answer of the given-up probe
  EXPECT_EQ(answers.Of(kThread, 9000).state, Responsiveness::Unknown);  // never counted hung
  // A new probe replaces an old one still out: only the newest answer counts.
  answers.Sent(kThread, 2, 9000);
  answers.Sent(kThread, 3, 9100);
  EXPECT_FALSE(answers.Answered(2, 9200, thread));
  EXPECT_TRUE(answers.Answered(3, 9200, thread));
}

TEST(ThreadAnswers, ForgetsThreadsLongUnaskedButNeverOneWithAProbeOut) {
  ThreadAnswers answers;
  std::uint32_t thread = 0;
  answers.Sent(1, 1, 0);  // hung for good
  for (std::uint32_t t = 2; t < 5000; ++t) {
    answers.Sent(t, t, t);
    answers.Answered(t, t + 1, thread);
  }
  answers.Sent(5000, 5000, 100000);  // past the limit, long after: the answered ones go
  EXPECT_LT(answers.Size(), 10u);
  EXPECT_EQ(answers.Of(1, 100000).state, Responsiveness::NotResponding);
}

}  // namespace
}  // namespace orvane
