/*
 * Keeps the entries and the choice in the object and mirrors them to the native control while
 * there is one, so that ImplCreated can refill a new one.
 */
#include "framework/ItemList.h"

TItemsImpl* TCustomItemList::ItemsImpl() const {
  return dynamic_cast<TItemsImpl*>(GetImpl());
}

void TCustomItemList::ImplCreated() {
  if (TItemsImpl* items = ItemsImpl()) {
    for (const std::string& item : FItems) {
      items->AddItem(item);
    }
    // Comes after the entries, since the index refers to them.
    items->SetItemIndex(FItemIndex);
  }
}

void TCustomItemList::AddItem(const std::string& item) {
  FItems.push_back(item);
  if (TItemsImpl* items = ItemsImpl()) {
    items->AddItem(item);
  }
}

void TCustomItemList::Clear() {
  FItems.clear();
  FItemIndex = -1;
  if (TItemsImpl* items = ItemsImpl()) {
    items->ClearItems();
  }
}

int TCustomItemList::GetItemIndex() const {
  // The user moves the native choice without asking.
  const TItemsImpl* items = ItemsImpl();
  const int index = items != nullptr ? items->GetItemIndex() : FItemIndex;
  // An index outside the kept entries reads as none: with 3 entries, 3 becomes -1.
  return index >= 0 && index < GetCount() ? index : -1;
}

void TCustomItemList::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < GetCount() ? index : -1;
  if (TItemsImpl* items = ItemsImpl()) {
    items->SetItemIndex(FItemIndex);
  }
}
