#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/TimeCodePrinter.h"
#include "ltcdecode/LibltcDecoder.h"
#include "outputs/LtcWriter.h"

namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kBuffer = 480;

// A piece of the show as the sound card hears it: from a sample on, the show
// runs (or stands) from a time at a speed against the card's clock.
struct ShowPiece {
  std::int64_t FromSample = 0;
  bool Running = true;
  double ShowUs = 0;
  double Speed = 1.0;
  // The show ran on into this piece and only the card's clock moved: the
  // writer is told so (TLtcSpan::ShowRanOn), as within a piece.
  bool CardMoved = false;
};

class SimulatedShow {
 public:
  SimulatedShow(TFrameRate rate, std::vector<ShowPiece> pieces)
      : FRate(rate), FPieces(std::move(pieces)) {}

  const ShowPiece& PieceAt(std::int64_t sample) const {
    const ShowPiece* found = &FPieces.front();
    for (const ShowPiece& piece : FPieces) {
      if (piece.FromSample <= sample) {
        found = &piece;
      }
    }
    return *found;
  }

  double ShowUsAt(std::int64_t sample, const ShowPiece& piece) const {
    return piece.ShowUs +
           static_cast<double>(sample - piece.FromSample) * 1e6 / kRate * piece.Speed;
  }

  std::vector<std::int16_t> Play(std::int64_t sampleCount, TLtcWriter& writer) const {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(sampleCount));
    for (std::int64_t at = 0; at < sampleCount; at += kBuffer) {
      const ShowPiece& piece = PieceAt(at);
      TLtcSpan span;
      span.Running = piece.Running;
      span.StartUs = std::llround(ShowUsAt(at, piece));
      span.EndUs = std::llround(ShowUsAt(at + kBuffer, piece));
      span.ShowRanOn = piece.CardMoved || (at > 0 && &PieceAt(at - kBuffer) == &piece);
      writer.Write(std::span(samples).subspan(static_cast<std::size_t>(at), kBuffer), span);
    }
    return samples;
  }

  // The sample at which the show reaches the beginning of a frame, within
  // the piece that holds a sample near it.
  double EdgeSample(const TDecodedLtc& decoded) const {
    const TRational perSecond = FramesPerSecond(FRate);
    const double edgeUs = static_cast<double>(FrameNumber(decoded.Time, FRate)) * 1e6 *
                          static_cast<double>(perSecond.Denominator) /
                          static_cast<double>(perSecond.Numerator);
    const ShowPiece& piece = PieceAt(decoded.StartSample + 2);
    return static_cast<double>(piece.FromSample) +
           (edgeUs - piece.ShowUs) / piece.Speed * kRate / 1e6;
  }

 private:
  TFrameRate FRate;
  std::vector<ShowPiece> FPieces;
};

double UsOf(const TMTCTime& time, TFrameRate rate) {
  const TRational perSecond = FramesPerSecond(rate);
  return static_cast<double>(FrameNumber(time, rate)) * 1e6 *
         static_cast<double>(perSecond.Denominator) / static_cast<double>(perSecond.Numerator);
}

double SamplesPerFrame(TFrameRate rate) {
  const TRational perSecond = FramesPerSecond(rate);
  return kRate * static_cast<double>(perSecond.Denominator) /
         static_cast<double>(perSecond.Numerator);
}

// How many samples longer or shorter than the show's a frame may be: a frame
// played at the most pull slower lasts 1 / (1 - pull) of the show's.
double MostPullPerFrame(TFrameRate rate) {
  return SamplesPerFrame(rate) * TLtcWriter::kMostPull / (1 - TLtcWriter::kMostPull);
}

// How many samples a frame's first edge is after the show's frame edge.
double EdgeError(const std::vector<std::int16_t>& samples, const TDecodedLtc& frame,
                 const SimulatedShow& show) {
  const std::optional<double> edge = RisingEdgeNear(samples, frame.StartSample);
  if (!edge) {
    ADD_FAILURE() << "no rising edge at the start of " << testing::PrintToString(frame.Time);
    return 1e9;
  }
  return *edge - show.EdgeSample(frame);
}

// Each decoded frame follows the one before by one frame number.
void ExpectConsecutive(const std::vector<TDecodedLtc>& frames, TFrameRate rate, std::size_t from,
                       std::size_t to) {
  for (std::size_t i = from + 1; i < to; ++i) {
    ASSERT_EQ(FrameNumber(frames[i].Time, rate), FrameNumber(frames[i - 1].Time, rate) + 1)
        << "after " << testing::PrintToString(frames[i - 1].Time);
  }
}

class LtcWriterMinute : public testing::TestWithParam<TFrameRate> {};

