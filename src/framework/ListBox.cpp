/*
 * Adds an entry height to the shared item list and turns the native list's notifications into
 * click events.
 */
#include "framework/ListBox.h"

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
  }
  // The height is set first, so the entries arrive in a list that already has it.
  TCustomItemList::ImplCreated();
}

void TListBox::SetItemHeight(int height) {
  FItemHeight = height;
  if (TListBoxImpl* list = ListImpl()) {
    list->SetItemHeight(height);
  }
}

void TListBox::Command(WORD code) {
  if (code == LBN_SELCHANGE) {
    // The kept index is brought up to date before the handler runs.
    TakeUpChoice();
    if (OnClick) {
      OnClick(this);
    }
  } else if (code == LBN_DBLCLK) {
    TakeUpChoice();
    if (OnDblClick) {
      OnDblClick(this);
    }
  }
}
