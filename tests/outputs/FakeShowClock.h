#pragma once
// A show's clock as the transport gives it: the time code runs from an
// anchor on the performance counter, or holds.
#include <mutex>

#include "outputs/ShowClock.h"

class FakeShowClock : public IShowClock {
 public:
  void Run(std::int64_t timeCodeUs, std::int64_t anchorUs, TFrameRate rate = TFrameRate::fr25) {
    std::lock_guard lock(FMutex);
    FRunning = true;
    FTimeCodeUs = timeCodeUs;
    FAnchorUs = anchorUs;
    FRate = rate;
  }
  void Hold(std::int64_t timeCodeUs) {
    std::lock_guard lock(FMutex);
    FRunning = false;
    FTimeCodeUs = timeCodeUs;
  }
  TShowReading At(std::int64_t performanceUs) const override {
    std::lock_guard lock(FMutex);
    FLastAsked = performanceUs;
    return {FRunning, FRunning ? FTimeCodeUs + (performanceUs - FAnchorUs) : FTimeCodeUs, FRate};
  }
  std::int64_t LastAsked() const {
    std::lock_guard lock(FMutex);
    return FLastAsked;
  }

 private:
  mutable std::mutex FMutex;
  bool FRunning = false;
  std::int64_t FTimeCodeUs = 0;
  std::int64_t FAnchorUs = 0;
  TFrameRate FRate = TFrameRate::fr25;
  mutable std::int64_t FLastAsked = 0;
};
