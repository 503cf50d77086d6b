#include "outputs/ArtNetSchedule.h"

std::optional<TArtTimeCode> TArtNetSchedule::Due(const TShowReading& reading,
                                                 std::uint8_t streamId) {
  const std::int64_t frame = FrameNumberAtTicks(reading.TimeCodeUs, reading.Rate, 1'000'000);
  const bool sameMotion =
      FLast && FLast->Reading.Running == reading.Running && FLast->Reading.Rate == reading.Rate;
  // Running, the frame before the one sent last is a correction of the line.
  const bool takenBack = reading.Running && FLast && FLast->Frame - frame == 1;
  if (sameMotion && (FLast->Frame == frame || takenBack)) {
    return std::nullopt;
  }
  FLast = TSent{frame, reading};
  return TArtTimeCode{TimeOfFrameNumber(frame, reading.Rate), reading.Rate, streamId};
}
