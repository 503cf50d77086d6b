#pragma once
// One line of a short-message log, the format that the loopback MIDI output
// writes and the monitor reads:
//
//   <time stamp in microseconds, decimal> <packed short message, hexadecimal>
//
// for example "1234567890 000072F1". Blank lines and lines that begin with '#'
// carry no message. Fields are separated by spaces or tabs; a trailing
// carriage return is allowed, so a log copied through a Windows editor reads
// the same.
#include <cstdint>
#include <string>
#include <string_view>

namespace monitor {

struct LogMessage {
  std::uint64_t microseconds = 0;
  std::uint32_t value = 0;
};

enum class LineKind { Message, NoMessage, Malformed };

struct ParsedLine {
  LineKind kind = LineKind::NoMessage;
  LogMessage message;
  // What is wrong with a malformed line.
  std::string problem;
};

ParsedLine ParseLogLine(std::string_view line);

}  // namespace monitor
