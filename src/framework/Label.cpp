/*
 * Builds labels that start with automatic sizing switched on.
 */
#include "framework/Label.h"

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  SetAutoSize(true);
}
