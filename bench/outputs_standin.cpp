// The outputs for desks against the MIDI time code, in real time on this
// machine: the generator at 25 frames per second on the stand-in's MIDI
// output, Art-Net and LTC fed by its clock of the show (as the transport
// hands it over), the sound card's clock 100 ppm fast, in four quarters:
// running free, a restart (Stop, 1.3 s, Play), a jump back to 00:00:00:00
// (Reset while running), and following a player an hour into its medium
// whose line is told again every 20 ms with up to 0.3 ms of noise, as the
// follower's estimate moves.
//
//   outputs_standin [--minutes M]       (default 1; fractions allowed)
//
// Prints "name: value" lines: each Art-Net packet's moment against the MIDI
// quarter frame 0 of the same frame (artnet_vs_midi_*; _following_p99_ms
// while following), each LTC frame edge that libltc decodes against the
// show's clock (ltc_edge_p99_ms, ltc_edge_following_p99_ms against the
// player's line without its noise, the trend ltc_drift_ms_per_min) and the
// frames decoded, expected, skipped and doubled (none counted across the
// restart and the jumps, where a frame may be left out by design; those
// show as ltc_restarts_in_phase). Linux only: the stand-in's devices and
// libltc.
#if defined(_WIN32)
#include <cstdio>

int main() {
  std::puts("outputs_standin: a Linux benchmark (the stand-in's devices and libltc)");
  return 1;
}
#else

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "engine/MTCClass.h"
#include "ltcdecode/LibltcDecoder.h"
#include "outputs/ArtNetOutput.h"
#include "outputs/LtcOutput.h"
#include "platform/PerformanceClock.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/WaveControl.h"
#include "platform/standin/WinsockControl.h"
#include "transport/ShowClock.h"

namespace {

constexpr double kCardRatio = 1.0001;
constexpr TFrameRate kRate = TFrameRate::fr25;
constexpr std::int64_t kFollowFromTimeCodeUs = 3'600'000'000;
// What follows a jump to following is not counted: the full frame and the
// LTC's fresh start.
constexpr std::int64_t kFollowSettleUs = 500'000;

class GeneratorShowClock : public IShowClock {
 public:
  explicit GeneratorShowClock(const TMTC& mtc) : FMTC(mtc) {}
  TShowReading At(std::int64_t performanceUs) const override {
    const TStreamLine stream = FMTC.StreamLine();
    const TShowClock show{stream.Line, stream.Rate};
    return {show.Running(), show.TimeCodeUsAt(performanceUs), show.Rate};
  }

