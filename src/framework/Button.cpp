#include "framework/Button.h"

TButton::TButton(TComponent* owner) : TWinControl(owner) {}

void TButton::Click() {
  if (OnClick) {
    OnClick(this);
  }
}

void TButton::Command(WORD code) {
  if (code == kNotifyClicked) {
    Click();
  }
}

void TButton::FillParams(TControlParams& params) const {
  TWinControl::FillParams(params);
  params.Default = FDefault;
}
