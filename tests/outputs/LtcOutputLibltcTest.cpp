// The LTC output on the stand-in's wave device, whose clock runs 300 ppm
// fast against ours, read back by libltc.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/TimeCodePrinter.h"
#include "ltcdecode/LibltcDecoder.h"
#include "outputs/FakeShowClock.h"
#include "outputs/LtcOutput.h"
#include "outputs/LtcWriter.h"
#include "platform/PerformanceClock.h"
#include "platform/standin/WaveControl.h"

namespace {

constexpr double kRatio = 1.0003;
// A tenth of a frame at 25 frames per second.
constexpr double kEdgeToleranceUs = 4000;

class LtcOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    standin::ResetWaveOut();
    standin::SetWaveOutDevices({{"Lautsprecher", 2, 48000, kRatio}});
  }
  void TearDown() override { standin::ResetWaveOut(); }

  // Samples of one channel as the device played them.
  static std::vector<std::int16_t> Channel(const standin::WavePlayback& played, int channel) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = static_cast<std::size_t>(channel); i < played.Samples.size();
         i += played.Channels) {
      samples.push_back(played.Samples[i]);
    }
    return samples;
  }

  static bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
      if (condition()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }
};

// The frames one by one, each heard (from its settle moment on) where the
// show, running from anchorTimeCodeUs at anchorUs, reaches its start, later
// by the offset; the frames heard off that by more than the tolerance.
int FramesOffTheShow(const std::vector<std::int16_t>& samples, const standin::WavePlayback& played,
                     std::int64_t anchorUs, std::int64_t anchorTimeCodeUs, std::int32_t offsetMs,
                     double settleUs) {
  const std::vector<TDecodedLtc> frames = DecodeLtc(samples, TFrameRate::fr25);
  EXPECT_GT(frames.size(), 60u);
  int late = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(FrameNumber(frames[i].Time, TFrameRate::fr25),
                FrameNumber(frames[i - 1].Time, TFrameRate::fr25) + 1);
    }
    const std::optional<double> edge = RisingEdgeNear(samples, frames[i].StartSample);
    EXPECT_TRUE(edge.has_value());
    const double heardUs = played.HeardUs(edge.value_or(0));
    // The show reaches the frame's start then, and the offset puts it later.
    const double showEdgeUs =
        static_cast<double>(anchorUs) +
        (static_cast<double>(FrameNumber(frames[i].Time, TFrameRate::fr25)) * 40'000 -
         static_cast<double>(anchorTimeCodeUs)) +
        offsetMs * 1000.0;
    if (heardUs > settleUs) {
      late += std::abs(heardUs - showEdgeUs) > kEdgeToleranceUs ? 1 : 0;
      EXPECT_NEAR(heardUs, showEdgeUs, kEdgeToleranceUs) << testing::PrintToString(frames[i].Time);
    }
  }
  return late;
}

TEST_F(LtcOutputTest, FrameEdgesStayOnTheShowsClockAgainstTheCardsClock) {
  FakeShowClock show;
  const std::int64_t anchorUs = PerformanceMicroseconds();
  const std::int64_t anchorTimeCodeUs = 3'600'000'000;
  show.Run(anchorTimeCodeUs, anchorUs);
  const std::int32_t offsetMs = 25;
  {
    TLtcOutput output(show, {WAVE_MAPPER, 1, -18.0, offsetMs});
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_EQ(output.Problem(), "");
  }
  const standin::WavePlayback played = standin::WaveOutPlayed();
  ASSERT_EQ(played.Channels, 2);
  const std::vector<std::int16_t> left = Channel(played, 0);
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](std::int16_t s) { return s == 0; }));
  // After a second to settle, on the show's clock with its offset. This
  // runs on real threads on a shared machine (and slowed down under the
  // sanitizers), so it asks for what shows the output keeps to the show's
  // frames, a few milliseconds; the millisecond goal and the drift are
  // bench/outputs_standin's figures, measured where the machine is quiet.
  EXPECT_EQ(FramesOffTheShow(Channel(played, 1), played, anchorUs, anchorTimeCodeUs, offsetMs,
                             static_cast<double>(anchorUs) + 1e6),
            0);
  EXPECT_EQ(standin::OpenWaveOutCount(), 0);
}

