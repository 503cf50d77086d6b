#pragma once
// libltc's decoder, an implementation of linear time code independent of
// ours, reading what our writer wrote: the tests and mtc_ltcdecode, Linux only.
#include <ltc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/TimeCode.h"

struct TDecodedLtc {
  TMTCTime Time;
  bool DropFrame = false;
  // The sample of the frame's first edge, as libltc places it (a few
  // samples late).
  std::int64_t StartSample = 0;
};

// Where the signal rises through zero nearest a sample, between samples:
// libltc's placing is too coarse to show an edge's time within a sample.
// Nothing when no rising edge is that close.
inline std::optional<double> RisingEdgeNear(std::span<const std::int16_t> samples,
                                            std::int64_t near, std::int64_t within = 8) {
  std::optional<double> best;
  for (std::int64_t at = std::max<std::int64_t>(near - within, 0);
       at < near + within && at + 1 < static_cast<std::int64_t>(samples.size()); ++at) {
    const double before = samples[static_cast<std::size_t>(at)];
    const double after = samples[static_cast<std::size_t>(at) + 1];
    if (before < 0 && after >= 0) {
      const double crossing = static_cast<double>(at) + before / (before - after);
      if (!best || std::abs(crossing - static_cast<double>(near)) <
                       std::abs(*best - static_cast<double>(near))) {
        best = crossing;
      }
    }
  }
  return best;
}

inline std::vector<TDecodedLtc> DecodeLtc(std::span<const std::int16_t> samples, TFrameRate rate,
                                          int sampleRate = 48000) {
  const TRational perSecond = FramesPerSecond(rate);
  const int samplesPerFrame =
      static_cast<int>(sampleRate * perSecond.Denominator / perSecond.Numerator);
  LTCDecoder* decoder = ltc_decoder_create(samplesPerFrame, 64);
  std::vector<TDecodedLtc> frames;
  std::vector<short> chunk;
  constexpr std::size_t kChunk = 1024;
  for (std::size_t at = 0; at < samples.size(); at += kChunk) {
    const std::size_t count = std::min(kChunk, samples.size() - at);
    chunk.assign(samples.begin() + static_cast<std::ptrdiff_t>(at),
                 samples.begin() + static_cast<std::ptrdiff_t>(at + count));
    ltc_decoder_write_s16(decoder, chunk.data(), count, static_cast<ltc_off_t>(at));
    LTCFrameExt frame;
    while (ltc_decoder_read(decoder, &frame) != 0) {
      SMPTETimecode time;
      ltc_frame_to_time(&time, &frame.ltc, 0);
      frames.push_back({{time.hours, time.mins, time.secs, time.frame},
                        frame.ltc.dfbit != 0,
                        static_cast<std::int64_t>(frame.off_start)});
    }
  }
  ltc_decoder_free(decoder);
  return frames;
}
