/*
 * Drives a form's canvas through headless paints and checks the rectangles that come back, each
 * with the brush and pen it was drawn with. Drawing done in OnPaint lands in the list returned by
 * headless::Paint, while drawing outside a paint leaves nothing in it. Brush and pen assignment is
 * checked separately, on plain objects without a form.
 */
#if !defined(_WIN32)

#include "framework/Canvas.h"

#include <stdexcept>
#include <vector>

#include "HeadlessApp.h"
#include "framework/Form.h"
#include "framework/headless/HeadlessPaint.h"

namespace {

using CanvasTest = HeadlessApp;

TEST_F(CanvasTest, APaintDrawsWithTheBrushAndPenSetAtThatMoment) {
  auto& form = app->CreateForm<TForm>();
  form.OnPaint = [&form](TObject* sender) {
    EXPECT_EQ(sender, &form);
    TCanvas& canvas = form.GetCanvas();
    canvas.Brush().SetColor(0x00112233);
    canvas.Pen().SetStyle(psClear);
    canvas.Rectangle(1, 2, 3, 4);
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(0);
    canvas.Rectangle(5, 6, 7, 8);
  };
  // Both settings change between the two rectangles, so the first entry shows its old values only
  // if each entry keeps its own copy.
  const auto drawn = headless::Paint(form);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ((std::vector<int>{drawn[0].Left, drawn[0].Top, drawn[0].Right, drawn[0].Bottom}),
            (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(drawn[0].Brush.GetColor(), 0x00112233);
  // The handler sets no style before the first rectangle, so this is the brush's default.
  EXPECT_EQ(drawn[0].Brush.GetStyle(), bsSolid);
  EXPECT_EQ(drawn[0].Pen.GetStyle(), psClear);
  EXPECT_EQ(drawn[1].Brush.GetStyle(), bsClear);
  EXPECT_EQ(drawn[1].Pen.GetStyle(), psSolid);
  // A pen is never thinner than a pixel.
  EXPECT_EQ(drawn[1].Pen.GetWidth(), 1);
  EXPECT_EQ(headless::PaintCount(form), 1);
}

TEST_F(CanvasTest, OutsideAPaintTheCanvasDrawsNothing) {
  auto& form = app->CreateForm<TForm>();
  form.GetCanvas().Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(headless::Paint(form).empty());
  // A paint without a handler still counts as one.
  EXPECT_EQ(headless::PaintCount(form), 1);
}

TEST_F(CanvasTest, AFailingPaintStillEndsThePaintAndLetsGoOfTheSurface) {
  std::vector<std::string> errors;
  app->OnException = [&errors](const std::string& message) { errors.push_back(message); };
  auto& form = app->CreateForm<TForm>();
  form.OnPaint = [&form](TObject*) {
    form.GetCanvas().Rectangle(0, 0, 1, 1);
    throw std::runtime_error("paint failed");
  };
  // The rectangle drawn before the throw stays in the result.
  EXPECT_EQ(headless::Paint(form).size(), 1u);
  EXPECT_EQ(errors, std::vector<std::string>{"paint failed"});
  // With the handler left in place the next paint would draw and throw again.
  form.OnPaint = nullptr;
  form.GetCanvas().Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(headless::Paint(form).empty());
  EXPECT_EQ(headless::PaintCount(form), 2);
}

TEST_F(CanvasTest, AssignTakesOverEverySetting) {
  TBrush brush;
  brush.SetColor(0x0000FF);
  brush.SetStyle(bsClear);
  TBrush other;
  other.Assign(brush);
  EXPECT_EQ(other, brush);
  TPen pen;
  pen.SetColor(0x00FF00);
  pen.SetWidth(4);
  pen.SetStyle(psClear);
  TPen copy;
  // A fresh pen must differ first, or the equality after Assign would prove nothing.
  EXPECT_NE(copy, pen);
  copy.Assign(pen);
  EXPECT_EQ(copy, pen);
}

}  // namespace

#endif
