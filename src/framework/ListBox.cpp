#include "framework/ListBox.h"

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {}

TListBoxImpl* TListBox::ListImpl() const {
  return dynamic_cast<TListBoxImpl*>(GetImpl());
}

std::unique_ptr<TControlImpl> TListBox::MakeImpl(const TControlParams& params,
                                                 TWindowImpl& parent) {
  return CreateListBoxImpl(params, parent, *this);
}

void TListBox::ImplCreated() {
  if (TListBoxImpl* list = ListImpl()) {
    list->SetItemHeight(FItemHeight);
    for (const std::string& item : FItems) {
      list->AddItem(item);
    }
    list->SetItemIndex(FItemIndex);
  }
}

void TListBox::AddItem(const std::string& item) {
  FItems.push_back(item);
  if (TListBoxImpl* list = ListImpl()) {
    list->AddItem(item);
  }
}

void TListBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
  if (TListBoxImpl* list = ListImpl()) {
    list->ClearItems();
  }
}

int TListBox::GetItemIndex() const {
  // The user moves the native selection without asking.
  const TListBoxImpl* list = ListImpl();
  const int index = list != nullptr ? list->GetItemIndex() : FItemIndex;
  return index >= 0 && index < GetCount() ? index : -1;
}

void TListBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < GetCount() ? index : -1;
  if (TListBoxImpl* list = ListImpl()) {
    list->SetItemIndex(FItemIndex);
  }
}

void TListBox::SetItemHeight(int height) {
  FItemHeight = height;
  if (TListBoxImpl* list = ListImpl()) {
    list->SetItemHeight(height);
  }
}

void TListBox::Command(WORD code) {
  if (code == LBN_SELCHANGE) {
    FItemIndex = GetItemIndex();
    if (OnClick) {
      OnClick(this);
    }
  } else if (code == LBN_DBLCLK) {
    FItemIndex = GetItemIndex();
    if (OnDblClick) {
      OnDblClick(this);
    }
  }
}
