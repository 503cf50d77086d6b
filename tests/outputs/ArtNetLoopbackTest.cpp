// Art-Net to a listener on 127.0.0.1 through the real sockets: the stand-in's
// delivery on Linux, Windows Sockets under Wine.
#include <gtest/gtest.h>

#include "outputs/ArtNetOutput.h"
#include "outputs/FakeShowClock.h"
#include "outputs/UdpListener.h"
#include "platform/PerformanceClock.h"

namespace {

TEST(ArtNetLoopback, ADeskOnThisMachineReceivesEveryFrame) {
  UdpListener desk;
  FakeShowClock clock;
  // The show starts at one hour, 3600 s in microseconds, so the first code must carry hour 1 and
  // an untouched zero would be noticed.
  clock.Run(3'600'000'000, PerformanceMicroseconds());
  TArtNetOutput output(clock, {0x7F000001, desk.Port(), 4, 0});
  std::vector<TArtTimeCode> codes;
  // Each pass adds a code or ends the test through an ASSERT, so ten passes fill the list.
  for (int i = 0; i < 200 && codes.size() < 10; ++i) {
    const auto bytes = desk.Receive(200);
    ASSERT_TRUE(bytes.has_value()) << output.Problem();
    const auto code = ParseArtTimeCode(*bytes);
    ASSERT_TRUE(code.has_value());
    codes.push_back(*code);
  }
  EXPECT_EQ(output.Problem(), "");
  ASSERT_EQ(codes.size(), 10u);
  EXPECT_EQ(codes[0].Time.Hours, 1);
  EXPECT_EQ(codes[0].StreamId, 4);
  // Compared as frame numbers, so that frame 24 followed by frame 0 of the next second still
  // counts as one step.
  for (std::size_t i = 1; i < codes.size(); ++i) {
    EXPECT_EQ(FrameNumber(codes[i].Time, TFrameRate::fr25),
              FrameNumber(codes[i - 1].Time, TFrameRate::fr25) + 1);
  }
}

}  // namespace
