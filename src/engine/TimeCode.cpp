/*
 * Converts between time codes, frame counts and clock ticks in integer arithmetic. What differs by
 * rate comes from one constant table. Ticks turn into a frame number through MulDivFloor, and
 * TimeOfFrameNumber turns that into hours, minutes, seconds and frames, putting skipped drop-frame
 * numbers back; FrameNumber takes them out again on the way back. No state is kept between calls,
 * and AdvanceFrame changes just the time it is handed.
 */
#include "engine/TimeCode.h"

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kMinutesPerHour = 60;
constexpr std::int64_t kHoursPerDay = 24;
constexpr std::int64_t kQuarterFramesPerFrame = 4;
// Drop-frame counting: two frame numbers are skipped in nine minutes of ten.
constexpr std::uint8_t kDroppedPerMinute = 2;
constexpr std::int64_t kMinutesPerDropCycle = 10;
constexpr std::int64_t kDropFrameNominal = 30;
// 1798 frames; the one minute in ten that drops nothing has 1800.
constexpr std::int64_t kFramesPerDroppedMinute =
    kSecondsPerMinute * kDropFrameNominal - kDroppedPerMinute;
// 10 * 60 * 30 - 9 * 2 = 17982 frames in ten minutes.
constexpr std::int64_t kFramesPerDropCycle =
    kMinutesPerDropCycle * kSecondsPerMinute * kDropFrameNominal -
    (kMinutesPerDropCycle - 1) * kDroppedPerMinute;

// The nominal count numbers the frames and the ratio times them. They differ at 29.97 drop-frame:
// 30 numbers a second, but 30000/1001 frames.
struct TRateFacts {
  std::uint8_t nominal;
  bool drop;
  TRational framesPerSecond;
  const char* name;
};

// Indexed by the rate code, so the rows must stay in the order of TFrameRate's values.
constexpr std::array<TRateFacts, 4> kRates{{
    {24, false, {24, 1}, "24"},
    {25, false, {25, 1}, "25"},
    {30, true, {30000, 1001}, "29.97 DF"},
    {30, false, {30, 1}, "30"},
}};

const TRateFacts& Facts(TFrameRate rate) {
  return kRates[RateCode(rate) & 3];
}

// floor(value * multiplier / divisor) for divisor > 0 and multiplier >= 0,
// without the full product: only the remainder of value / divisor is
// multiplied out, so the product stays below divisor * multiplier.
std::int64_t MulDivFloor(std::int64_t value, std::int64_t multiplier, std::int64_t divisor) {
  std::int64_t whole = value / divisor;
  std::int64_t rest = value % divisor;
  // Division truncates toward zero, so a negative remainder is moved up into range to get a floor:
  // -1 * 10 / 4 gives whole -1 and rest 3, then -10 + 7 = -3.
  if (rest < 0) {
    rest += divisor;
    --whole;
  }
  return whole * multiplier + rest * multiplier / divisor;
}

std::int64_t FloorMod(std::int64_t value, std::int64_t divisor) {
  const std::int64_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

}  // namespace

std::uint8_t NominalFramesPerSecond(TFrameRate rate) {
  return Facts(rate).nominal;
}

bool IsDropFrame(TFrameRate rate) {
  return Facts(rate).drop;
}

TRational FramesPerSecond(TFrameRate rate) {
  return Facts(rate).framesPerSecond;
}

TRational QuarterFramePeriod(TFrameRate rate) {
  const TRational perSecond = FramesPerSecond(rate);
  return {perSecond.Denominator, perSecond.Numerator * kQuarterFramesPerFrame};
}

std::int64_t FramesPerDay(TFrameRate rate) {
  if (IsDropFrame(rate)) {
    // 24 * 6 * 17982 = 2589408, against 2592000 at a full 30 frames per second.
    return kHoursPerDay * (kMinutesPerHour / kMinutesPerDropCycle) * kFramesPerDropCycle;
  }
  return kHoursPerDay * kMinutesPerHour * kSecondsPerMinute * NominalFramesPerSecond(rate);
}

const char* FrameRateName(TFrameRate rate) {
  return Facts(rate).name;
}

// Drop-frame is matched without the "DF" that FrameRateName adds, so that name does not parse
// back.
std::optional<TFrameRate> ParseFrameRate(std::string_view text) {
  if (text == "24") {
    return TFrameRate::fr24;
  }
  if (text == "25") {
    return TFrameRate::fr25;
  }
  if (text == "29.97") {
    return TFrameRate::fr2997Drop;
  }
  if (text == "30") {
    return TFrameRate::fr30;
  }
  return std::nullopt;
}

bool IsValidTime(const TMTCTime& time, TFrameRate rate) {
  if (time.Hours >= kHoursPerDay || time.Minutes >= kMinutesPerHour ||
      time.Seconds >= kSecondsPerMinute || time.Frames >= NominalFramesPerSecond(rate)) {
    return false;
  }
  // At drop-frame 00:01:00:00 and 00:01:00:01 do not exist, while 00:10:00:00 does.
  const bool skipped = IsDropFrame(rate) && time.Seconds == 0 && time.Frames < kDroppedPerMinute &&
                       time.Minutes % kMinutesPerDropCycle != 0;
  return !skipped;
}

