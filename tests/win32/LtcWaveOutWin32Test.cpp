// The LTC output through the real wave output. Wine plays it through ALSA;
// tests/e2e/ltc-alsa.sh gives this test an ALSA card of its own that records
// what it plays to a file (MTC_LTC_ALSA_FILE names it) and decodes that file
// afterwards. Without such a device the machine may have no sound at all,
// so the test then says so and does nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "outputs/FakeShowClock.h"
#include "outputs/LtcOutput.h"
#include "platform/PerformanceClock.h"

namespace {

TEST(LtcWaveOutWin32, PlaysTwoSecondsThroughTheRealWaveOutput) {
  if (std::getenv("MTC_LTC_ALSA_FILE") == nullptr) {
    GTEST_SKIP() << "needs the ALSA card of tests/e2e/ltc-alsa.sh";
  }
  ASSERT_GT(waveOutGetNumDevs(), 0u);
  FakeShowClock show;
  // 10:00:00:00 at 25 frames per second.
  show.Run(36'000'000'000, PerformanceMicroseconds());
  {
    TLtcOutput output(show, {WAVE_MAPPER, 0, -18.0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_EQ(output.Problem(), "");
  }
}

}  // namespace