// A card that stands at 0 for 1.5 s after the first write (as Wine's output
// over PulseAudio does) and then plays: its frames are on the show's clock
// from its first half second, its standing start not taken for its speed.
TEST_F(LtcOutputTest, ACardThatStartsLateIsOnTheShowsClockWhenItPlays) {
  standin::SetWaveOutDevices({{"Lautsprecher", 2, 48000, kRatio, 1'500'000}});
  FakeShowClock show;
  const std::int64_t anchorUs = PerformanceMicroseconds();
  show.Run(0, anchorUs);
  {
    TLtcOutput output(show, {WAVE_MAPPER, 0, -18.0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
  }
  const standin::WavePlayback played = standin::WaveOutPlayed();
  EXPECT_GE(played.FirstSampleUs, anchorUs + 1'500'000);
  EXPECT_EQ(FramesOffTheShow(Channel(played, 0), played, anchorUs, 0, 0,
                             static_cast<double>(played.FirstSampleUs) + 500'000),
            0);
}

// The card plays 0.3 s, then its reported position stands still for 1.7 s
// while it takes samples on, each heard 1.7 s later from then on (Wine's
// output over PulseAudio filling its buffer). Time code written meanwhile
// would be heard 1.7 s late: the output writes silence from the moment it
// sees the card stand (a report can be late by a step or a wake, so a
// tenth of a second and the buffers queued then) and starts afresh when it
// plays on, on the show's clock.
TEST_F(LtcOutputTest, ACardThatStandsStillWhileItTakesSamplesGetsSilenceMeanwhile) {
  standin::WaveOutDevice card{"Lautsprecher", 2, 48000, kRatio};
  card.StandAfterUs = 300'000;
  card.StandForUs = 1'700'000;
  standin::SetWaveOutDevices({card});
  FakeShowClock show;
  const std::int64_t anchorUs = PerformanceMicroseconds();
  show.Run(0, anchorUs);
  {
    TLtcOutput output(show, {WAVE_MAPPER, 0, -18.0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
  }
  const standin::WavePlayback played = standin::WaveOutPlayed();
  ASSERT_EQ(played.Restarts.size(), 1u);
  const std::vector<std::int16_t> left = Channel(played, 0);
  const std::vector<TDecodedLtc> frames = DecodeLtc(left, TFrameRate::fr25);
  ASSERT_GT(frames.size(), 30u);
  const double playsOnUs = static_cast<double>(played.Restarts.front().second);
  int offTheShow = 0;
  int afterwards = 0;
  for (const TDecodedLtc& frame : frames) {
    const std::optional<double> edge = RisingEdgeNear(left, frame.StartSample);
    ASSERT_TRUE(edge.has_value());
    const double heardUs = played.HeardUs(*edge);
    const double showEdgeUs =
        static_cast<double>(anchorUs) +
        static_cast<double>(FrameNumber(frame.Time, TFrameRate::fr25)) * 40'000;
    const bool off = std::abs(heardUs - showEdgeUs) > kEdgeToleranceUs;
    offTheShow += off ? 1 : 0;
    if (heardUs > playsOnUs + 300'000) {
      ++afterwards;
      EXPECT_FALSE(off) << testing::PrintToString(frame.Time);
    }
  }
  // A tenth of a second and the buffers queued (60 ms): some four frames
  // heard late; without the silence, all 42 of the 1.7 s.
  EXPECT_LE(offTheShow, 8);
  EXPECT_GT(afterwards, 25);
}

// The card reports 30 ms more played than it has, at once, while the show
// runs on: the output pulls its frames over, none cut short, skipped or
// played twice (each at most the most pull longer than its 1920 samples, and
// libltc places its start within a few samples).
TEST_F(LtcOutputTest, AReportedPositionThatJumpsSkipsNoFrame) {
  FakeShowClock show;
  show.Run(0, PerformanceMicroseconds());
  {
    TLtcOutput output(show, {WAVE_MAPPER, 0, -18.0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    standin::ShiftWaveOutPosition(1440);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }
  const std::vector<TDecodedLtc> frames =
      DecodeLtc(Channel(standin::WaveOutPlayed(), 0), TFrameRate::fr25);
  ASSERT_GT(frames.size(), 60u);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    ASSERT_EQ(FrameNumber(frames[i].Time, TFrameRate::fr25),
              FrameNumber(frames[i - 1].Time, TFrameRate::fr25) + 1)
        << testing::PrintToString(frames[i - 1].Time);
    ASSERT_LE(frames[i].StartSample - frames[i - 1].StartSample,
              1920 / (1 - TLtcWriter::kMostPull) + 40)
        << testing::PrintToString(frames[i - 1].Time);
  }
}

TEST_F(LtcOutputTest, AGoneDeviceIsShownAndOpenedAgain) {
  FakeShowClock show;
  show.Run(0, PerformanceMicroseconds());
  TLtcOutput output(show, {0, 0, -18.0, 0});
  ASSERT_TRUE(WaitFor([] { return !standin::WaveOutPlayed().Samples.empty(); }, 2000));
  standin::UnplugWaveOut(0);
  ASSERT_TRUE(WaitFor([&] { return output.Problem() != ""; }, 2000));
  EXPECT_EQ(output.Problem(), "LTC: kein Treiber (6)");
  // Plugged in again: the next attempt, about a second on, plays.
  standin::SetWaveOutDevices({{"Lautsprecher", 2, 48000, 1.0}});
  ASSERT_TRUE(WaitFor([&] { return output.Problem() == ""; }, 3000));
  EXPECT_TRUE(WaitFor([] { return standin::OpenWaveOutCount() == 1; }, 1000));
}

TEST_F(LtcOutputTest, ADeviceOfOneChannelRefusesTheFormat) {
  standin::SetWaveOutDevices({{"Mono", 1, 48000, 1.0}});
  FakeShowClock show;
  TLtcOutput output(show, {0, 0, -18.0, 0});
  ASSERT_TRUE(WaitFor([&] { return output.Problem() != ""; }, 2000));
  EXPECT_EQ(output.Problem(), "LTC: Format nicht unterst\xFCtzt (32)");
}

}  // namespace
