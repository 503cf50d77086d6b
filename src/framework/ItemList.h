#pragma once
// What a drop-down list and a list box share: entries in the order they were
// added (never sorted), at most one of them chosen, kept here as well as in
// the native control so that they survive its re-creation.
#include <string>
#include <vector>

#include "framework/Control.h"
#include "framework/ItemsImpl.h"

class TCustomItemList : public TWinControl {
 public:
  explicit TCustomItemList(TComponent* owner) : TWinControl(owner) {}

  int GetCount() const { return static_cast<int>(FItems.size()); }
  const std::string& GetItem(int index) const { return FItems.at(index); }
  void AddItem(const std::string& item);
  void Clear();

  // The chosen entry, -1 when none is; an index outside the entries chooses
  // none. Setting it raises no event.
  int GetItemIndex() const;
  void SetItemIndex(int index);

 protected:
  // Hands the entries and the choice to a native control just made.
  void ImplCreated() override;
  // The user moved the native choice: it becomes the kept one.
  void TakeUpChoice() { FItemIndex = GetItemIndex(); }

 private:
  TItemsImpl* ItemsImpl() const;

  std::vector<std::string> FItems;
  int FItemIndex = -1;
};
