// followcheck: how well the time code followed a real VLC, from the loopback
// MIDI log and the player's samples taken by vlcprobe (FollowMetrics.h).
//   followcheck --midi LOG --player SAMPLES [--delay-ms D] [--fps 24|25|29.97|30]
//   followcheck --truth SAMPLES
// Prints "name: value" lines, or with --truth the player's truth (its map
// and one line per run of play); exit code 0, or 2 on a wrong command line
// or a file that cannot be read.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/TimeCode.h"
#include "followcheck/FollowMetrics.h"

int main(int argc, char** argv) {
  std::string midi;
  std::string samples;
  double delayMs = 0.0;
  TFrameRate rate = TFrameRate::fr25;
  if (argc == 3 && std::string(argv[1]) == "--truth") {
    std::ifstream in(argv[2]);
    if (!in) {
      std::fprintf(stderr, "followcheck: cannot read %s\n", argv[2]);
      return 2;
    }
    std::fputs(
        followcheck::FormatTruth(followcheck::PlayerTruth(followcheck::ReadPlayerLog(in))).c_str(),
        stdout);
    return 0;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--midi") {
      midi = value;
    } else if (name == "--player") {
      samples = value;
    } else if (name == "--delay-ms") {
      delayMs = std::stod(value);
    } else if (name == "--fps") {
      const auto parsed = ParseFrameRate(value);
      if (!parsed) {
        std::fprintf(stderr, "followcheck: unknown rate %s\n", value.c_str());
        return 2;
      }
      rate = *parsed;
    } else {
      std::fprintf(stderr, "followcheck: unknown option %s\n", name.c_str());
      return 2;
    }
  }
  std::ifstream midiIn(midi);
  std::ifstream samplesIn(samples);
  if (midi.empty() || samples.empty() || !midiIn || !samplesIn) {
    std::fprintf(stderr,
                 "usage: followcheck --midi LOG --player SAMPLES [--delay-ms D] [--fps R]\n");
    return 2;
  }
  const followcheck::PlayerLog player = followcheck::ReadPlayerLog(samplesIn);
  const followcheck::TimeCodeLog timeCode = followcheck::ReadTimeCodeLog(midiIn, rate);
  std::fputs(
      followcheck::FormatMetrics(followcheck::MeasureFollow(player, timeCode, delayMs)).c_str(),
      stdout);
  return 0;
}