// A minute across a minute that drops frame numbers at 29.97: libltc reads
// every frame, one after the other, each beginning where the show's does.
TEST_P(LtcWriterMinute, LibltcDecodesEveryFrameOnTheShowsEdges) {
  const TFrameRate rate = GetParam();
  TLtcWriter writer(rate);
  // Half a frame in, so the first whole frame begins at the next edge.
  const double startUs = UsOf({1, 0, 30, 0}, rate) + 0.5 * 1e6 / NominalFramesPerSecond(rate);
  const SimulatedShow show(rate, {{0, true, startUs, 1.0}});
  const std::int64_t sampleCount = 60 * kRate + kBuffer;
  const std::vector<std::int16_t> samples = show.Play(sampleCount, writer);
  const std::vector<TDecodedLtc> frames = DecodeLtc(samples, rate);

  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().Time, TimeOfFrameNumber(FrameNumber({1, 0, 30, 0}, rate) + 1, rate));
  ExpectConsecutive(frames, rate, 0, frames.size());
  // Every whole frame of the minute: the last is still in the decoder when the samples end.
  const double wholeFrames =
      (static_cast<double>(sampleCount) - SamplesPerFrame(rate) / 2) / SamplesPerFrame(rate);
  EXPECT_EQ(static_cast<double>(frames.size()), std::floor(wholeFrames));
  for (const TDecodedLtc& frame : frames) {
    ASSERT_EQ(frame.DropFrame, IsDropFrame(rate));
    ASSERT_NEAR(EdgeError(samples, frame, show), 0.0, 0.5) << testing::PrintToString(frame.Time);
  }
}

