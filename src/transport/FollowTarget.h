#pragma once
// The time code that following the player asks for: the player's position
// less the start delay (positive: the time code follows the player by that
// many milliseconds; negative: it leads), as the generator's target.
#include <cstdint>

#include "engine/FollowSchedule.h"
#include "player/PlayerClock.h"

// The rates VLC offers: a speed estimated outside them is an error of the
// estimate, and the time code keeps to the nearest the player can have.
inline constexpr double kSlowestPlayerRate = 0.25;
inline constexpr double kFastestPlayerRate = 4.0;

// Runs while the player plays and holds while it pauses or stalls. A stopped or unknown
// player is not followed: the window stops the time code for it.
TFollowTarget FollowTargetOf(const TPlayerClockModel& player, std::int32_t delayMs);

// The target held where it stands at that moment of our clock.
TFollowTarget HeldAt(const TFollowTarget& target, std::int64_t ourUs);
