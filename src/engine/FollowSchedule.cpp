/*
 * Turns a line through our clock into single send decisions. Step compares the time code wanted
 * now with that of the next piece, kept as a cycle frame and a piece number. A gap of more than
 * one frame leads to a full frame, a smaller one to a quarter frame once due. Step advances this
 * state as it returns a message, so the caller must send what it gets.
 */
#include "engine/FollowSchedule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t kMicroseconds = 1'000'000;
constexpr std::uint8_t kPieces = 8;
// Eight quarter frames span two frames, so a finished cycle moves on by two.
constexpr std::int64_t kFramesPerCycle = 2;

}  // namespace

std::int64_t TFollowTarget::TimeCodeUsAt(std::int64_t ourUs) const {
  if (!Running) {
    return AnchorTimeCodeUs;
  }
  return AnchorTimeCodeUs + std::llround(static_cast<double>(ourUs - AnchorUs) * Rate);
}

// Divides by Rate, so Step calls it only after ruling out held targets and rates outside the
// quarter-frame range.
std::int64_t TFollowTarget::MomentOf(std::int64_t timeCodeUs) const {
  return AnchorUs + std::llround(static_cast<double>(timeCodeUs - AnchorTimeCodeUs) / Rate);
}

TFollowSchedule::TFollowSchedule(TFrameRate rate, const TMTCTime& cycle, std::uint8_t nextPiece)
    : FRate(rate),
      FCycleFrame(FrameNumber(cycle, rate)),
      FPiece(static_cast<std::uint8_t>(nextPiece % kPieces)) {}

TMTCTime TFollowSchedule::CycleTime() const {
  return TimeOfFrameNumber(FCycleFrame, FRate);
}

std::int64_t TFollowSchedule::FrameUs() const {
  return FrameStartTicks(1, FRate, kMicroseconds);
}

std::int64_t TFollowSchedule::QuarterUs() const {
  return QuarterFrameDueTicks(1, FRate, kMicroseconds);
}

// At 25 frames per second, cycle frame 10 and piece 3 give 400,000 + 30,000 = 430,000
// microseconds.
std::int64_t TFollowSchedule::NextPieceTimeCodeUs() const {
  return FrameStartTicks(FCycleFrame, FRate, kMicroseconds) +
         QuarterFrameDueTicks(FPiece, FRate, kMicroseconds);
}

TFollowStep TFollowSchedule::JumpTo(std::int64_t timeCodeUs, std::int64_t nowUs) {
  FCycleFrame = FrameNumberAtTicks(timeCodeUs, FRate, kMicroseconds);
  FPiece = 0;
  // Forgets the last piece, so piece 0 need not wait out the half-period spacing. Half of
  // INT64_MIN leaves room to add to it without overflow.
  FLastSentUs = INT64_MIN / 2;
  FLastJumpUs = nowUs;
  TFollowStep step;
  step.Kind = TFollowStep::TKind::FullFrame;
  step.Time = CycleTime();
  step.WakeUs = nowUs;
  return step;
}

TFollowStep TFollowSchedule::RelocateTo(std::int64_t timeCodeUs, std::int64_t nowUs) {
  const std::int64_t allowedUs = FLastJumpUs + RelocateGapUs;
  if (nowUs < allowedUs) {
    // Nothing goes out meanwhile: a piece of the old line would only be
    // contradicted by the full frame.
    TFollowStep step;
    step.WakeUs = allowedUs;
    return step;
  }
  // Cleared only when the jump goes out, so a request made during the gap stays pending.
  FRelocate = false;
  return JumpTo(timeCodeUs, nowUs);
}

TFollowStep TFollowSchedule::Locate(std::int64_t timeCodeUs, std::int64_t nowUs) {
  TFollowStep step = RelocateTo(timeCodeUs, nowUs);
  if (step.Kind == TFollowStep::TKind::FullFrame) {
    // No piece follows: the next full frame starts the cycle over anyway.
    step.WakeUs = nowUs + RelocateGapUs;
  }
  return step;
}

TFollowStep TFollowSchedule::Step(const TFollowTarget& target, std::int64_t nowUs) {
  // The time code never goes below 00:00:00:00: while the delay runs it
  // waits there.
  const std::int64_t wanted = std::max<std::int64_t>(target.TimeCodeUsAt(nowUs), 0);
  const bool running = target.Running && target.Rate > 0.0;
  if (running && (target.Rate < SlowestQuarterFrameRate || target.Rate > FastestQuarterFrameRate)) {
    return Locate(wanted, nowUs);
  }
  const std::int64_t next = NextPieceTimeCodeUs();
  if (FRelocate || std::llabs(next - wanted) > FrameUs()) {
    return RelocateTo(wanted, nowUs);
  }
  TFollowStep step;
  step.WakeUs = nowUs + HoldPollUs;
  if (!running) {
    return step;
  }
  const std::int64_t spacing = QuarterUs() / 2;
  // During a delay the next piece stands for 0, so MomentOf gives the delay's end: an anchor time
  // code of -2,000,000 at rate 1 puts it two seconds after AnchorUs.
  const std::int64_t due = std::max(target.MomentOf(next), FLastSentUs + spacing);
  if (nowUs < due) {
    step.WakeUs = due;
    return step;
  }
  step.Kind = TFollowStep::TKind::QuarterFrame;
  step.Time = CycleTime();
  step.Piece = FPiece;
  FLastSentUs = nowUs;
  if (++FPiece == kPieces) {
    FPiece = 0;
    // The cycle after the day's last frames wraps to the start of the day.
    FCycleFrame = (FCycleFrame + kFramesPerCycle) % FramesPerDay(FRate);
  }
  step.WakeUs = std::max(target.MomentOf(NextPieceTimeCodeUs()), nowUs + spacing);
  return step;
}
