#include "player/StandinOptions.h"

#include <charconv>

namespace standin_player {

std::optional<StandinOptions> ParseStandinOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  StandinOptions options;
  bool haveMedia = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--log") {
      if (i + 1 >= args.size()) {
        error = "--log needs a file";
        return std::nullopt;
      }
      options.logPath = args[++i];
    } else if (arg == "--title-after-ms") {
      if (i + 2 >= args.size()) {
        error = "--title-after-ms needs milliseconds and a media name";
        return std::nullopt;
      }
      TitleChange change;
      const std::string& text = args[++i];
      const auto [end, failure] =
          std::from_chars(text.data(), text.data() + text.size(), change.afterMilliseconds);
      if (failure != std::errc{} || end != text.data() + text.size()) {
        error = "--title-after-ms: not a number of milliseconds: " + text;
        return std::nullopt;
      }
      change.media = args[++i];
      options.titleChanges.push_back(change);
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (haveMedia) {
      error = "more than one media name";
      return std::nullopt;
    } else {
      options.media = arg;
      haveMedia = true;
    }
  }
  if (options.logPath.empty()) {
    error = "no --log file";
    return std::nullopt;
  }
  if (!haveMedia) {
    error = "no media name";
    return std::nullopt;
  }
  return options;
}

}  // namespace standin_player
