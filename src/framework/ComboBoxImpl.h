#pragma once
// The backend seam of a drop-down list: its entries and the chosen one.
#include <memory>

#include "framework/ControlImpl.h"
#include "framework/ItemsImpl.h"

class TComboBoxImpl : public TItemsImpl {
 protected:
  ~TComboBoxImpl() = default;
};

// A native control that is also a TComboBoxImpl.
std::unique_ptr<TControlImpl> CreateComboBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host);
