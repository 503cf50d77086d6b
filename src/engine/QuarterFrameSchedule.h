#pragma once
// When the generator's tick sends what, whichever way the generator runs:
// one interface, asked Step(now) again and again in each wake of the system
// timer until a step says Nothing or the wake has taken its most steps, and
// every step applied in the same way (a full frame, a quarter frame of a
// cycle the schedule chose, or the free stream's next piece).
#include <cstdint>

#include "engine/FollowSchedule.h"
#include "engine/TimeCode.h"

class IQuarterFrameSchedule {
 public:
  virtual ~IQuarterFrameSchedule() = default;

  // At nowUs, microseconds of our clock (PerformanceMicroseconds).
  virtual TFollowStep Step(std::int64_t nowUs) = 0;
  // The system timer that wakes the tick: its period and resolution.
  virtual std::uint32_t WakePeriodMs() const = 0;
  virtual std::uint32_t WakeResolutionMs() const = 0;
  // A stall of the machine is caught up by this many steps a wake at most,
  // so that a receiver never gets a burst.
  virtual int MostStepsPerWake() const = 0;
};

// Running free at 25 frames per second: the stream's next piece on every
// wake of a 10 ms timer. The time advances by the wakes alone: no reference
// clock, no catching up.
class TEveryWakeSchedule final : public IQuarterFrameSchedule {
 public:
  static constexpr std::uint32_t PeriodMs = 10;

  TFollowStep Step(std::int64_t nowUs) override;
  std::uint32_t WakePeriodMs() const override { return PeriodMs; }
  std::uint32_t WakeResolutionMs() const override { return 5; }
  int MostStepsPerWake() const override { return 1; }
};

// Running free at the other rates, whose pieces 10.417, 8.342 or 8.333 ms
// apart no whole millisecond fits: a 1 ms timer wakes the tick, and piece n
// since the start leaves when the performance counter reaches its due moment,
// computed from n itself in the counter's own ticks, so nothing adds up. A
// piece goes out in the first wake at or after its due moment, never waited
// for inside the tick: it leaves up to one wake period (1 ms) late, never
// early, and the next piece's moment does not move with it.
class TDueSchedule final : public IQuarterFrameSchedule {
 public:
  static constexpr std::uint32_t PeriodMs = 1;

  // Piece 1 is due one quarter frame from now: the first after the start.
  void Start(TFrameRate rate);

  TFollowStep Step(std::int64_t nowUs) override;
  std::uint32_t WakePeriodMs() const override { return PeriodMs; }
  std::uint32_t WakeResolutionMs() const override { return 0; }
  int MostStepsPerWake() const override { return 2; }

 private:
  TFrameRate FRate = TFrameRate::fr25;
  std::int64_t FStartTicks = 0;
  std::int64_t FTicksPerSecond = 1;
  std::int64_t FIndex = 0;
};

// Following a clock outside the generator (see FollowSchedule.h), woken
// every millisecond: a full frame and its piece 0 go out in one wake.
class TFollowingSchedule final : public IQuarterFrameSchedule {
 public:
  TFollowingSchedule(TFrameRate rate, const TMTCTime& cycle, std::uint8_t nextPiece = 0)
      : Schedule(rate, cycle, nextPiece) {}

  TFollowStep Step(std::int64_t nowUs) override { return Schedule.Step(Target, nowUs); }
  std::uint32_t WakePeriodMs() const override { return TDueSchedule::PeriodMs; }
  std::uint32_t WakeResolutionMs() const override { return 0; }
  int MostStepsPerWake() const override { return 3; }

  TFollowSchedule Schedule;
  TFollowTarget Target;
};
