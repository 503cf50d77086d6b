#pragma once
// A form on the headless backend with a stand-in system around it that has
// the desktop window manager (a Windows 7 with composition on unless a test
// says otherwise), and the input a user gives a glass window: pointer moves
// that the system answers with a hit test, and paints.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/Application.h"
#include "framework/headless/HeadlessControl.h"
#include "framework/headless/HeadlessPaint.h"
#include "platform/standin/GlassControl.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MessageControl.h"
#include "platform/standin/WindowControl.h"
#include "ui/AeroGlass.h"

// A plain form: 200 x 100 client pixels at 100, 50 with a single border, and
// a paint handler of its own that fills a white rectangle with a black pen.
class TGlassProbeForm : public TForm {
 public:
  explicit TGlassProbeForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSingle);
    SetLeft(100);
    SetTop(50);
    SetClientSize(200, 100);
    OnPaint = [this](TObject*) {
      ++ownPaints;
      GetCanvas().Brush().SetColor(clWhite);
      GetCanvas().Pen().SetColor(clBlack);
      GetCanvas().Pen().SetWidth(3);
      GetCanvas().Rectangle(5, 5, 15, 15);
    };
  }
  int ownPaints = 0;
};

class GlassFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    standin::UseSimulatedTime(true);
    standin::SetSystemMetric(SM_CYCAPTION, 22);
    app = std::make_unique<TApplication>();
    form = &app->CreateForm<TGlassProbeForm>();
    window = form->GetHandle();
  }

  void TearDown() override {
    app.reset();
    ResetAll();
  }

  static void ResetAll() {
    headless::Reset();
    standin::ResetGlass();
    standin::ResetWindows();
    standin::ResetKernel();
  }

  // Dispatches until the worker's hand-over has run; fails after a few
  // seconds of real time rather than hang.
  void WaitForActivation(TAeroGlass& glass) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!glass.GetGlassActive() && std::chrono::steady_clock::now() < deadline) {
      app->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(glass.GetGlassActive());
  }

  // Waits until the worker has queued its hand-over, without dispatching it.
  static void WaitForHandOverQueued() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (standin::PendingMessageCount() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(standin::PendingMessageCount(), 0u);
  }

  TAeroGlass& MakeActiveGlass() {
    TAeroGlass& glass = form->Create<TAeroGlass>();
    WaitForActivation(glass);
    return glass;
  }

  // The pointer moves to a point of the client area: the system places it
  // and asks the window what lies there. Answers the hit test's result.
  LRESULT PointAt(int clientX, int clientY) {
    return PointAtScreen(clientOrigin.x + clientX, clientOrigin.y + clientY);
  }

  LRESULT PointAtScreen(int x, int y) {
    standin::SetCursor(POINT{x, y});
    const auto lParam = static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                            static_cast<std::uint32_t>(x & 0xFFFF));
    return SendMessageA(window, WM_NCHITTEST, 0, lParam);
  }

  std::size_t Drags() const { return standin::SystemCommands(window).size(); }

  std::unique_ptr<TApplication> app;
  TGlassProbeForm* form = nullptr;
  HWND window = nullptr;
  // Where the client area of the probe form starts on the screen: its window
  // at 100, 50 plus a single border of 1 pixel and a caption of 22 + 1.
  POINT clientOrigin{101, 73};
};

#endif
