#include "framework/ComboBox.h"

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {}

TComboBoxImpl* TComboBox::ComboImpl() const {
  return dynamic_cast<TComboBoxImpl*>(GetImpl());
}

std::unique_ptr<TControlImpl> TComboBox::MakeImpl(const TControlParams& params,
                                                  TWindowImpl& parent) {
  return CreateComboBoxImpl(params, parent, *this);
}

void TComboBox::ImplCreated() {
  if (TComboBoxImpl* combo = ComboImpl()) {
    for (const std::string& item : FItems) {
      combo->AddItem(item);
    }
    combo->SetItemIndex(FItemIndex);
  }
}

void TComboBox::AddItem(const std::string& item) {
  FItems.push_back(item);
  if (TComboBoxImpl* combo = ComboImpl()) {
    combo->AddItem(item);
  }
}

void TComboBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
  if (TComboBoxImpl* combo = ComboImpl()) {
    combo->ClearItems();
  }
}

int TComboBox::GetItemIndex() const {
  // The user moves the native choice without asking.
  const TComboBoxImpl* combo = ComboImpl();
  const int index = combo != nullptr ? combo->GetItemIndex() : FItemIndex;
  return index >= 0 && index < GetCount() ? index : -1;
}

void TComboBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < GetCount() ? index : -1;
  if (TComboBoxImpl* combo = ComboImpl()) {
    combo->SetItemIndex(FItemIndex);
  }
}

void TComboBox::Command(WORD code) {
  if (code == CBN_SELCHANGE) {
    FItemIndex = GetItemIndex();
    if (OnChange) {
      OnChange(this);
    }
  }
}
