/*
 * Turns the player's clock into a line the generator can follow, or freezes such a line at one
 * moment.
 */
#include "transport/FollowTarget.h"

#include <algorithm>
#include <cmath>

TFollowTarget FollowTargetOf(const TPlayerClockModel& player, std::int32_t delayMs) {
  TFollowTarget target;
  target.Running = player.State == TPlayerState::Playing && !player.Stalled && player.Rate > 0.0;
  target.AnchorUs = player.AnchorUs;
  // 10 s at the anchor with delayMs 500 gives 9,500,000; the 64-bit product cannot overflow.
  target.AnchorTimeCodeUs =
      std::llround(player.PositionAt(player.AnchorUs) * 1e6) - std::int64_t{delayMs} * 1000;
  target.Rate =
      target.Running ? std::clamp(player.Rate, kSlowestPlayerRate, kFastestPlayerRate) : 1.0;
  return target;
}

TFollowTarget HeldAt(const TFollowTarget& target, std::int64_t ourUs) {
  TFollowTarget held;
  held.AnchorUs = ourUs;
  held.AnchorTimeCodeUs = target.TimeCodeUsAt(ourUs);
  return held;
}
