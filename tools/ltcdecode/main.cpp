// Decodes linear time code from raw 16-bit little-endian samples (as ALSA's
// file device writes them) with libltc, and says whether each frame followed
// the one before.
//
//   mtc_ltcdecode [--channels N] [--channel C] [--fps RATE] [--rate HZ] FILE
//
// Prints one line per frame, "<first sample> hh:mm:ss:ff <edge>" (the edge:
// where the signal rises through zero there, between samples), then
// "ltc_frames_decoded: N", "ltc_frames_skipped: N", "ltc_frames_doubled: N"
// (a step back or a repeat). Exit 0 when something was decoded and nothing
// skipped or doubled, 1 otherwise, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ltcdecode/LibltcDecoder.h"

int main(int argc, char** argv) {
  int channels = 2;
  int channel = 0;
  int sampleRate = 48000;
  TFrameRate rate = TFrameRate::fr25;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--channels" && hasValue) {
      channels = std::atoi(argv[++i]);
    } else if (arg == "--channel" && hasValue) {
      channel = std::atoi(argv[++i]);
    } else if (arg == "--rate" && hasValue) {
      sampleRate = std::atoi(argv[++i]);
    } else if (arg == "--fps" && hasValue) {
      const auto parsed = ParseFrameRate(argv[++i]);
      if (!parsed) {
        std::fprintf(stderr, "unknown frame rate %s\n", argv[i]);
        return 2;
      }
      rate = *parsed;
    } else if (path.empty() && arg.rfind("--", 0) != 0) {
      path = arg;
    } else {
      std::fprintf(stderr,
                   "usage: mtc_ltcdecode [--channels N] [--channel C] [--fps RATE] [--rate HZ] "
                   "FILE\n");
      return 2;
    }
  }
  if (path.empty() || channels < 1 || channel < 0 || channel >= channels || sampleRate <= 0) {
    std::fprintf(stderr, "usage: mtc_ltcdecode [--channels N] [--channel C] [--fps RATE] FILE\n");
    return 2;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 2;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples;
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
  for (std::size_t at = static_cast<std::size_t>(channel) * 2; at + 1 < bytes.size();
       at += frameBytes) {
    samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                (static_cast<unsigned char>(bytes[at + 1]) << 8)));
  }
  const std::vector<TDecodedLtc> frames = DecodeLtc(samples, rate, sampleRate);
  int skipped = 0;
  int doubled = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const TMTCTime& t = frames[i].Time;
    const std::optional<double> edge = RisingEdgeNear(samples, frames[i].StartSample);
    std::printf("%lld %02d:%02d:%02d:%02d %.2f\n", static_cast<long long>(frames[i].StartSample),
                t.Hours, t.Minutes, t.Seconds, t.Frames,
                edge ? *edge : static_cast<double>(frames[i].StartSample));
    if (i > 0) {
      const std::int64_t step = FrameNumber(t, rate) - FrameNumber(frames[i - 1].Time, rate);
      skipped += step > 1 ? 1 : 0;
      doubled += step < 1 ? 1 : 0;
    }
  }
  std::printf("ltc_frames_decoded: %zu\nltc_frames_skipped: %d\nltc_frames_doubled: %d\n",
              frames.size(), skipped, doubled);
  return !frames.empty() && skipped == 0 && doubled == 0 ? 0 : 1;
}
