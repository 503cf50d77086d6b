#pragma once
// What the time code sends while it follows a clock outside it (the player's
// position minus the start delay): each quarter frame at the moment that
// clock reaches the time the piece stands for, a full frame when the clock
// jumps, nothing while it holds. Receivers take quarter frames only near
// normal speed (Ardour from 93 % to 107 %): outside it the time code is a
// full frame of the clock's time every RelocateGapUs and no quarter frames.
// However often the clock jumps, full frames come at most every
// RelocateGapUs. Plain arithmetic on microseconds of our high-resolution
// clock, so every rule can be tested without a timer.
#include <cstdint>

#include "engine/TimeCode.h"

// The time code to follow, as a line through our clock: at AnchorUs it is at
// AnchorTimeCodeUs (microseconds since 00:00:00:00, negative while the delay
// has not yet run out) and it moves at Rate time code seconds per second
// while Running; otherwise it holds.
struct TFollowTarget {
  bool Running = false;
  std::int64_t AnchorUs = 0;
  std::int64_t AnchorTimeCodeUs = 0;
  double Rate = 1.0;

  std::int64_t TimeCodeUsAt(std::int64_t ourUs) const;
  // The moment of our clock at which a running target reaches the time code.
  std::int64_t MomentOf(std::int64_t timeCodeUs) const;
};

struct TFollowStep {
  // NextPiece: the free stream's next piece, from the time it latched itself
  // (QuarterFrameSchedule.h); the follow schedule never gives it.
  enum class TKind { Nothing, FullFrame, QuarterFrame, NextPiece };
  TKind Kind = TKind::Nothing;
  // The full frame's time, or the time of the cycle the quarter frame belongs to.
  TMTCTime Time;
  std::uint8_t Piece = 0;
  // Ask again at this moment (or sooner, when the target changes).
  std::int64_t WakeUs = 0;
};

class TFollowSchedule {
 public:
  // How often a held time code is compared with where it should be.
  static constexpr std::int64_t HoldPollUs = 10'000;
  // The least time between two full frames: a clock that jumps at every
  // report must not flood the receivers with relocations.
  static constexpr std::int64_t RelocateGapUs = 250'000;
  // The rates at which quarter frames go out.
  static constexpr double SlowestQuarterFrameRate = 0.93;
  static constexpr double FastestQuarterFrameRate = 1.07;

  // The stream goes on from the cycle in progress: its time and the piece it
  // sends next (0 and the frame announced last when none is under way), so
  // that taking over from the free stream cuts no cycle short.
  TFollowSchedule(TFrameRate rate, const TMTCTime& cycle, std::uint8_t nextPiece = 0);

  // What to send at nowUs: at most one message per call. After a full frame
  // the next call, at once, sends piece 0 of the new time.
  TFollowStep Step(const TFollowTarget& target, std::int64_t nowUs);

  // The next step moves to the target with a full frame even when the stream
  // is close to it: "Sync" locks at once.
  void Relocate() { FRelocate = true; }

  // The time of the cycle in progress (or the one about to begin).
  TMTCTime CycleTime() const;
  std::uint8_t NextPiece() const { return FPiece; }

 private:
  std::int64_t NextPieceTimeCodeUs() const;
  std::int64_t FrameUs() const;
  std::int64_t QuarterUs() const;
  TFollowStep JumpTo(std::int64_t timeCodeUs, std::int64_t nowUs);
  // A jump that waits until RelocateGapUs after the last.
  TFollowStep RelocateTo(std::int64_t timeCodeUs, std::int64_t nowUs);
  // Off normal speed: a full frame of the clock's time every RelocateGapUs.
  TFollowStep Locate(std::int64_t timeCodeUs, std::int64_t nowUs);

  TFrameRate FRate;
  std::int64_t FCycleFrame = 0;
  std::uint8_t FPiece = 0;
  bool FRelocate = false;
  // When the last quarter frame left; pieces never come closer than half a
  // period, so a late stream catches up without a burst.
  std::int64_t FLastSentUs = INT64_MIN / 2;
  // When the last full frame left.
  std::int64_t FLastJumpUs = INT64_MIN / 2;
};
