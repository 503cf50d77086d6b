#if !defined(_WIN32)

#include "ui/MonitorPlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/standin/MonitorControl.h"

namespace {

// The main window's outer size on the stand-in: client 490 x 70, dialog
// frames of 3, a caption of 22.
constexpr int kWidth = 496;
constexpr int kHeight = 98;

// The first rectangle is the whole monitor, the second its work area. They differ by 40 pixels at
// the bottom, so a window from below must land at 1040 - 98 = 942, not at 1080 - 98 = 982.
const standin::Monitor kPrimary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
const standin::Monitor kRightOfIt{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}};

struct PlacementCase {
  const char* name;
  std::vector<standin::Monitor> monitors;
  int left, top;
  int expectedLeft, expectedTop;
};

class MonitorPlacement : public ::testing::TestWithParam<PlacementCase> {
 protected:
  void TearDown() override { standin::ResetMonitors(); }
};

TEST_P(MonitorPlacement, ACaptionOnAnyMonitorStaysAndOtherwiseMovesOntoTheNearestWorkArea) {
  const PlacementCase& c = GetParam();
  standin::SetMonitors(c.monitors);
  const TWindowOrigin origin = KeepCaptionOnAMonitor(c.left, c.top, kWidth, kHeight);
  EXPECT_EQ(origin.Left, c.expectedLeft);
  EXPECT_EQ(origin.Top, c.expectedTop);
}

// With a strip of 25 pixels, a top of -10 reaches down to 15 and stays, while -80 ends at -55 and
// is moved to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorPlacement,
    ::testing::Values(
        PlacementCase{"OnThePrimary", {kPrimary, kRightOfIt}, 100, 200, 100, 200},
        PlacementCase{"OnTheSecond", {kPrimary, kRightOfIt}, 2000, 100, 2000, 100},
        PlacementCase{"AcrossBoth", {kPrimary, kRightOfIt}, 1700, 100, 1700, 100},
        // The caption strip (25 pixels) still reaches onto the screen.
        PlacementCase{"CaptionPartlyAbove", {kPrimary}, 100, -10, 100, -10},
        PlacementCase{"CaptionWhollyAbove", {kPrimary}, 100, -80, 100, 0},
        PlacementCase{"MinimisedPosition", {kPrimary, kRightOfIt}, -32768, -32768, 0, 0},
        PlacementCase{"RightOfEverything", {kPrimary, kRightOfIt}, 5000, 300, 3200 - kWidth, 300},
        PlacementCase{"BelowThePrimary", {kPrimary, kRightOfIt}, 100, 1500, 100, 1040 - kHeight},
        PlacementCase{"OnAMonitorThatHasGone", {kPrimary}, 2000, 100, 1920 - kWidth, 100},
        // A work area smaller than the window: its top left corner shows.
        PlacementCase{
            "LargerThanTheWorkArea", {{{0, 0, 400, 300}, {0, 0, 400, 60}}}, 900, 900, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#endif
