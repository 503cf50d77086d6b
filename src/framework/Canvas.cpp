/*
 * Hands rectangles to the paint surface with the current brush and pen.
 */
#include "framework/Canvas.h"

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (FSurface != nullptr) {
    FSurface->Rectangle(FBrush, FPen, left, top, right, bottom);
  }
}
