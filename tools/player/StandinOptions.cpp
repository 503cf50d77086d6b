/*
 * Reads the command line in one pass from left to right, each option taking its values by moving
 * the index on. A repeated option overwrites the earlier value, except that title changes and
 * media names accumulate in order. The first mistake ends parsing with a message in error. What
 * must be present at all, a log path and a medium, is checked only after the loop, since options
 * and names may come in any order.
 */
#include "player/StandinOptions.h"

#include <charconv>

namespace standin_player {

namespace {

template <class Number>
bool ParseNumber(const std::string& text, Number& value) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "80x" stops early and is refused, as is empty text. The
  // type sets the range, so 70000 does not fit the 16-bit port, and a minus sign is refused for
  // the unsigned types used here.
  return failure == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::optional<StandinOptions> ParseStandinOptions(const std::vector<std::string>& args,
                                                  const std::string& logFromEnvironment,
                                                  std::string& error) {
  StandinOptions options;
  // Only a default: --log overwrites it, even with an empty path, which is then refused below.
  options.logPath = logFromEnvironment;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--no-one-instance") {
      continue;
    }
    if (arg == "--start-paused") {
      options.startPaused = true;
      continue;
    }
    // Checked once for the options with a single value, so that the branches below can step to
    // args[++i] without looking. The value is taken as it stands: "--log --start-paused" names a
    // file and pauses nothing.
    if ((arg == "--log" || arg == "--extraintf" || arg == "--http-host" || arg == "--http-port" ||
         arg == "--http-password") &&
        !hasValue) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    if (arg == "--log") {
      options.logPath = args[++i];
    } else if (arg == "--extraintf") {
      if (args[++i] != "http") {
        error = "only the http interface is known, not " + args[i];
        return std::nullopt;
      }
      options.web.enabled = true;
    } else if (arg == "--http-host") {
      options.web.host = args[++i];
    } else if (arg == "--http-port") {
      if (!ParseNumber(args[++i], options.web.port) || options.web.port == 0) {
        error = "--http-port: not a port: " + args[i];
        return std::nullopt;
      }
    } else if (arg == "--http-password") {
      options.web.password = args[++i];
    } else if (arg == "--title-after-ms") {
      // Two values are needed, so the last one, at i + 2, has to exist.
      if (i + 2 >= args.size()) {
        error = "--title-after-ms needs milliseconds and a media name";
        return std::nullopt;
      }
      TitleChange change;
      const std::string& text = args[++i];
      if (!ParseNumber(text, change.afterMilliseconds)) {
        error = "--title-after-ms: not a number of milliseconds: " + text;
        return std::nullopt;
      }
      change.media = args[++i];
      options.titleChanges.push_back(change);
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      // A bare "--" is refused here too, while "-" or "-x" with a single dash counts as a media
      // name.
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      options.playlist.push_back(arg);
    }
  }
  if (options.logPath.empty()) {
    error = "no --log file and no VLC_STANDIN_LOG";
    return std::nullopt;
  }
  if (options.playlist.empty()) {
    error = "no media name";
    return std::nullopt;
  }
  // The first name also stays in the playlist, so the playlist is the full list of media.
  options.media = options.playlist.front();
  return options;
}

}  // namespace standin_player
