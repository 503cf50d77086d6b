/*
 * Checks how TTrackBar keeps its position between its minimum and maximum, and that this works
 * before a native slider exists. The bar holds the values itself, and giving it a parent creates
 * the native control afterwards.
 */
#if !defined(_WIN32)

#include "framework/TrackBar.h"

#include "HeadlessApp.h"

namespace {

using TrackBarTest = HeadlessApp;

struct PositionCase {
  int asked;
  int held;
};

TEST_F(TrackBarTest, APositionOutsideTheRangeGoesToTheNearerEnd) {
  auto& form = app->CreateForm<TForm>();
  auto& bar = form.Create<TTrackBar>();
  bar.SetParent(&form);
  // 32768 is one more than a signed 16-bit number holds, so a position cut to 16 bits would show
  // up here.
  bar.SetMax(32768);
  bar.SetFrequency(2048);
  bar.SetLineSize(0);
  EXPECT_EQ(bar.GetMin(), 0);
  EXPECT_EQ(bar.GetMax(), 32768);
  EXPECT_EQ(bar.GetFrequency(), 2048);
  EXPECT_EQ(bar.GetLineSize(), 0);
  const PositionCase cases[] = {
      {16384, 16384}, {0, 0}, {32768, 32768}, {32769, 32768}, {-1, 0}, {-40000, 0}, {32767, 32767},
  };
  for (const PositionCase& c : cases) {
    bar.SetPosition(c.asked);
    EXPECT_EQ(bar.GetPosition(), c.held) << c.asked;
  }
}

TEST_F(TrackBarTest, ANarrowerRangeTakesThePositionAlongAndTheNativeSliderGetsItLater) {
  auto& form = app->CreateForm<TForm>();
  auto& bar = form.Create<TTrackBar>();
  bar.SetMax(100);
  bar.SetPosition(80);
  bar.SetMax(50);
  EXPECT_EQ(bar.GetPosition(), 50);
  // A minimum above the maximum of 50 pushes the maximum up to 60, and the position follows from
  // 50 to 60.
  bar.SetMin(60);
  EXPECT_EQ(bar.GetMax(), 60);
  EXPECT_EQ(bar.GetPosition(), 60);
  bar.SetMin(0);
  bar.SetMax(100);
  bar.SetPosition(30);
  bar.SetVisible(false);
  bar.SetParent(&form);
  ASSERT_NE(bar.GetImpl(), nullptr);
  EXPECT_EQ(bar.GetPosition(), 30);
  EXPECT_FALSE(bar.GetVisible());
  EXPECT_FALSE(bar.CanFocus());
}

}  // namespace

#endif
