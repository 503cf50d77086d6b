#pragma once
// The time code that following the player asks for: the player's position
// less the start delay (positive: the time code follows the player by that
// many milliseconds; negative: it leads), as the generator's target.
#include <cstdint>

#include "engine/FollowSchedule.h"
#include "player/PlayerClock.h"

// Runs while the player plays and holds while it pauses. A stopped or unknown
// player is not followed: the window stops the time code for it.
TFollowTarget FollowTargetOf(const TPlayerClockModel& player, std::int32_t delayMs);
