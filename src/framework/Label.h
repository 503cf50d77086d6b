#pragma once
// A label: text that names something else; it never takes the focus.
#include "framework/Control.h"

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

 protected:
  TControlKind Kind() const override { return TControlKind::Label; }
};
