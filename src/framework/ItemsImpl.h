#pragma once
// The backend seam of a control that lists entries and chooses one of them
// (a drop-down list, a list box): what its native control offers beyond
// every control's text, place and focus.
#include <string>

class TItemsImpl {
 public:
  virtual void AddItem(const std::string& item) = 0;
  virtual void ClearItems() = 0;
  // The chosen entry; -1 when none is.
  virtual int GetItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;

 protected:
  ~TItemsImpl() = default;
};
