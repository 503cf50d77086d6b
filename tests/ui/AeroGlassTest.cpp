#if !defined(_WIN32)

#include "ui/AeroGlass.h"

#include <memory>
#include <string>
#include <vector>

#include "GlassFixture.h"
#include "framework/Button.h"

namespace {

using standin::FrameMargins;

constexpr TColor kKey = 0x00DCDBDA;
// A bit other than WS_EX_LAYERED, so that a write of the layered style (0x00080100) and a write
// that restores the old one (0x00000100) can be told apart.
constexpr LONG kSavedStyle = 0x00000100;
constexpr UINT kRedrawFlags = 0x485;
// Negative margins ask DWM to extend the frame over the whole client area.
constexpr FrameMargins kSheet{-1, -1, -1, -1};
constexpr WPARAM kDragCommand = 0xF012;

static_assert(sizeof(TDragGlassMode) == 1);

// The expected numbers in these tests rest on a client area of 200 by 100 pixels in a window whose
// top left corner is at 100, 50 on the screen.
class AeroGlassTest : public GlassFixture {
 protected:
  void SetUp() override {
    GlassFixture::SetUp();
    // A style of its own, so that the component's writes show what it kept.
    SetWindowLongA(window, GWL_EXSTYLE, kSavedStyle);
    // Counted after the write above, which is recorded too and must not pass for one of the
    // component's.
    stylesBefore = standin::ExtendedStyleWrites(window).size();
  }

  std::vector<LONG> StyleWritesSinceSetUp() const {
    const auto all = standin::ExtendedStyleWrites(window);
    return {all.begin() + static_cast<long>(stylesBefore), all.end()};
  }

  // The rectangles of one paint that the glass drew, the form's own first
  // rectangle left out.
  std::vector<headless::PaintedRectangle> GlassRectangles() {
    const int before = form->ownPaints;
    auto drawn = headless::Paint(*form);
    // Exactly one more own paint: the hook has to call the form's handler, and only once.
    EXPECT_EQ(form->ownPaints, before + 1);
    EXPECT_FALSE(drawn.empty());
    // EXPECT_FALSE does not end the function, and front() on an empty vector is undefined.
    if (!drawn.empty()) {
      EXPECT_EQ(drawn.front().Brush.GetColor(), clWhite);
      drawn.erase(drawn.begin());
    }
    return drawn;
  }

  // The rectangle expected for one strip of glass, filled and outlined in the key colour. The
  // pen's width is left at its default, so a comparison also fails if the form's wider pen leaks
  // into the glass.
  static headless::PaintedRectangle Band(int left, int top, int right, int bottom, TColor key) {
    TBrush brush;
    brush.SetColor(key);
    brush.SetStyle(bsSolid);
    TPen pen;
    pen.SetColor(key);
    pen.SetStyle(psSolid);
    return {left, top, right, bottom, brush, pen};
  }

