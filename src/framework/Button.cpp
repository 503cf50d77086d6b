/*
 * Turns a native click notification into the form's modal result and then the click event, and
 * adds the default flag to the parameters of the native button.
 */
#include "framework/Button.h"

#include "framework/AccessKey.h"
#include "framework/Form.h"

TButton::TButton(TComponent* owner) : TWinControl(owner) {}

void TButton::Click() {
  if (FModalResult != mrNone) {
    // The form already has the result when the handler runs.
    if (TCustomForm* form = GetParentForm(*this)) {
      form->SetModalResult(FModalResult);
    }
  }
  if (OnClick) {
    OnClick(this);
  }
}

void TButton::Command(WORD code) {
  if (code == BN_CLICKED) {
    Click();
  }
}

void TButton::FillParams(TControlParams& params) const {
  TWinControl::FillParams(params);
  params.Default = FDefault;
}

char TButton::GetAccessKey() const {
  return AccessKey(GetCaption());
}
