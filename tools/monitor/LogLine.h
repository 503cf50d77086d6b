#pragma once
// One line of a MIDI message log, the format that the loopback MIDI output and
// the stand-in's log write and the monitor reads. A short message:
//
//   <time stamp in microseconds, decimal> <packed short message, hexadecimal>
//
// for example "1234567890 000072F1"; a long (system exclusive) message, its
// bytes in the order they go on the line, each as two hexadecimal digits:
//
//   <time stamp in microseconds, decimal> <byte> <byte> ...
//
// for example "1234567890 F0 7F 7F 01 01 21 00 00 00 F7". A long message has at
// least two bytes, so a line of two fields is always a short message. Blank
// lines and lines that begin with '#' carry no message. Fields are separated
// by spaces or tabs; a trailing carriage return is allowed, so a log copied
// through a Windows editor reads the same.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace monitor {

struct LogMessage {
  std::uint64_t microseconds = 0;
  // A short message.
  std::uint32_t value = 0;
  // A long message.
  std::vector<std::uint8_t> bytes;
};

enum class LineKind { Message, LongMessage, NoMessage, Malformed };

struct ParsedLine {
  LineKind kind = LineKind::NoMessage;
  LogMessage message;
  // What is wrong with a malformed line.
  std::string problem;
};

ParsedLine ParseLogLine(std::string_view line);

}  // namespace monitor
