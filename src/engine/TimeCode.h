#pragma once
// Time code values and their arithmetic at the four frame rates of MIDI Time
// Code: stepping a frame on, counting frames since 00:00:00:00, turning real
// time into time code and back, and the exact schedule of the quarter frames.
// Everything here is plain integer arithmetic, so a time code sent for days
// does not drift from the clock it follows.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// A time read in one piece, so that a display never shows half a carry.
struct TMTCTime {
  std::uint8_t Hours = 0;
  std::uint8_t Minutes = 0;
  std::uint8_t Seconds = 0;
  std::uint8_t Frames = 0;

  friend constexpr bool operator==(const TMTCTime&, const TMTCTime&) = default;
};

// The value is the rate code that MIDI Time Code carries: bits 1-2 of
// quarter-frame piece 7 and bits 5-6 of a full frame's hours byte.
enum class TFrameRate : std::uint8_t { fr24 = 0, fr25 = 1, fr2997Drop = 2, fr30 = 3 };

inline constexpr std::array<TFrameRate, 4> kFrameRates{TFrameRate::fr24, TFrameRate::fr25,
                                                       TFrameRate::fr2997Drop, TFrameRate::fr30};

// An exact ratio; 29.97 frames per second is really 30000/1001, and the
// schedule must not round it.
struct TRational {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;

  friend constexpr bool operator==(const TRational&, const TRational&) = default;
};

constexpr std::uint8_t RateCode(TFrameRate rate) {
  return static_cast<std::uint8_t>(rate);
}
// Only the two bits of a rate code are looked at, so every value names a rate.
constexpr TFrameRate FrameRateOfCode(std::uint8_t code) {
  return static_cast<TFrameRate>(code & 3);
}

// Frame numbers per second on the display: 24, 25, 30, 30.
std::uint8_t NominalFramesPerSecond(TFrameRate rate);
// Frame numbers 0 and 1 are skipped at the start of every minute except
// minutes 0, 10, 20, 30, 40 and 50.
bool IsDropFrame(TFrameRate rate);
// Frames per real second: 24/1, 25/1, 30000/1001, 30/1.
TRational FramesPerSecond(TFrameRate rate);
// Seconds from one quarter frame to the next, a quarter of a frame:
// 1/96, 1/100, 1001/120000, 1/120.
TRational QuarterFramePeriod(TFrameRate rate);
// Frame numbers from 00:00:00:00 up to, not including, the next day's.
std::int64_t FramesPerDay(TFrameRate rate);

// "24", "25", "29.97 DF", "30".
const char* FrameRateName(TFrameRate rate);
// "24", "25", "29.97" or "30", as command lines give a rate; nothing else.
std::optional<TFrameRate> ParseFrameRate(std::string_view text);

// Hours below 24, minutes and seconds below 60, frames below the nominal rate,
// and at 29.97 drop-frame no frame number that is skipped.
bool IsValidTime(const TMTCTime& time, TFrameRate rate);

// One frame on. Seconds, minutes and hours carry; after 23:59:59 and the
// last frame the day starts again at 00:00:00:00. A time out of range steps
// by the same modulo arithmetic, never further out: at 25 frames per second
// this is exactly how the generator has always stepped.
void AdvanceFrame(TMTCTime& time, TFrameRate rate);

// Frames since 00:00:00:00 of a valid time, 0 up to FramesPerDay - 1.
std::int64_t FrameNumber(const TMTCTime& time, TFrameRate rate);
// The time of a frame number; any number, also a negative one, wraps around
// the day.
TMTCTime TimeOfFrameNumber(std::int64_t frameNumber, TFrameRate rate);

// Ticks of a counter running at ticksPerSecond from the start of a schedule
// to the moment quarter frame n (0 at the start) is due: n periods, rounded
// down to a whole tick. Each piece's moment comes from n itself, so rounding
// never adds up. Exact for counters up to 10 GHz and schedules of years.
std::int64_t QuarterFrameDueTicks(std::int64_t n, TFrameRate rate, std::int64_t ticksPerSecond);

// Real time, counted in ticks of a clock at ticksPerSecond (1'000'000 for
// microseconds, the performance counter's frequency for its ticks) from the
// moment 00:00:00:00 began. The frame that is current at a moment is the
// last one that began at or before it: the frame count, running at the
// real frame rate, rounded down. Exact for clocks up to 10 GHz.
//
// At 29.97 drop-frame the frame count runs at 30000/1001 per second and the
// skipped frame numbers keep the time code with the clock: one hour of time
// code lasts one hour of real time within 3.6 ms.
std::int64_t FrameNumberAtTicks(std::int64_t ticks, TFrameRate rate, std::int64_t ticksPerSecond);
// The time code current at that moment; wraps at one day of time code.
TMTCTime TimeCodeAtTicks(std::int64_t ticks, TFrameRate rate, std::int64_t ticksPerSecond);
// The first tick at which the frame is current: its beginning rounded up, so
// FrameNumberAtTicks of it gives the frame number back.
std::int64_t FrameStartTicks(std::int64_t frameNumber, TFrameRate rate,
                             std::int64_t ticksPerSecond);
