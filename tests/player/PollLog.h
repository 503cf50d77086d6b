#pragma once
// Poll logs: the answers of a real player recorded one poll a line, as
//   <sent_us> <received_us> <state> <time_s> <length_s> <position> <rate> <title...>
// with state playing|paused|stopped|unknown, or for a poll that failed
//   <sent_us> <received_us> error <text>
// Lines that begin with '#' are comments.
#include <istream>
#include <string>
#include <vector>

#include "player/PlayerClock.h"

// The reply to a command sent during a recording is a comment of its own,
//   # command <command> -> <a poll as above>
// and is a poll like the others when `withCommandReplies` is set.
//
// A failed poll reads as the state Unknown with its text as the title.
// Throws Exception naming the line for anything else that is not a poll.
std::vector<TPlayerPoll> ReadPollLog(std::istream& in, bool withCommandReplies = false);
std::vector<TPlayerPoll> ReadPollLogFile(const std::string& path, bool withCommandReplies = false);