// The card's clock is 300 ppm slow against the show's: the writer plays its
// frames that much faster, and no edge wanders off.
TEST_P(LtcWriterMinute, FollowsAShowThatRunsAgainstTheCardsClock) {
  const TFrameRate rate = GetParam();
  TLtcWriter writer(rate);
  const SimulatedShow show(rate, {{0, true, UsOf({0, 10, 0, 0}, rate) + 1000, 1.0003}});
  const std::vector<std::int16_t> samples = show.Play(60 * kRate, writer);
  const std::vector<TDecodedLtc> frames = DecodeLtc(samples, rate);
  ASSERT_GT(frames.size(), 1400u);
  ExpectConsecutive(frames, rate, 0, frames.size());
  for (const TDecodedLtc& frame : frames) {
    ASSERT_NEAR(EdgeError(samples, frame, show), 0.0, 0.5) << testing::PrintToString(frame.Time);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, LtcWriterMinute, testing::ValuesIn(kFrameRates));

// The show's clock is corrected by up to a frame (a better estimate of the
// player, as the follower gives after a seek), which the MIDI time code
// takes up without a full frame: the writer pulls its frames over without
// skipping or doubling one, within a millisecond of the show's edges again
// in about a second; at a pull of 1 % the 15 ms took one and a half, and
// from half a frame on it began afresh, a frame left out.
TEST(LtcWriter, PullsTowardsACorrectionWithoutAJump) {
  const TFrameRate rate = TFrameRate::fr25;
  const std::int64_t correctionAt = 5 * kRate;
  const double startUs = UsOf({0, 0, 10, 0}, rate);
  for (const double correctionUs : {6'000.0, 15'000.0, -15'000.0, 30'000.0, -30'000.0}) {
    TLtcWriter writer(rate);
    const SimulatedShow show(
        rate, {{0, true, startUs, 1.0}, {correctionAt, true, startUs + 5e6 + correctionUs, 1.0}});
    const std::vector<std::int16_t> samples = show.Play(12 * kRate, writer);
    const std::vector<TDecodedLtc> frames = DecodeLtc(samples, rate);
    ExpectConsecutive(frames, rate, 0, frames.size());
    ASSERT_GT(frames.size(), 290u);
    std::vector<double> errors;
    for (const TDecodedLtc& frame : frames) {
      if (frame.StartSample > correctionAt) {
        errors.push_back(EdgeError(samples, frame, show));
      }
    }
    ASSERT_GT(errors.size(), 150u);
    // From as late as the show moved on (288 samples for 6 ms) towards the
    // show's edges, never in a step larger than the most pull allows in a
    // frame.
    EXPECT_NEAR(errors.front(), correctionUs * kRate / 1e6, 20.0) << correctionUs;
    for (std::size_t i = 1; i < errors.size(); ++i) {
      ASSERT_LE(std::abs(errors[i] - errors[i - 1]), MostPullPerFrame(rate) + 0.5) << correctionUs;
    }
    // Within a millisecond after 1.2 s (30 frames), and then on the show's
    // edges.
    EXPECT_LT(std::abs(errors[30]), 48.0) << correctionUs;
    EXPECT_LT(std::abs(errors.back()), 1.0) << correctionUs;
  }
}

// The card's reported position moves while the show runs on (Wine's waveOut
// over PulseAudio wanders so by some 10 ms): up to two frames the writer
// pulls its frames over as for a correction, no frame skipped or played
// twice; beyond that it begins afresh on the show's frame edges.
TEST(LtcWriter, PullsBackWhereOnlyTheCardsClockMoved) {
  const TFrameRate rate = TFrameRate::fr25;
  const std::int64_t movedAt = 5 * kRate;
  const double startUs = UsOf({0, 0, 10, 0}, rate);
  struct Case {
    double movedUs;
    bool pulled;
  };
  for (const Case c :
       {Case{30'000, true}, Case{-30'000, true}, Case{-70'000, true}, Case{120'000, false}}) {
    TLtcWriter writer(rate);
    const SimulatedShow show(
        rate, {{0, true, startUs, 1.0}, {movedAt, true, startUs + 5e6 + c.movedUs, 1.0, true}});
    // 70 ms at the most pull of 5 % take 1.4 s, and the quarter-second pull
    // after it a second more.
    const std::vector<std::int16_t> samples = show.Play(16 * kRate, writer);
    const std::vector<TDecodedLtc> frames = DecodeLtc(samples, rate);
    ASSERT_GT(frames.size(), 380u) << c.movedUs;
    std::size_t breaks = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
      breaks += FrameNumber(frames[i].Time, rate) != FrameNumber(frames[i - 1].Time, rate) + 1;
    }
    EXPECT_EQ(breaks, c.pulled ? 0u : 1u) << c.movedUs;
    std::vector<double> errors;
    for (const TDecodedLtc& frame : frames) {
      if (frame.StartSample > movedAt) {
        errors.push_back(EdgeError(samples, frame, show));
      }
    }
    ASSERT_GT(errors.size(), 150u);
    if (c.pulled) {
      // From where the card's clock put the show, never in a step larger
      // than the most pull allows in a frame.
      EXPECT_NEAR(errors.front(), c.movedUs * kRate / 1e6, 20.0) << c.movedUs;
      for (std::size_t i = 1; i < errors.size(); ++i) {
        ASSERT_LE(std::abs(errors[i] - errors[i - 1]), MostPullPerFrame(rate) + 0.5) << c.movedUs;
      }
    } else {
      EXPECT_NEAR(errors.front(), 0.0, 0.5);
    }
    EXPECT_LT(std::abs(errors.back()), 1.0) << c.movedUs;
  }
}

// Stop, start again at the same time, then a seek: each time the frames
// begin afresh on the show's frame edges, with the time of the show, and go
// on one by one.
TEST(LtcWriter, RestartAndSeekBeginOnTheShowsFrameEdges) {
  for (const TFrameRate rate : kFrameRates) {
    TLtcWriter writer(rate);
    const double startUs = UsOf({2, 0, 0, 0}, rate) + 1234;
    const std::int64_t stopAt = 3 * kRate;
    const std::int64_t restartAt = stopAt + kRate + 7 * kBuffer;
    const std::int64_t seekAt = restartAt + 3 * kRate;
    const double stoppedUs = startUs + 3e6;
    const double seekUs = UsOf({5, 30, 0, 0}, rate) + 17777;
    const SimulatedShow show(rate, {{0, true, startUs, 1.0},
                                    {stopAt, false, stoppedUs, 0.0},
                                    {restartAt, true, stoppedUs, 1.0},
                                    {seekAt, true, seekUs, 1.0}});
    const std::vector<std::int16_t> samples = show.Play(seekAt + 3 * kRate, writer);
    const std::vector<TDecodedLtc> frames = DecodeLtc(samples, rate);

    std::vector<std::size_t> firsts{0};
    for (std::size_t i = 1; i < frames.size(); ++i) {
      if (FrameNumber(frames[i].Time, rate) != FrameNumber(frames[i - 1].Time, rate) + 1) {
        firsts.push_back(i);
      }
    }
    // The run, the restart and the seek, each in one piece.
    ASSERT_EQ(firsts.size(), 3u) << FrameRateName(rate);
    firsts.push_back(frames.size());
    for (std::size_t piece = 0; piece + 1 < firsts.size(); ++piece) {
      ExpectConsecutive(frames, rate, firsts[piece], firsts[piece + 1]);
    }
    EXPECT_GE(frames[firsts[1]].StartSample, restartAt);
    EXPECT_LT(frames[firsts[1]].StartSample, restartAt + SamplesPerFrame(rate) + 2);
    EXPECT_GE(frames[firsts[2]].StartSample, seekAt);
    EXPECT_LT(frames[firsts[2]].StartSample, seekAt + SamplesPerFrame(rate) + 2);
    for (const TDecodedLtc& frame : frames) {
      ASSERT_NEAR(EdgeError(samples, frame, show), 0.0, 0.5)
          << FrameRateName(rate) << " " << testing::PrintToString(frame.Time);
    }
  }
}

}  // namespace
