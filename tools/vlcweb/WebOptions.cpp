/*
 * Reads the arguments strictly as pairs of name and value into WebOptions. ReadNumber checks the
 * numbers and ReadOrder splits the timed commands; the first bad pair ends the parse with a reason
 * in error.
 */
#include "vlcweb/WebOptions.h"

#include <charconv>

namespace vlcweb {

namespace {

// The type of value sets the range: a 16-bit port refuses 70000. Empty text and leftovers such as
// the "ms" of "100ms" fail too.
template <class Number>
bool ReadNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc{} && stop == end;
}

// "seek=90@1500" splits at the '@' into 1500 ms and "seek=90", which becomes the command "seek"
// with SeekSeconds 90.
bool ReadOrder(const std::string& text, TimedOrder& order) {
  const std::size_t at = text.find('@');
  if (at == std::string::npos || !ReadNumber(text.substr(at + 1), order.AfterMilliseconds) ||
      order.AfterMilliseconds < 0) {
    return false;
  }
  order.Command = text.substr(0, at);
  if (order.Command.rfind("seek=", 0) == 0) {
    const bool read = ReadNumber(order.Command.substr(5), order.SeekSeconds);
    order.Command = "seek";
    return read;
  }
  return order.Command == "play" || order.Command == "pause" || order.Command == "stop";
}

}  // namespace

std::optional<WebOptions> ParseWebOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  WebOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) {
      error = name + " wants a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    bool read = true;
    if (name == "--host") {
      options.Host = value;
    } else if (name == "--port") {
      read = ReadNumber(value, options.Port) && options.Port != 0;
    } else if (name == "--seconds") {
      read = ReadNumber(value, options.Seconds) && options.Seconds > 0;
    } else if (name == "--every") {
      read = ReadNumber(value, options.EveryMilliseconds) && options.EveryMilliseconds > 0;
    } else if (name == "--command") {
      TimedOrder order;
      read = ReadOrder(value, order);
      // Added even when unreadable, but the check below then drops the whole result.
      options.Orders.push_back(order);
    } else {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (!read) {
      error = "bad value for " + name + ": " + value;
      return std::nullopt;
    }
  }
  // An explicit 0 was refused in the loop, so 0 here means that the option was not given.
  if (options.Port == 0) {
    error = "--port is missing";
    return std::nullopt;
  }
  return options;
}

}  // namespace vlcweb
