/*
 * Keeps the checked state in FChecked until a native box exists; from then on the box itself is
 * asked, and a click copies its state back.
 */
#include "framework/CheckBox.h"

#include "platform/Api.h"

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {}

TCheckBoxImpl* TCheckBox::BoxImpl() const {
  return dynamic_cast<TCheckBoxImpl*>(GetImpl());
}

std::unique_ptr<TControlImpl> TCheckBox::MakeImpl(const TControlParams& params,
                                                  TWindowImpl& parent) {
  return CreateCheckBoxImpl(params, parent, *this);
}

void TCheckBox::ImplCreated() {
  if (TCheckBoxImpl* box = BoxImpl()) {
    // FillParams carries no checked state, so a value set before the box existed is applied here.
    box->SetChecked(FChecked);
  }
}

bool TCheckBox::GetChecked() const {
  // The user checks the native box without asking.
  const TCheckBoxImpl* box = BoxImpl();
  return box != nullptr ? box->GetChecked() : FChecked;
}

void TCheckBox::SetChecked(bool checked) {
  FChecked = checked;
  if (TCheckBoxImpl* box = BoxImpl()) {
    box->SetChecked(checked);
  }
}

void TCheckBox::Command(WORD code) {
  if (code == BN_CLICKED) {
    // Stored before the event, so FChecked agrees with the box while the handler runs.
    FChecked = GetChecked();
    if (OnClick) {
      OnClick(this);
    }
  }
}
