#pragma once
// The samples of linear time code, biphase-mark coded: every bit begins with
// an edge and a one has a second edge in its middle, with edges about 40 us
// from 10 % to 90 % so that the signal passes a line input without ringing.
//
// The samples are played on the sound card's clock, which runs a little
// faster or slower than the show's. So the writer is told, for each buffer,
// where the show will be when its first sample and when the sample after its
// last are heard, and plays its frames at that speed, pulled towards the show
// where it has fallen behind or run ahead: at a speed that would close the
// distance in a quarter second, but at most 5 % faster or slower. The show's
// clock may move after a buffer was written (the follower corrects its
// estimate of the player's as it learns more, and the MIDI time code takes
// that up at once), and the sound card's reported clock moves now and then.
// So its frame edges stay on the show's clock without a jump of the time,
// never skipping or doubling a frame. A real jump of the show (a seek, a
// Reset, a start after a stop) of more than a frame: the writer then
// falls silent and begins a whole frame at the show's next frame edge, so the
// edges after a restart are in the same phase as the show's frames. Where the
// show ran on and only the card's clock seemed to move, up to two frames are
// pulled back too.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/TimeCode.h"
#include "outputs/LtcFrame.h"

// Where the show is, in microseconds of time code since 00:00:00:00 (as the
// generator counts them, FrameNumberAtTicks at 1'000'000), when the buffer's
// first sample is heard and when the sample after its last would be.
struct TLtcSpan {
  bool Running = false;
  std::int64_t StartUs = 0;
  std::int64_t EndUs = 0;
  // The show ran on without a jump since the span before: read again at the
  // moment that span ended, it told the same time. A distance from the
  // writer is then the card's clock that moved (a device whose reported
  // position wanders), pulled back like a correction up to
  // kMostCardShiftFrames rather than begun afresh with a frame skipped or
  // played twice.
  bool ShowRanOn = false;
};

struct TLtcSignal {
  std::int32_t SampleRate = 48000;
  // The height of the square wave against full scale.
  double LevelDbfs = -18.0;
};

class TLtcWriter {
 public:
  explicit TLtcWriter(TFrameRate rate, TLtcSignal signal = {});

  // A span that is not running, or where the show does not move on, gives
  // silence; the next running one begins afresh at a frame edge.
  void Write(std::span<std::int16_t> samples, const TLtcSpan& span);

  // Frames since 00:00:00:00 (with their fraction) at the next sample; none
  // while silent.
  std::optional<double> Position() const { return FPosition; }
  TFrameRate Rate() const { return FRate; }
  double Amplitude() const { return FAmplitude; }

  // How far the writer may run from the show before it starts afresh: a
  // frame, as the MIDI time code takes a move of up to a frame without a
  // full frame (a correction of the follower's is no jump).
  static constexpr double kRelocateFrames = 1.0;
  // How far the card's clock may seem to move while the show runs on before
  // the writer starts afresh all the same (a device that ran dry for longer).
  static constexpr double kMostCardShiftFrames = 2.0;
  // How much faster or slower than the show it may play to catch up: well
  // inside what LTC readers follow (they read tape run at varispeed). At 1 %
  // the follower's first corrections after a seek (some 15 ms) left the LTC
  // behind the MIDI time code for one and a half seconds.
  static constexpr double kMostPull = 0.05;

 private:
  double FramesAt(std::int64_t us) const;
  // -1, 0 (silence) or +1: the ideal signal at a frame position.
  double IdealLevel(double position);
  // The ideal signal averaged over the rise time around a position.
  double Sample(double position);

  TFrameRate FRate;
  TLtcSignal FSignal;
  double FAmplitude;
  double FRiseFrames;
  std::optional<double> FPosition;
  // Positions before this one are silent: a frame edge after a relocation.
  double FSoundFrom = 0;
  std::int64_t FCachedFrame = -1;
  TLtcFrame FBits{};
  // Ones among the bits before each bit of the cached frame.
  std::array<std::uint8_t, kLtcBitsPerFrame + 1> FOnesBefore{};
};