  std::size_t stylesBefore = 0;
};

TEST_F(AeroGlassTest, StartsWithTheDocumentedValuesAndClampsNegativeMargins) {
  TAeroGlass& glass = form->Create<TAeroGlass>();
  EXPECT_EQ(glass.GetBlurColorKey(), kKey);
  EXPECT_EQ(glass.GetMarginLeft(), 0);
  EXPECT_EQ(glass.GetMarginTop(), 32);
  EXPECT_EQ(glass.GetMarginRight(), 0);
  EXPECT_EQ(glass.GetMarginBottom(), 0);
  EXPECT_FALSE(glass.GetSheetOfGlass());
  EXPECT_EQ(glass.GetDragGlass(), dgNone);
  EXPECT_EQ(glass.GetTargetForm(), form);

  struct Margin {
    void (TAeroGlass::*set)(std::int32_t);
    std::int32_t (TAeroGlass::*get)() const;
  };
  const Margin margins[] = {{&TAeroGlass::SetMarginLeft, &TAeroGlass::GetMarginLeft},
                            {&TAeroGlass::SetMarginTop, &TAeroGlass::GetMarginTop},
                            {&TAeroGlass::SetMarginRight, &TAeroGlass::GetMarginRight},
                            {&TAeroGlass::SetMarginBottom, &TAeroGlass::GetMarginBottom}};
  // For the top margin, which starts at 32, the 0 after -5 shows that a negative value is clamped
  // and not just ignored.
  for (const Margin& margin : margins) {
    (glass.*margin.set)(-5);
    EXPECT_EQ((glass.*margin.get)(), 0);
    (glass.*margin.set)(7);
    EXPECT_EQ((glass.*margin.get)(), 7);
  }
}

TEST_F(AeroGlassTest, WritesBeforeTheActivationOnlyStoreAndTheSheetComesAtOnce) {
  TAeroGlass& glass = form->Create<TAeroGlass>();
  glass.SetSheetOfGlass(true);
  glass.SetDragGlass(dgGlass);
  glass.SetMarginLeft(3);
  glass.SetBlurColorKey(0x00112233);
  // Waiting without dispatching holds the component between its two steps, where the properties
  // are set but the system must still be untouched.
  WaitForHandOverQueued();
  // The worker has handed over, but the window thread has not dispatched yet.
  EXPECT_FALSE(glass.GetGlassActive());
  EXPECT_TRUE(standin::FrameExtensions(window).empty());
  EXPECT_TRUE(StyleWritesSinceSetUp().empty());
  EXPECT_TRUE(standin::Redraws(window).empty());

  WaitForActivation(glass);
  // One call with the final state: the top margin of 32 is not applied first and then replaced by
  // the sheet.
  EXPECT_EQ(standin::FrameExtensions(window), std::vector<FrameMargins>{kSheet});
  EXPECT_EQ(StyleWritesSinceSetUp(), std::vector<LONG>{kSavedStyle | WS_EX_LAYERED});
  const auto key = standin::LayeredAttributes(window);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key, 0x00112233u);
  // The alpha of 0 does not make the window invisible, because without LWA_ALPHA in the flags it
  // is ignored.
  EXPECT_EQ(key->alpha, 0);
  EXPECT_EQ(key->flags, LWA_COLORKEY);
  EXPECT_EQ(standin::Redraws(window), std::vector<UINT>{kRedrawFlags});

  // The activation ran once: more dispatching changes nothing.
  app->ProcessMessages();
  EXPECT_EQ(standin::FrameExtensions(window).size(), 1u);
  EXPECT_EQ(standin::Redraws(window).size(), 1u);
}

TEST_F(AeroGlassTest, MarginsGoToTheRecordInItsOwnOrderAndPaintBandsInOrder) {
  TAeroGlass& glass = MakeActiveGlass();
  // The record holds left, right, top, bottom, so the default top margin of 32 stands third.
  EXPECT_EQ(standin::FrameExtensions(window).back(), (FrameMargins{0, 0, 32, 0}));
  glass.SetMarginLeft(1);
  glass.SetMarginTop(2);
  glass.SetMarginRight(3);
  glass.SetMarginBottom(4);
  EXPECT_EQ(standin::FrameExtensions(window).back(), (FrameMargins{1, 3, 2, 4}));
  // One redraw from the activation and one from each of the four setters.
  EXPECT_EQ(standin::Redraws(window).size(), 5u);
  // Painted as left, top, right, bottom, unlike the record's order. On 200 by 100 the right margin
  // of 3 starts at 197 and the bottom margin of 4 at 96; the bands overlap in the corners.
  const std::vector<headless::PaintedRectangle> bands{
      Band(0, 0, 1, 100, kKey), Band(0, 0, 200, 2, kKey), Band(197, 0, 200, 100, kKey),
      Band(0, 96, 200, 100, kKey)};
  EXPECT_EQ(GlassRectangles(), bands);
}

