#pragma once
// Keeps the entries and the choice as a native drop-down list or list box
// would, so that the test control can choose as a user does. TSeam is the
// control's seam (a TItemsImpl).
#include <string>
#include <vector>

#include "framework/headless/NativeControl.h"

namespace headless {

template <typename TSeam>
class NativeItemList : public NativeControl, public TSeam {
 public:
  using NativeControl::NativeControl;

  void AddItem(const std::string& item) override { items_.push_back(item); }
  void ClearItems() override {
    items_.clear();
    index_ = -1;
  }
  int GetItemIndex() const override { return index_; }
  void SetItemIndex(int index) override {
    index_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  }

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

}  // namespace headless
