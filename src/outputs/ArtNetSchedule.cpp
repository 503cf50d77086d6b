#include "outputs/ArtNetSchedule.h"

std::optional<TArtTimeCode> TArtNetSchedule::Due(const TShowReading& reading,
                                                 std::uint8_t streamId) {
  const std::int64_t frame = FrameNumberAtTicks(reading.TimeCodeUs, reading.Rate, 1'000'000);
  const bool changed = !FLast || FLast->Frame != frame ||
                       FLast->Reading.Running != reading.Running ||
                       FLast->Reading.Rate != reading.Rate;
  if (!changed || TookBackWithinAFrame(frame, reading)) {
    return std::nullopt;
  }
  FLast = TSent{frame, reading};
  return TArtTimeCode{TimeOfFrameNumber(frame, reading.Rate), reading.Rate, streamId};
}

bool TArtNetSchedule::TookBackWithinAFrame(std::int64_t frame, const TShowReading& reading) const {
  if (!FLast || !FLast->Reading.Running || !reading.Running ||
      FLast->Reading.Rate != reading.Rate) {
    return false;
  }
  return FLast->Frame - frame == 1;
}
