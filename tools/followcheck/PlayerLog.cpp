/*
 * Reads the probe's text log line by line into samples and commands. Poll lines and the answers
 * behind commands go through the same parser, so an answer counts as a sample like any other.
 * Lines that do not parse are skipped without an error.
 */
#include "followcheck/PlayerLog.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace followcheck {

namespace {

// Unknown is not among the states tried, so a line with any other state word is dropped as a
// whole.
std::optional<TPlayerState> StateOf(const std::string& name) {
  for (TPlayerState state : {TPlayerState::Playing, TPlayerState::Paused, TPlayerState::Stopped}) {
    if (name == PlayerStateName(state)) {
      return state;
    }
  }
  return std::nullopt;
}

std::optional<PlayerSample> SampleOf(const std::string& line) {
  std::istringstream fields(line);
  PlayerSample sample;
  std::string state;
  if (!(fields >> sample.SentUs >> sample.ReceivedUs >> state)) {
    return std::nullopt;
  }
  const auto known = StateOf(state);
  if (!known ||
      !(fields >> sample.TimeSeconds >> sample.LengthSeconds >> sample.Position >> sample.Rate)) {
    return std::nullopt;
  }
  sample.State = *known;
  // The title may hold spaces, so it takes the rest of the line; a missing one leaves it empty and
  // the sample still counts.
  std::getline(fields >> std::ws, sample.Title);
  return sample;
}

}  // namespace

PlayerLog ReadPlayerLog(std::istream& in) {
  static const std::string kCommand = "# command ";
  static const std::string kArrow = " -> ";
  PlayerLog log;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(kCommand, 0) == 0) {
      const std::size_t arrow = line.find(kArrow);
      if (arrow == std::string::npos) {
        continue;
      }
      const auto sample = SampleOf(line.substr(arrow + kArrow.size()));
      if (sample) {
        // A command has no time of its own and takes its answer's sending time; without a readable
        // answer it is dropped.
        log.Commands.push_back(
            {sample->SentUs, line.substr(kCommand.size(), arrow - kCommand.size())});
        log.Samples.push_back(*sample);
      }
    } else if (!line.empty() && line[0] != '#') {
      if (const auto sample = SampleOf(line)) {
        log.Samples.push_back(*sample);
      }
    }
  }
  // PlayerTruth compares neighbouring samples, so they must be in order of time; equal times keep
  // the log's order. The commands are not sorted.
  std::stable_sort(log.Samples.begin(), log.Samples.end(),
                   [](const auto& a, const auto& b) { return a.SentUs < b.SentUs; });
  return log;
}

}  // namespace followcheck