TEST_F(AeroGlassTest, TheFormsOwnPaintRunsFirstAndGetsItsBrushAndPenBack) {
  MakeActiveGlass();
  const auto drawn = headless::Paint(*form);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].Brush.GetColor(), clWhite);
  EXPECT_EQ(drawn[0].Pen.GetWidth(), 3);
  // The glass pen keeps the default width of a new pen.
  EXPECT_EQ(drawn[1], Band(0, 0, 200, 32, kKey));
  EXPECT_EQ(drawn[1].Pen.GetWidth(), 1);
  // The canvas is shared with the form, so the glass must hand back the brush and pen it found, or
  // the form's next paint would use the key colour.
  EXPECT_EQ(form->GetCanvas().Brush().GetColor(), clWhite);
  EXPECT_EQ(form->GetCanvas().Pen().GetColor(), clBlack);
  EXPECT_EQ(form->GetCanvas().Pen().GetWidth(), 3);
}

TEST_F(AeroGlassTest, SheetToFalseShrinksTheGlassToTheTopBand) {
  TAeroGlass& glass = form->Create<TAeroGlass>();
  glass.SetSheetOfGlass(true);
  WaitForActivation(glass);
  EXPECT_EQ(GlassRectangles(), std::vector{Band(0, 0, 200, 100, kKey)});

  // Under the sheet a margin is only stored.
  glass.SetMarginBottom(6);
  EXPECT_EQ(standin::FrameExtensions(window), std::vector<FrameMargins>{kSheet});
  EXPECT_EQ(standin::Redraws(window).size(), 1u);
  EXPECT_EQ(GlassRectangles(), std::vector{Band(0, 0, 200, 100, kKey)});
  // Back to 0, so that the frame expected below contains the top margin alone.
  glass.SetMarginBottom(0);

  glass.SetSheetOfGlass(false);
  EXPECT_EQ(standin::FrameExtensions(window).back(), (FrameMargins{0, 0, 32, 0}));
  EXPECT_EQ(standin::Redraws(window).size(), 2u);
  EXPECT_EQ(GlassRectangles(), std::vector{Band(0, 0, 200, 32, kKey)});
}

TEST_F(AeroGlassTest, ANewColourKeyIsAppliedAndPaintedWhileActive) {
  TAeroGlass& glass = MakeActiveGlass();
  const auto redraws = standin::Redraws(window).size();
  glass.SetBlurColorKey(0x00010203);
  ASSERT_TRUE(standin::LayeredAttributes(window).has_value());
  EXPECT_EQ(standin::LayeredAttributes(window)->key, 0x00010203u);
  EXPECT_EQ(standin::Redraws(window).size(), redraws + 1);
  EXPECT_EQ(GlassRectangles(), std::vector{Band(0, 0, 200, 32, 0x00010203)});
}

TEST_F(AeroGlassTest, NothingIsPaintedWithoutMarginsAndOnlyDgFormDragsThen) {
  TAeroGlass& glass = MakeActiveGlass();
  glass.SetMarginTop(0);
  EXPECT_TRUE(GlassRectangles().empty());
  // With all margins at 0 there is no glass to hit, so dgGlass cannot start a drag anywhere;
  // dgForm does not ask for glass.
  glass.SetDragGlass(dgGlass);
  for (const POINT point : {POINT{0, 0}, POINT{100, 50}, POINT{199, 99}}) {
    EXPECT_EQ(PointAt(point.x, point.y), HTCLIENT);
  }
  EXPECT_EQ(Drags(), 0u);
  glass.SetDragGlass(dgForm);
  for (const POINT point : {POINT{0, 0}, POINT{100, 50}, POINT{199, 99}}) {
    EXPECT_EQ(PointAt(point.x, point.y), HTCLIENT);
  }
  EXPECT_EQ(standin::SystemCommands(window), std::vector<WPARAM>(3, kDragCommand));
  // One release per drag: the system's move loop needs the mouse capture for itself.
  EXPECT_EQ(standin::CaptureReleases(), 3);
}