 private:
  const TMTC& FMTC;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return NAN;
  }
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

std::int64_t SteadyUs(std::chrono::steady_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

// The moment of quarter frame 0 of each frame the MIDI stream began a cycle
// with, by its frame number: eight pieces in order spell the cycle's frame.
std::map<std::int64_t, std::int64_t> QuarterFrameZeros() {
  std::map<std::int64_t, std::int64_t> zeros;
  std::array<std::uint8_t, 8> nibbles{};
  int expected = 0;
  std::int64_t zeroUs = 0;
  for (const standin::SentMidiMessage& message : standin::SentMidiMessages()) {
    if ((message.message & 0xFF) != 0xF1) {
      expected = 0;
      continue;
    }
    const auto data = static_cast<std::uint8_t>((message.message >> 8) & 0x7F);
    const int piece = data >> 4;
    if (piece != expected) {
      expected = 0;
      continue;
    }
    nibbles[static_cast<std::size_t>(piece)] = data & 0x0F;
    if (piece == 0) {
      zeroUs = SteadyUs(message.time);
    }
    if (++expected == 8) {
      const TMTCTime time{static_cast<std::uint8_t>(nibbles[6] | ((nibbles[7] & 1) << 4)),
                          static_cast<std::uint8_t>(nibbles[4] | (nibbles[5] << 4)),
                          static_cast<std::uint8_t>(nibbles[2] | (nibbles[3] << 4)),
                          static_cast<std::uint8_t>(nibbles[0] | (nibbles[1] << 4))};
      zeros[FrameNumber(time, kRate)] = zeroUs;
      expected = 0;
    }
  }
  return zeros;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
      minutes = std::atof(argv[++i]);
    }
  }
  if (minutes <= 0) {
    std::fprintf(stderr, "usage: outputs_standin [--minutes M]\n");
    return 2;
  }
  standin::SetMidiOutDevices({{"Out 0"}});
  standin::SetWaveOutDevices({{"Lautsprecher", 2, 48000, kCardRatio}});
  const auto total = std::chrono::milliseconds(static_cast<std::int64_t>(minutes * 60'000));

  std::vector<std::pair<std::int64_t, TFollowTarget> >
      lines;  // the show's line per piece of the run
  std::int64_t followFromUs = 0;
  {
    TMTC mtc(0);
    GeneratorShowClock clock(mtc);
    // Port 9 (discard) on this machine: the stand-in records each packet with its moment.
    TArtNetOutput artNet(clock, {0x7F000001, 9, 0, 0});
    TLtcOutput ltc(clock, {WAVE_MAPPER, 0, -18.0, 0});
    mtc.StartTimer();
    auto settle = [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      lines.emplace_back(PerformanceMicroseconds(), mtc.StreamLine().Line);
    };
    settle();
    std::this_thread::sleep_for(total / 4);
    mtc.StopTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    mtc.StartTimer();
    settle();
    std::this_thread::sleep_for(total / 4);
    mtc.ZeroTime();
    settle();
    std::this_thread::sleep_for(total / 4);
    // Following a player an hour into its medium, whose line the follower
    // tells again at every poll (some 20 ms) with the few hundred
    // microseconds its estimate moves by.
    followFromUs = PerformanceMicroseconds();
    const TFollowTarget player{true, followFromUs, kFollowFromTimeCodeUs, 1.0};
    lines.emplace_back(followFromUs, player);
    std::uint32_t noise = 12345;
    const auto followUntil = std::chrono::steady_clock::now() + total / 4;
    while (std::chrono::steady_clock::now() < followUntil) {
      noise = noise * 1664525u + 1013904223u;
      const std::int64_t nowUs = PerformanceMicroseconds();
      const std::int64_t jitterUs = static_cast<std::int64_t>(noise >> 16) % 601 - 300;
      mtc.Follow({true, nowUs, player.TimeCodeUsAt(nowUs) + jitterUs, 1.0});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    mtc.StopFollowing();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  // Art-Net against MIDI: the packet of frame F after quarter frame 0 of F.
  const std::map<std::int64_t, std::int64_t> zeros = QuarterFrameZeros();
  std::vector<double> artNet;
  std::vector<double> artNetFollowing;
  for (const standin::SentDatagram& datagram : standin::SentDatagrams()) {
    const std::optional<TArtTimeCode> code = ParseArtTimeCode(datagram.Bytes);
    if (!code) {
      continue;
    }
    const auto zero = zeros.find(FrameNumber(code->Time, kRate));
    if (zero != zeros.end() && std::abs(datagram.SentUs - zero->second) < 1'000'000) {
      artNet.push_back(static_cast<double>(datagram.SentUs - zero->second) / 1000.0);
      if (datagram.SentUs >= followFromUs + kFollowSettleUs) {
        artNetFollowing.push_back(artNet.back());
      }
    }
  }

  // LTC against the show's clock: each decoded frame's first edge, heard on
  // the card's clock, against the moment the show's line reached the frame.
  const standin::WavePlayback played = standin::WaveOutPlayed();
  std::vector<std::int16_t> left;
  for (std::size_t i = 0; i < played.Samples.size(); i += played.Channels) {
    left.push_back(played.Samples[i]);
  }

  const std::vector<TDecodedLtc> frames = DecodeLtc(left, kRate);
  std::vector<double> edges;
  std::vector<double> edgesFollowing;
  std::vector<std::pair<double, double> > trend;  // (minutes, error ms) in the longest run
  int skipped = 0;
  int doubled = 0;
  int inPhase = 0;
  int restarts = 0;
  std::int64_t expected = frames.empty() ? 0 : 1;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::optional<double> edge = RisingEdgeNear(left, frames[i].StartSample);
    const double atUs = played.HeardUs(edge ? *edge : static_cast<double>(frames[i].StartSample));
    // The line of the piece the frame was played in: around a jump the
    // buffers queued before it still play the old one, so of the lines
    // begun by then, the one the frame is nearest to (they lie seconds of
    // time code apart).
    const TFollowTarget* line = nullptr;
    double errorMs = NAN;
    const double frameUs =
        static_cast<double>(FrameStartTicks(FrameNumber(frames[i].Time, kRate), kRate, 1'000'000));
    for (const auto& [from, target] : lines) {
      if (static_cast<double>(from) - 400'000 > atUs) {
        continue;
      }
      const double showUs = static_cast<double>(target.AnchorUs) +
                            (frameUs - static_cast<double>(target.AnchorTimeCodeUs));
      const double error = (atUs - showUs) / 1000.0;
      if (line == nullptr || std::abs(error) < std::abs(errorMs)) {
        line = &target;
        errorMs = error;
      }
    }
    // After the restart and the jump, the first frame starts afresh.
    const bool fresh = i > 0 && frames[i].StartSample - frames[i - 1].StartSample > 2 * 1920;
    if (i > 0 && !fresh) {
      const std::int64_t step =
          FrameNumber(frames[i].Time, kRate) - FrameNumber(frames[i - 1].Time, kRate);
      if (std::abs(step) < 100) {
        skipped += step > 1 ? static_cast<int>(step - 1) : 0;
        doubled += step < 1 ? 1 : 0;
        expected += step > 0 ? step : 0;
      } else {
        ++restarts;  // a jump of the show
        ++expected;
        inPhase += std::abs(errorMs) < 1.0 ? 1 : 0;
      }
    } else if (fresh) {
      ++restarts;
      ++expected;
      inPhase += std::abs(errorMs) < 1.0 ? 1 : 0;
    }
    if (!std::isnan(errorMs)) {
      edges.push_back(std::abs(errorMs));
      if (line == &lines.back().second &&
          atUs >= static_cast<double>(followFromUs + kFollowSettleUs)) {
        edgesFollowing.push_back(std::abs(errorMs));
      }
      if (line == &lines.front().second) {
        trend.emplace_back((atUs - static_cast<double>(played.FirstSampleUs)) / 60e6, errorMs);
      }
    }
  }
  double drift = NAN;
  if (trend.size() > 2) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : trend) {
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
    }
    const double n = static_cast<double>(trend.size());
    drift = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  }
  std::printf("artnet_packets: %zu\n", artNet.size());
  std::printf("artnet_vs_midi_p50_ms: %.3f\n", Percentile(artNet, 0.5));
  std::printf("artnet_vs_midi_p99_ms: %.3f\n", Percentile(artNet, 0.99));
  std::printf("artnet_vs_midi_max_ms: %.3f\n",
              artNet.empty() ? NAN : *std::max_element(artNet.begin(), artNet.end()));
  std::printf("artnet_vs_midi_following_p99_ms: %.3f\n", Percentile(artNetFollowing, 0.99));
  std::printf("ltc_edge_p99_ms: %.3f\n", Percentile(edges, 0.99));
  std::printf("ltc_edge_following_p99_ms: %.3f\n", Percentile(edgesFollowing, 0.99));
  std::printf("ltc_drift_ms_per_min: %.4f\n", drift);
  std::printf("ltc_frames_decoded: %zu\n", frames.size());
  std::printf("ltc_frames_expected: %lld\n", static_cast<long long>(expected));
  std::printf("ltc_frames_skipped: %d\n", skipped);
  std::printf("ltc_frames_doubled: %d\n", doubled);
  std::printf("ltc_restarts: %d\nltc_restarts_in_phase: %d\n", restarts, inPhase);
  return 0;
}

#endif