void AdvanceFrame(TMTCTime& time, TFrameRate rate) {
  time.Frames = static_cast<std::uint8_t>((time.Frames + 1) % NominalFramesPerSecond(rate));
  if (time.Frames != 0) {
    return;
  }
  time.Seconds = static_cast<std::uint8_t>((time.Seconds + 1) % kSecondsPerMinute);
  if (time.Seconds != 0) {
    return;
  }
  time.Minutes = static_cast<std::uint8_t>((time.Minutes + 1) % kMinutesPerHour);
  if (time.Minutes == 0) {
    // A day of time code ends where a clock's does; piece 7 could not carry
    // hours from 32 on anyway.
    time.Hours = time.Hours + 1 >= kHoursPerDay ? 0 : static_cast<std::uint8_t>(time.Hours + 1);
  }
  // Reached only when the minute has just changed, with seconds and frames at 0: 00:00:59:29 steps
  // to 00:01:00:02, but 00:09:59:29 to 00:10:00:00.
  if (IsDropFrame(rate) && time.Minutes % kMinutesPerDropCycle != 0) {
    time.Frames = kDroppedPerMinute;
  }
}

std::int64_t FrameNumber(const TMTCTime& time, TFrameRate rate) {
  const std::int64_t minutes = time.Hours * kMinutesPerHour + time.Minutes;
  const std::int64_t nominal =
      (minutes * kSecondsPerMinute + time.Seconds) * NominalFramesPerSecond(rate) + time.Frames;
  if (!IsDropFrame(rate)) {
    return nominal;
  }
  // Minutes begun so far, less every tenth one. 00:01:00:02 is nominal 1802 with one dropping
  // minute, so frame 1800.
  const std::int64_t minutesThatDrop = minutes - minutes / kMinutesPerDropCycle;
  return nominal - kDroppedPerMinute * minutesThatDrop;
}

TMTCTime TimeOfFrameNumber(std::int64_t frameNumber, TFrameRate rate) {
  std::int64_t nominal = FloorMod(frameNumber, FramesPerDay(rate));
  if (IsDropFrame(rate)) {
    // Put the skipped numbers back: all those of the whole ten-minute cycles
    // before, and two for each minute begun within this cycle after its first.
    const std::int64_t cycles = nominal / kFramesPerDropCycle;
    const std::int64_t withinCycle = nominal % kFramesPerDropCycle;
    nominal += cycles * (kMinutesPerDropCycle - 1) * kDroppedPerMinute;
    if (withinCycle >= kDroppedPerMinute) {
      // The cycle's first minute is two frames longer than the others, hence the subtraction
      // before dividing. Frame 1799 adds nothing and reads 00:00:59:29; frame 1800 gives 1798 /
      // 1798 = 1, so nominal 1802, which reads 00:01:00:02.
      nominal += kDroppedPerMinute * ((withinCycle - kDroppedPerMinute) / kFramesPerDroppedMinute);
    }
  }
  const std::int64_t perSecond = NominalFramesPerSecond(rate);
  const std::int64_t seconds = nominal / perSecond;
  TMTCTime time;
  time.Frames = static_cast<std::uint8_t>(nominal % perSecond);
  time.Seconds = static_cast<std::uint8_t>(seconds % kSecondsPerMinute);
  time.Minutes = static_cast<std::uint8_t>(seconds / kSecondsPerMinute % kMinutesPerHour);
  time.Hours = static_cast<std::uint8_t>(seconds / (kSecondsPerMinute * kMinutesPerHour));
  return time;
}

// At 10 MHz and 29.97, piece 1 is due at tick 83416 (83416.67 rounded down) and piece 3 at 250250,
// where adding up three rounded periods would give 250248.
std::int64_t QuarterFrameDueTicks(std::int64_t n, TFrameRate rate, std::int64_t ticksPerSecond) {
  const TRational period = QuarterFramePeriod(rate);
  return MulDivFloor(n, period.Numerator * ticksPerSecond, period.Denominator);
}

std::int64_t FrameNumberAtTicks(std::int64_t ticks, TFrameRate rate, std::int64_t ticksPerSecond) {
  const TRational perSecond = FramesPerSecond(rate);
  return MulDivFloor(ticks, perSecond.Numerator, perSecond.Denominator * ticksPerSecond);
}

// Ticks before the start count back into the previous day: tick -1 is frame -1, which at 25 frames
// per second reads 23:59:59:24.
TMTCTime TimeCodeAtTicks(std::int64_t ticks, TFrameRate rate, std::int64_t ticksPerSecond) {
  return TimeOfFrameNumber(FrameNumberAtTicks(ticks, rate, ticksPerSecond), rate);
}

// In microseconds at 30 frames per second, frame 1 begins at 33333.3, so the result is 33334; tick
// 33333 still belongs to frame 0.
std::int64_t FrameStartTicks(std::int64_t frameNumber, TFrameRate rate,
                             std::int64_t ticksPerSecond) {
  const TRational perSecond = FramesPerSecond(rate);
  // Rounded up as the floor of the negated value, negated back.
  return -MulDivFloor(-frameNumber, perSecond.Denominator * ticksPerSecond, perSecond.Numerator);
}
