/*
 * Turns the arguments and two environment values into checked ProbeOptions. The environment is
 * read first so that arguments override it, and of a repeated single-value option the last one
 * wins. Checks that concern the final values or a combination of options wait until the loop is
 * done. The first problem found sets error and ends the parse.
 */
#include "vlcprobe/ProbeOptions.h"

#include <charconv>
#include <cstdlib>

namespace vlcprobe {
namespace {

// from_chars skips no blanks and takes no sign here, and the end test refuses leftovers: "20"
// passes, while "20ms", "-1" and a number too large for unsigned fail.
bool ReadUnsigned(const std::string& text, unsigned& value) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  return failure == std::errc{} && end == text.data() + text.size() && !text.empty();
}

bool ReadSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The comparison is false for NaN as well, so it is refused along with negative numbers.
  return !text.empty() && end == text.c_str() + text.size() && value >= 0.0;
}

}  // namespace

std::optional<ProbeOptions> ParseProbeOptions(const std::vector<std::string>& args,
                                              const char* environmentPort,
                                              const char* environmentPassword, std::string& error) {
  ProbeOptions options;
  if (environmentPassword != nullptr) {
    options.password = environmentPassword;
  }
  // A set but unreadable variable fails here even when --port would replace it; an empty one
  // counts as unreadable.
  if (environmentPort != nullptr && !ReadUnsigned(environmentPort, options.port)) {
    error = std::string("VLC_PORT is not a port: ") + environmentPort;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves the loop's own index past the value, while arg stays bound to the option's name for
    // the messages. Whatever comes next is taken, even if it looks like an option.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    const auto number = [&](unsigned& out) {
      std::string text;
      if (!value(text)) {
        return false;
      }
      if (!ReadUnsigned(text, out)) {
        error = arg + ": not a whole number: " + text;
        return false;
      }
      return true;
    };
    bool good = true;
    if (arg == "--host") {
      good = value(options.host);
    } else if (arg == "--port") {
      good = number(options.port);
    } else if (arg == "--password") {
      good = value(options.password);
    } else if (arg == "--timeout-ms") {
      good = number(options.timeoutMilliseconds);
    } else if (arg == "--poll-ms") {
      good = number(options.pollMilliseconds);
    } else if (arg == "--seconds") {
      std::string text;
      good = value(text);
      if (good && !ReadSeconds(text, options.seconds)) {
        error = "--seconds: not a number of seconds: " + text;
        good = false;
      }
    } else if (arg == "--at") {
      TimedCommand timed;
      // Takes two arguments in this order: "--at 500 pl_stop" gives 500, then the command.
      good = number(timed.afterMilliseconds) && value(timed.command);
      options.timedCommands.push_back(timed);
    } else if (arg == "--command") {
      std::string command;
      good = value(command);
      options.command = command;
    } else {
      error = "unknown argument " + arg;
      good = false;
    }
    if (!good) {
      return std::nullopt;
    }
  }
  // 0 means that neither source gave a port. ReadUnsigned accepts the whole unsigned range, so
  // 70000 is stopped only here.
  if (options.port == 0 || options.port > 65535) {
    error = "no port: give --port or set VLC_PORT";
    return std::nullopt;
  }
  if (options.password.empty()) {
    // VLC's web interface refuses every request without one.
    error = "no password: set VLC_PASSWORD or give --password";
    return std::nullopt;
  }
  // libcurl takes a total timeout of 0 as no limit, and a poll could then wait forever.
  if (options.timeoutMilliseconds == 0) {
    error = "--timeout-ms must be above 0";
    return std::nullopt;
  }
  if (options.command && !options.timedCommands.empty()) {
    error = "--command and --at do not go together";
    return std::nullopt;
  }
  return options;
}

}  // namespace vlcprobe
