#pragma once
// The backend seam of a list box: what its native control offers beyond
// every control's text, place and focus.
#include <memory>
#include <string>

#include "framework/ControlImpl.h"

class TListBoxImpl {
 public:
  virtual void AddItem(const std::string& item) = 0;
  virtual void ClearItems() = 0;
  // The selected entry; -1 when none is.
  virtual int GetItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
  virtual void SetItemHeight(int height) = 0;

 protected:
  ~TListBoxImpl() = default;
};

// A native control that is also a TListBoxImpl.
std::unique_ptr<TControlImpl> CreateListBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                TControlHost& host);
