// The glass frame and the paint event on real windows (run under Wine, where
// dwmapi.dll loads but composition reports off): the activation arrives on
// the window thread, the window keeps its own style and is drawn plainly,
// the form's own paint draws through GDI, and the hooks come off again.
#include "ui/AeroGlass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "framework/Application.h"
#include "platform/Api.h"

namespace {

constexpr TColor kOwnColour = 0x00204080;

class TPaintedForm : public TForm {
 public:
  explicit TPaintedForm(TComponent* owner) : TForm(owner) {
    SetCaption("Glas");
    SetBorderStyle(bsSingle);
    SetClientSize(200, 100);
    OnPaint = [this](TObject*) {
      ++paints;
      GetCanvas().Brush().SetColor(kOwnColour);
      GetCanvas().Pen().SetColor(kOwnColour);
      GetCanvas().Rectangle(0, 0, 20, 20);
    };
  }
  int paints = 0;
};

class AeroGlassWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<TApplication>();
    app->Initialize();
    form = &app->CreateForm<TPaintedForm>();
    form->Show();
    app->ProcessMessages();
  }
  void TearDown() override { app.reset(); }

  void PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      app->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::unique_ptr<TApplication> app;
  TPaintedForm* form = nullptr;
};

TEST_F(AeroGlassWin32, TheFormsPaintDrawsThroughGdi) {
  HWND window = form->GetHandle();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_GE(form->paints, 1);
  HDC dc = GetDC(window);
  const COLORREF inside = GetPixel(dc, 10, 10);
  const COLORREF outside = GetPixel(dc, 100, 50);
  ReleaseDC(window, dc);
  EXPECT_EQ(inside, static_cast<COLORREF>(kOwnColour));
  EXPECT_NE(outside, static_cast<COLORREF>(kOwnColour));
}

TEST_F(AeroGlassWin32, WithoutCompositionTheWindowStaysPlainAndNothingFails) {
  HWND window = form->GetHandle();
  const LONG style = GetWindowLongA(window, GWL_EXSTYLE);
  TAeroGlass& glass = form->Create<TAeroGlass>();
  glass.SetSheetOfGlass(true);
  glass.SetDragGlass(dgGlass);
  PumpUntil([&glass] { return glass.GetGlassActive(); });
  if (GetModuleHandleA("dwmapi.dll") == nullptr) {
    // A system without the window manager keeps the component inert.
    EXPECT_FALSE(glass.GetGlassActive());
  } else {
    ASSERT_TRUE(glass.GetGlassActive());
  }
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), style);

  // Paints and hit tests go through the hooks; the form's own paint still runs.
  const int paints = form->paints;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_GT(form->paints, paints);
  RECT outer{};
  GetWindowRect(window, &outer);
  const LPARAM point = MAKELPARAM(outer.left + 100, outer.bottom - 20);
  EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, point), HTCLIENT);

  form->FreeComponent(glass);
  const int afterFree = form->paints;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_GT(form->paints, afterFree);
}

}  // namespace