TEST_F(AeroGlassTest, TheLeftBandPaintsUpToNineButTheHitTestCountsTen) {
  TAeroGlass& glass = MakeActiveGlass();
  glass.SetMarginTop(0);
  glass.SetMarginLeft(10);
  glass.SetDragGlass(dgGlass);
  EXPECT_EQ(GlassRectangles(), std::vector{Band(0, 0, 10, 100, kKey)});
  struct Case {
    int x;
    int y;
    bool drags;
  };
  // The painted rectangle leaves out its right edge and covers columns 0 to 9, while the hit test
  // includes the margin's value: x = 10 drags, x = 11 does not.
  for (const Case& c : {Case{0, 0, true}, Case{10, 50, true}, Case{11, 50, false},
                        Case{10, 99, true}, Case{150, 50, false}}) {
    const auto before = Drags();
    EXPECT_EQ(PointAt(c.x, c.y), HTCLIENT);
    EXPECT_EQ(Drags() - before, c.drags ? 1u : 0u) << c.x << "," << c.y;
  }
}

TEST_F(AeroGlassTest, TheBorderStyleDecidesWhereTheClientAreaStarts) {
  // The metrics all differ, so that an offset built from the wrong one gives a wrong result below.
  standin::SetSystemMetric(SM_CYCAPTION, 20);
  standin::SetSystemMetric(SM_CXFRAME, 5);
  standin::SetSystemMetric(SM_CYFRAME, 6);
  standin::SetSystemMetric(SM_CXDLGFRAME, 3);
  standin::SetSystemMetric(SM_CYDLGFRAME, 4);
  standin::SetSystemMetric(SM_CYSMCAPTION, 15);
  TAeroGlass& glass = MakeActiveGlass();
  glass.SetMarginLeft(4);
  glass.SetMarginTop(5);
  glass.SetDragGlass(dgGlass);
  struct Style {
    TFormBorderStyle style;
    int dx;  // from the window's left edge to the client area's
    int dy;  // from the window's top edge to the client area's
  };
  // The top offset is the frame's height plus the caption's: 6 + 20 = 26 for bsSizeable, 4 + 20 =
  // 24 for bsDialog. The tool windows use the small caption, 1 + 15 = 16 and 6 + 15 = 21, and the
  // fixed styles count one pixel of border.
  const Style styles[] = {{bsNone, 0, 0},    {bsSingle, 1, 21},     {bsSizeable, 5, 26},
                          {bsDialog, 3, 24}, {bsToolWindow, 1, 16}, {bsSizeToolWin, 5, 21}};
  struct Point {
    int x;
    int y;
    bool glass;
  };
  // Two pairs on either side of a margin's inclusive edge, 4 to the left and 5 at the top. An
  // offset wrong by a single pixel changes at least one answer.
  const Point points[] = {{4, 50, true}, {5, 50, false}, {30, 5, true}, {30, 6, false}};
  for (const Style& style : styles) {
    form->SetBorderStyle(style.style);
    for (const Point& point : points) {
      const auto before = Drags();
      // For bsSizeable the client point 4, 50 is 100 + 5 + 4 = 109 and 50 + 26 + 50 = 126 on the
      // screen.
      EXPECT_EQ(PointAtScreen(100 + style.dx + point.x, 50 + style.dy + point.y), HTCLIENT);
      EXPECT_EQ(Drags() - before, point.glass ? 1u : 0u)
          << "style " << style.style << " at " << point.x << "," << point.y;
    }
  }
}

TEST_F(AeroGlassTest, AMinimisedMaximisedOrHiddenWindowNeverDrags) {
  TAeroGlass& glass = MakeActiveGlass();
  glass.SetSheetOfGlass(true);
  glass.SetDragGlass(dgGlass);
  struct Case {
    bool iconic;
    UINT showCmd;
    bool drags;
  };
  // The sheet covers the point in each case, so the window's state alone decides. In the last
  // three the window is not iconic and the show command by itself has to stop the drag.
  for (const Case& c : {Case{false, SW_SHOWNORMAL, true}, Case{true, SW_SHOWMINIMIZED, false},
                        Case{false, SW_SHOWMAXIMIZED, false}, Case{false, SW_HIDE, false},
                        Case{false, SW_MINIMIZE, false}}) {
    standin::SetWindowShowState(window, c.iconic, c.showCmd);
    const auto before = Drags();
    PointAt(50, 50);
    EXPECT_EQ(Drags() - before, c.drags ? 1u : 0u) << c.iconic << " " << c.showCmd;
  }
}

