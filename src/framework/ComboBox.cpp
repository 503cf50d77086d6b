/*
 * Makes the native list and, when the selection changes, takes up the choice before OnChange
 * fires.
 */
#include "framework/ComboBox.h"

std::unique_ptr<TControlImpl> TComboBox::MakeImpl(const TControlParams& params,
                                                  TWindowImpl& parent) {
  return CreateComboBoxImpl(params, parent, *this);
}

void TComboBox::Command(WORD code) {
  if (code == CBN_SELCHANGE) {
    TakeUpChoice();
    if (OnChange) {
      OnChange(this);
    }
  }
}
