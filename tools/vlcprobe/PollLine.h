#pragma once
// One line of a poll log: what a poll of VLC's status brought and when.
//
//   <sent_us> <received_us> <state> <time_s> <length_s> <position> <rate> <title...>
//   <sent_us> <received_us> error <text>
//
// Time stamps are CLOCK_MONOTONIC_RAW in microseconds, the clock under a
// Windows program's performance counter when it runs under Wine. The title is
// the rest of the line and may be empty; '#' lines are comments.
#include <cstdint>
#include <string>

#include "player/PlayerPoll.h"

namespace vlcprobe {

std::string PollLine(const TPlayerPoll& poll);
std::string PollErrorLine(std::int64_t sentMicroseconds, std::int64_t receivedMicroseconds,
                          const std::string& error);

}  // namespace vlcprobe
