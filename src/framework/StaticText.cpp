/*
 * Takes the control out of tabbing and turns automatic sizing on.
 */
#include "framework/StaticText.h"

TStaticText::TStaticText(TComponent* owner) : TWinControl(owner) {
  SetTabStop(false);
  SetAutoSize(true);
}
