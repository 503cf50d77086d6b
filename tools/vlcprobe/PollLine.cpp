/*
 * Formats a poll, or the failure of one, as a single line without its line end. The fixed fields
 * go through a bounded buffer; the free text is appended after it, so its length is not limited.
 */
#include "vlcprobe/PollLine.h"

#include <cinttypes>
#include <cstdio>

namespace vlcprobe {
namespace {

// A title or an error text must stay on its one line.
std::string OneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    // Replaced one for one, so "\r\n" becomes two spaces.
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return line;
}

}  // namespace

std::string PollLine(const TPlayerPoll& poll) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers,
                "%" PRId64 " %" PRId64 " %s %" PRId64 " %" PRId64 " %.9f %.6f ", poll.SentUs,
                poll.ReceivedUs, PlayerStateName(poll.State), poll.TimeSeconds, poll.LengthSeconds,
                poll.Position, poll.Rate);
  return numbers + OneLine(poll.Title);
}

// The word "error" stands where PollLine puts the state, so the third field tells the two kinds
// apart.
std::string PollErrorLine(std::int64_t sentMicroseconds, std::int64_t receivedMicroseconds,
                          const std::string& error) {
  char stamps[64];
  std::snprintf(stamps, sizeof stamps, "%" PRId64 " %" PRId64 " error ", sentMicroseconds,
                receivedMicroseconds);
  return stamps + OneLine(error);
}

}  // namespace vlcprobe