TEST_F(AeroGlassTest, OnlyHitTestsTheChainAnswersWithClientStartADragThroughTheChain) {
  // A hook put on before the glass: the glass must chain to it.
  auto seen = std::make_shared<std::vector<UINT>>();
  TWndMethod before = form->WindowProc;
  // Everything is captured by value, because the form keeps the hook and may call it after this
  // test's body has ended.
  form->WindowProc = [seen, before](TMessage& message) {
    seen->push_back(message.Msg);
    before(message);
  };
  TAeroGlass& glass = MakeActiveGlass();
  glass.SetSheetOfGlass(true);
  glass.SetDragGlass(dgGlass);
  // Drops the messages of the activation, so that the exact list below starts with the first hit
  // test.
  seen->clear();

  // On the caption the system answers HTCAPTION, and that stays the answer.
  EXPECT_EQ(PointAtScreen(150, 60), HTCAPTION);
  EXPECT_EQ(Drags(), 0u);
  EXPECT_EQ(PointAt(50, 50), HTCLIENT);
  EXPECT_EQ(standin::SystemCommands(window), std::vector<WPARAM>{kDragCommand});
  // The first hit test, on the caption, brings nothing further. The second is followed by the
  // drag's command, which arrives through the same chain of window procedures.
  EXPECT_EQ(*seen, (std::vector<UINT>{WM_NCHITTEST, WM_NCHITTEST, WM_SYSCOMMAND}));
}

TEST_F(AeroGlassTest, CompositionOffAndOnAgain) {
  TAeroGlass& glass = MakeActiveGlass();
  glass.SetSheetOfGlass(true);
  glass.SetDragGlass(dgGlass);
  const auto extensions = standin::FrameExtensions(window).size();

  standin::SetComposition(false);
  // Without composition the key colour would have no glass behind it, so the saved style returns
  // and the layered attributes go with it. The frame is not extended again.
  EXPECT_EQ(StyleWritesSinceSetUp().back(), kSavedStyle);
  EXPECT_FALSE(standin::LayeredAttributes(window).has_value());
  EXPECT_EQ(standin::FrameExtensions(window).size(), extensions);
  EXPECT_TRUE(GlassRectangles().empty());
  PointAt(50, 50);
  EXPECT_EQ(Drags(), 0u);
  // The property tells that the activation has taken place, not that glass is visible at the
  // moment.
  EXPECT_TRUE(glass.GetGlassActive());

  const auto redraws = standin::Redraws(window).size();
  standin::SetComposition(true);
  EXPECT_EQ(StyleWritesSinceSetUp().back(), kSavedStyle | WS_EX_LAYERED);
  ASSERT_TRUE(standin::LayeredAttributes(window).has_value());
  EXPECT_EQ(standin::LayeredAttributes(window)->key, static_cast<COLORREF>(kKey));
  const auto now = standin::FrameExtensions(window);
  ASSERT_GE(now.size(), extensions + 2);
  // The extension is set to zero before it is set anew, which is why at least two calls are added.
  EXPECT_EQ(now[now.size() - 2], (FrameMargins{0, 0, 0, 0}));
  EXPECT_EQ(now.back(), kSheet);
  EXPECT_GT(standin::Redraws(window).size(), redraws);
  EXPECT_EQ(GlassRectangles(), std::vector{Band(0, 0, 200, 100, kKey)});
  PointAt(50, 50);
  EXPECT_EQ(Drags(), 1u);
}

