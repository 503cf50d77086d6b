// The request for the finest timer period against the real call: granted
// (every Windows and Wine grants 1 ms), and its end leaves no request behind.
#include "platform/TimerResolution.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TimerResolutionWin32, TheSystemGrantsOneMillisecond) {
  std::optional<TTimerResolution> resolution;
  resolution.emplace();
  EXPECT_TRUE(resolution->Granted());
  resolution.reset();
  // A second request after the first ended is granted as well.
  TTimerResolution again;
  EXPECT_TRUE(again.Granted());
}

}  // namespace
