#pragma once
// The backend seam of a list box: its entries, the selected one, and the
// height of an entry.
#include <memory>

#include "framework/ControlImpl.h"
#include "framework/ItemsImpl.h"

class TListBoxImpl : public TItemsImpl {
 public:
  virtual void SetItemHeight(int height) = 0;

 protected:
  ~TListBoxImpl() = default;
};

// A native control that is also a TListBoxImpl.
std::unique_ptr<TControlImpl> CreateListBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                TControlHost& host);