TEST_F(AeroGlassTest, AThemeChangeAndASizeChangeApplyAgain) {
  MakeActiveGlass();
  const auto redraws = standin::Redraws(window).size();
  standin::ChangeTheme();
  // A theme change takes the layered style off and puts it on again, although composition stayed
  // on throughout.
  EXPECT_EQ(StyleWritesSinceSetUp(), (std::vector<LONG>{kSavedStyle | WS_EX_LAYERED, kSavedStyle,
                                                        kSavedStyle | WS_EX_LAYERED}));
  const auto extensions = standin::FrameExtensions(window);
  EXPECT_EQ(extensions, (std::vector<FrameMargins>{{0, 0, 32, 0}, {0, 0, 0, 0}, {0, 0, 32, 0}}));
  EXPECT_EQ(standin::Redraws(window).size(), redraws + 1);
  SendMessageA(window, WM_SIZE, 0, 0);
  // One redraw more for the size change, after the one for the theme, all with the same flags.
  EXPECT_EQ(standin::Redraws(window), std::vector<UINT>(redraws + 2, kRedrawFlags));
}

TEST_F(AeroGlassTest, DestructionPutsBackTheHooksAndGivesTheLibraryBack) {
  TAeroGlass& glass = MakeActiveGlass();
  glass.SetSheetOfGlass(true);
  glass.SetDragGlass(dgGlass);
  EXPECT_EQ(standin::DwmLibraryReferences(), 1);
  form->FreeComponent(glass);
  EXPECT_EQ(standin::DwmLibraryReferences(), 0);
  // The one rectangle left is the form's own, so the paint hook is gone; the hit test below shows
  // the same for the window procedure.
  EXPECT_EQ(headless::Paint(*form).size(), 1u);
  EXPECT_EQ(PointAt(50, 50), HTCLIENT);
  EXPECT_EQ(Drags(), 0u);
  // The style, the key and the extension stay as they were.
  EXPECT_TRUE(standin::LayeredAttributes(window).has_value());
}

TEST_F(AeroGlassTest, DestructionBeforeTheActivationCancelsIt) {
  // In the first round the worker may still be under way when the component goes; in the second
  // its message is already queued. Neither may reach the freed component.
  for (const bool queued : {false, true}) {
    TAeroGlass& glass = form->Create<TAeroGlass>();
    glass.SetDragGlass(dgForm);
    if (queued) {
      WaitForHandOverQueued();
    }
    form->FreeComponent(glass);
    app->ProcessMessages();
    EXPECT_EQ(standin::PendingMessageCount(), 0u);
    EXPECT_TRUE(standin::FrameExtensions(window).empty()) << queued;
    EXPECT_TRUE(StyleWritesSinceSetUp().empty()) << queued;
    EXPECT_TRUE(standin::Redraws(window).empty()) << queued;
    EXPECT_EQ(headless::Paint(*form).size(), 1u) << queued;
    PointAt(50, 50);
    EXPECT_EQ(Drags(), 0u) << queued;
    EXPECT_EQ(standin::DwmLibraryReferences(), 0) << queued;
  }
}

TEST_F(AeroGlassTest, AMissingEntryPointSkipsOnlyWhatNeedsIt) {
  struct Case {
    const char* removed;
    bool extends;
    bool keys;
    bool paints;
    bool drags;
  };
  // Without the composition query the component treats composition as off and does nothing
  // visible. The other two calls are independent: losing one leaves the other's effect, the
  // painting and the dragging in place.
  for (const Case& c : {Case{"DwmIsCompositionEnabled", false, false, false, false},
                        Case{"DwmExtendFrameIntoClientArea", false, true, true, true},
                        Case{"SetLayeredWindowAttributes", true, false, true, true}}) {
    SCOPED_TRACE(c.removed);
    // A fresh fixture for each case. The entry point is removed after SetUp and before the
    // component exists.
    TearDown();
    SetUp();
    standin::RemoveEntryPoint(c.removed);
    TAeroGlass& glass = MakeActiveGlass();
    glass.SetDragGlass(dgGlass);
    EXPECT_EQ(!standin::FrameExtensions(window).empty(), c.extends);
    EXPECT_EQ(standin::LayeredAttributes(window).has_value(), c.keys);
    // Calling back() needs at least one write: even where no key can be set, the component is
    // expected to write the saved style.
    EXPECT_EQ(StyleWritesSinceSetUp().back(), c.keys ? kSavedStyle | WS_EX_LAYERED : kSavedStyle);
    EXPECT_EQ(GlassRectangles().size(), c.paints ? 1u : 0u);
    PointAt(50, 10);
    EXPECT_EQ(Drags(), c.drags ? 1u : 0u);
  }
}

