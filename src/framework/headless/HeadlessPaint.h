#pragma once
// Test control of painting on the headless backend: a paint as the system
// asks for it, and the rectangles that the last paint of a form drew, with
// the brush and pen they were drawn with.
#include <vector>

#include "framework/Canvas.h"
#include "framework/Form.h"

namespace headless {

struct PaintedRectangle {
  int Left;
  int Top;
  int Right;
  int Bottom;
  TBrush Brush;
  TPen Pen;

  friend bool operator==(const PaintedRectangle&, const PaintedRectangle&) = default;
};

// WM_PAINT through the form's window; answers what that paint drew.
std::vector<PaintedRectangle> Paint(TCustomForm& form);
// How often the form's window has painted.
int PaintCount(TCustomForm& form);

namespace detail {

// The record of each form window's paints, kept by the window itself.
struct PaintRecord {
  int count = 0;
  std::vector<PaintedRectangle> last;
};
PaintRecord* FindPaintRecord(HWND window);

}  // namespace detail

}  // namespace headless
