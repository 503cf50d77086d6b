/*
 * Checks how a player's clock model becomes the line the time code follows: an anchor moment, the
 * time code there and a rate, from which the time at a later moment is worked out. The delay, the
 * limits on the rate and the player's state all go into that line when it is made.
 */
#include "transport/FollowTarget.h"

#include <gtest/gtest.h>

namespace {

// The anchor is at 7 s rather than 0, so a result that forgets to subtract it comes out wrong.
TPlayerClockModel Model(TPlayerState state, double anchorSeconds, double rate = 1.0) {
  TPlayerClockModel model;
  model.State = state;
  model.Rate = rate;
  model.AnchorUs = 7'000'000;
  model.AnchorSeconds = anchorSeconds;
  return model;
}

TEST(FollowTarget, ThePlayersPositionLessTheDelay) {
  struct TCase {
    std::int32_t DelayMs;
    std::int64_t TimeCodeUs;
  };
  for (const TCase c : {TCase{0, 12'500'000}, TCase{300, 12'200'000}, TCase{-200, 12'700'000}}) {
    SCOPED_TRACE(c.DelayMs);
    const TFollowTarget target = FollowTargetOf(Model(TPlayerState::Playing, 12.5), c.DelayMs);
    EXPECT_TRUE(target.Running);
    EXPECT_EQ(target.AnchorUs, 7'000'000);
    EXPECT_EQ(target.AnchorTimeCodeUs, c.TimeCodeUs);
    // One second later both have moved on by a second.
    EXPECT_EQ(target.TimeCodeUsAt(8'000'000), c.TimeCodeUs + 1'000'000);
  }
}

TEST(FollowTarget, RunsAtThePlayersRate) {
  const TFollowTarget target = FollowTargetOf(Model(TPlayerState::Playing, 0.0, 1.001), 0);
  // 60 s after the anchor at rate 1.001 makes 60.06 s.
  EXPECT_EQ(target.TimeCodeUsAt(67'000'000), 60'060'000);
}

TEST(FollowTarget, NeverARateThePlayerCannotHave) {
  struct TCase {
    double PlayerRate;
    double Rate;
  };
  // The rate is kept within 0.25 to 4: 32 and 4.5 become 4, 0.1 becomes 0.25.
  for (const TCase c : {TCase{32.0, 4.0}, TCase{4.5, 4.0}, TCase{4.0, 4.0}, TCase{2.0, 2.0},
                        TCase{0.25, 0.25}, TCase{0.1, 0.25}}) {
    SCOPED_TRACE(c.PlayerRate);
    EXPECT_EQ(FollowTargetOf(Model(TPlayerState::Playing, 0.0, c.PlayerRate), 0).Rate, c.Rate);
  }
}

TEST(FollowTarget, HeldWhereItStandsThen) {
  const TFollowTarget held =
      HeldAt(FollowTargetOf(Model(TPlayerState::Playing, 10.0, 2.0), 0), 8'000'000);
  EXPECT_FALSE(held.Running);
  EXPECT_EQ(held.TimeCodeUsAt(50'000'000), 12'000'000);
}

TEST(FollowTarget, APausedPlayerHoldsAndAStoppedOneIsNotFollowed) {
  // The model's rate is still 1.0, so it is the paused state that holds the time. The delay counts
  // here too: 42 s less 100 ms is 41.9 s.
  const TFollowTarget paused = FollowTargetOf(Model(TPlayerState::Paused, 42.0), 100);
  EXPECT_FALSE(paused.Running);
  EXPECT_EQ(paused.TimeCodeUsAt(99'000'000), 41'900'000);
  for (TPlayerState state : {TPlayerState::Stopped, TPlayerState::Unknown}) {
    const TFollowTarget target = FollowTargetOf(Model(state, 42.0), 0);
    EXPECT_FALSE(target.Running);
    EXPECT_EQ(target.AnchorTimeCodeUs, 0);
  }
}

}  // namespace