TEST_F(AeroGlassTest, ASystemWithoutTheLibraryLeavesTheComponentInert) {
  struct Case {
    const char* name;
    standin::SystemVersion version;
    bool library;
  };
  // Each row spoils one condition and leaves the others good. The first reports version 6.1 with
  // the library present, so only the failed call can be the reason to stay inert.
  const Case cases[] = {
      {"version call fails", {false, VER_PLATFORM_WIN32_NT, 6, 1}, true},
      {"not NT", {true, VER_PLATFORM_WIN32_WINDOWS, 6, 0}, true},
      {"NT 4", {true, VER_PLATFORM_WIN32_NT, 4, 0}, true},
      {"no dwmapi.dll", {true, VER_PLATFORM_WIN32_NT, 6, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    standin::SetSystemVersion(c.version);
    standin::SetDwmLibraryPresent(c.library);
    TAeroGlass& glass = form->Create<TAeroGlass>();
    glass.SetSheetOfGlass(true);
    glass.SetDragGlass(dgForm);
    glass.SetMarginLeft(9);
    // The setters go on storing, so the properties read back the same as on a system with glass.
    EXPECT_TRUE(glass.GetSheetOfGlass());
    EXPECT_EQ(glass.GetMarginLeft(), 9);
    // No worker: nothing is ever handed to the window thread.
    EXPECT_EQ(standin::PendingMessageCount(), 0u);
    app->ProcessMessages();
    EXPECT_FALSE(glass.GetGlassActive());
    EXPECT_EQ(standin::DwmLibraryLoads(), 0);
    EXPECT_TRUE(StyleWritesSinceSetUp().empty());
    EXPECT_TRUE(standin::FrameExtensions(window).empty());
    EXPECT_TRUE(standin::Redraws(window).empty());
    EXPECT_EQ(headless::Paint(*form).size(), 1u);
    PointAt(50, 50);
    EXPECT_EQ(Drags(), 0u);
    form->FreeComponent(glass);
    EXPECT_EQ(standin::DwmLibraryReferences(), 0);
  }
}

TEST_F(AeroGlassTest, VersionFiveIsEnoughToLoadTheLibrary) {
  // Together with the NT 4 case above this fixes the limit: major version 4 is refused, 5 is
  // accepted.
  standin::SetSystemVersion({true, VER_PLATFORM_WIN32_NT, 5, 1});
  MakeActiveGlass();
  EXPECT_EQ(standin::DwmLibraryLoads(), 1);
  EXPECT_EQ(standin::DwmLibraryReferences(), 1);
}

TEST_F(AeroGlassTest, TheTargetIsTheFormThatHoldsTheOwningControl) {
  TButton& button = form->Create<TButton>();
  button.SetParent(form);
  TAeroGlass& glass = button.Create<TAeroGlass>();
  EXPECT_EQ(glass.GetTargetForm(), form);
  WaitForActivation(glass);
  EXPECT_EQ(standin::FrameExtensions(window).size(), 1u);

  // Nowhere to put glass: it stores and leaves the system alone.
  TComponent loose(nullptr);
  TAeroGlass& orphan = loose.Create<TAeroGlass>();
  EXPECT_EQ(orphan.GetTargetForm(), nullptr);
  orphan.SetSheetOfGlass(true);
  EXPECT_TRUE(orphan.GetSheetOfGlass());
  // Still the single load made for the button's glass; the orphan has added none.
  EXPECT_EQ(standin::DwmLibraryLoads(), 1);
}

}  // namespace

#endif
