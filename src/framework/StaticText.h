#pragma once
// A static text: text in a window of its own, with a place in the tab order
// but no tab stop.
#include "framework/Control.h"

class TStaticText : public TWinControl {
 public:
  explicit TStaticText(TComponent* owner);

 protected:
  TControlKind Kind() const override { return TControlKind::StaticText; }
};
