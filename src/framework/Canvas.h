#pragma once
// A form's canvas: the brush that fills, the pen that outlines, and the
// rectangles drawn with them while the form paints.
#include "framework/Graphics.h"

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psClear };

class TBrush {
 public:
  TColor GetColor() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle style) { FStyle = style; }
  // Takes over every setting of the other brush.
  void Assign(const TBrush& source) { *this = source; }

  friend bool operator==(const TBrush&, const TBrush&) = default;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

class TPen {
 public:
  TColor GetColor() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle style) { FStyle = style; }
  int GetWidth() const { return FWidth; }
  void SetWidth(int width) { FWidth = width < 1 ? 1 : width; }
  void Assign(const TPen& source) { *this = source; }

  friend bool operator==(const TPen&, const TPen&) = default;

 private:
  TColor FColor = clBlack;
  TPenStyle FStyle = psSolid;
  int FWidth = 1;
};

// The backend's drawing surface while a paint runs.
class TCanvasImpl {
 public:
  virtual ~TCanvasImpl() = default;
  // Left, top, right, bottom in client coordinates, right and bottom edges
  // excluded: the brush fills, the pen outlines.
  virtual void Rectangle(const TBrush& brush, const TPen& pen, int left, int top, int right,
                         int bottom) = 0;
};

class TCanvas {
 public:
  TBrush& Brush() { return FBrush; }
  const TBrush& Brush() const { return FBrush; }
  TPen& Pen() { return FPen; }
  const TPen& Pen() const { return FPen; }

  // Outside a paint there is no surface and nothing is drawn.
  void Rectangle(int left, int top, int right, int bottom);

  // The surface of the paint that is running, or nullptr once it is over;
  // the form sets it around its paint event.
  void SetSurface(TCanvasImpl* surface) { FSurface = surface; }

 private:
  TBrush FBrush;
  TPen FPen;
  TCanvasImpl* FSurface = nullptr;
};
