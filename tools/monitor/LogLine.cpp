#include "monitor/LogLine.h"

#include <charconv>

namespace monitor {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view NextField(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) {
    ++start;
  }
  std::size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) {
    ++end;
  }
  const std::string_view field = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return field;
}

ParsedLine Malformed(std::string problem) {
  ParsedLine parsed;
  parsed.kind = LineKind::Malformed;
  parsed.problem = std::move(problem);
  return parsed;
}

// from_chars would accept a sign for neither base, but checking the digits
// ourselves keeps "12x" from passing as 12.
template <typename Number>
bool ParseWhole(std::string_view text, int base, Number& value) {
  if (text.empty()) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

ParsedLine ParseLogLine(std::string_view line) {
  std::string_view rest = line;
  const std::string_view time = NextField(rest);
  if (time.empty() || time.front() == '#') {
    return {};
  }
  std::string_view value = NextField(rest);
  std::string_view next = NextField(rest);
  ParsedLine parsed;
  if (!ParseWhole(time, 10, parsed.message.microseconds)) {
    return Malformed("time stamp is not a whole number of microseconds");
  }
  if (!next.empty()) {
    parsed.kind = LineKind::LongMessage;
    for (std::string_view byte = value; !byte.empty(); byte = next, next = NextField(rest)) {
      std::uint8_t number = 0;
      if (byte.size() != 2 || !ParseWhole(byte, 16, number)) {
        return Malformed("long message byte is not two hexadecimal digits: " + std::string(byte));
      }
      parsed.message.bytes.push_back(number);
    }
    return parsed;
  }
  parsed.kind = LineKind::Message;
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    value.remove_prefix(2);
  }
  if (value.size() > 8 || !ParseWhole(value, 16, parsed.message.value)) {
    return Malformed("message is not a 32-bit hexadecimal value");
  }
  return parsed;
}

}  // namespace monitor
