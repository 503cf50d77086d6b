#pragma once
// The backend seam of a drop-down list: what its native control offers beyond
// every control's text, place and focus.
#include <memory>
#include <string>

#include "framework/ControlImpl.h"

class TComboBoxImpl {
 public:
  virtual void AddItem(const std::string& item) = 0;
  virtual void ClearItems() = 0;
  // The chosen entry; -1 when none is.
  virtual int GetItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;

 protected:
  ~TComboBoxImpl() = default;
};

// A native control that is also a TComboBoxImpl.
std::unique_ptr<TControlImpl> CreateComboBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host);
