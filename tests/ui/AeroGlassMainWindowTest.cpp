#if !defined(_WIN32)

#include <chrono>
#include <thread>

#include "UiFixture.h"
#include "framework/headless/HeadlessPaint.h"
#include "platform/standin/GlassControl.h"

namespace {

class AeroGlassMainWindowTest : public UiFixture {
 protected:
  void SetUp() override {
    standin::ResetGlass();
    UiFixture::SetUp();
  }
  void TearDown() override {
    // The reset comes last, so that it also clears what the base's teardown still records.
    UiFixture::TearDown();
    standin::ResetGlass();
  }

  // Dispatches until the main window's glass is on (the worker hands over
  // at some moment of real time); gives up after a few seconds.
  void Activate(TAeroGlass& glass) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!glass.GetGlassActive() && std::chrono::steady_clock::now() < deadline) {
      app->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed assertion leaves this helper only; the calling test runs on.
    ASSERT_TRUE(glass.GetGlassActive());
  }
};

TEST_F(AeroGlassMainWindowTest, TheMainWindowIsOneSheetOfGlassThatDragsFromAnywhere) {
  OpenPlayer();
  TTB& window = Start();
  ASSERT_TRUE(window.StartedUp());
  TAeroGlass* glass = window.GetAeroGlass();
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->GetTargetForm(), &window);
  EXPECT_TRUE(glass->GetSheetOfGlass());
  EXPECT_EQ(glass->GetDragGlass(), dgGlass);
  Activate(*glass);

  const HWND handle = window.GetHandle();
  EXPECT_EQ(standin::FrameExtensions(handle),
            (std::vector<standin::FrameMargins>{{-1, -1, -1, -1}}));
  ASSERT_TRUE(standin::LayeredAttributes(handle).has_value());
  EXPECT_EQ(standin::LayeredAttributes(handle)->key, 0x00DCDBDAu);
  const auto painted = headless::Paint(window);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].Right, window.GetClientWidth());
  EXPECT_EQ(painted[0].Bottom, window.GetClientHeight());

  // Any point of the client area between the buttons moves the window.
  RECT client{};
  RECT outer{};
  GetWindowRect(handle, &outer);
  GetClientRect(handle, &client);
  // The one pixel is the window's border, so x and y below are the client point 300, 30.
  const int captionAndBorder = GetSystemMetrics(SM_CYCAPTION) + 1;
  const int x = outer.left + 1 + 300;
  const int y = outer.top + captionAndBorder + 30;
  standin::SetCursor(POINT{x, y});
  // The answer stays HTCLIENT although the drag starts: the move is a system command of its own.
  EXPECT_EQ(SendMessageA(handle, WM_NCHITTEST, 0,
                         static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) |
                                             static_cast<std::uint32_t>(x))),
            HTCLIENT);
  EXPECT_EQ(standin::SystemCommands(handle), std::vector<WPARAM>{0xF012});
  EXPECT_EQ(client.right, 490);
}

TEST_F(AeroGlassMainWindowTest, ClosingRightAfterStartUpNeverActivatesAndFreesTheLibrary) {
  OpenPlayer();
  TTB& window = Start();
  const HWND handle = window.GetHandle();
  ASSERT_NE(window.GetAeroGlass(), nullptr);
  // The window goes with its components before anything was dispatched.
  app.reset();
  EXPECT_EQ(standin::DwmLibraryReferences(), 0);
  EXPECT_TRUE(standin::FrameExtensions(handle).empty());
  EXPECT_TRUE(standin::ExtendedStyleWrites(handle).empty());
  EXPECT_TRUE(standin::Redraws(handle).empty());
}

TEST_F(AeroGlassMainWindowTest, AFailedStartUpMakesNoGlass) {
  TTB& window = Start();  // no player window
  EXPECT_FALSE(window.StartedUp());
  EXPECT_EQ(window.GetAeroGlass(), nullptr);
  // No load shows that the component was not made at all, rather than made and freed again.
  EXPECT_EQ(standin::DwmLibraryLoads(), 0);
}

}  // namespace

#endif
