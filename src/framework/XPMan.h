#pragma once
// The themed-controls manifest component: it has no behaviour of its own and
// stands for the program's manifest, which asks for common controls 6.
#include "framework/Component.h"

class TXPManifest : public TComponent {
 public:
  explicit TXPManifest(TComponent* owner) : TComponent(owner) {}
};
