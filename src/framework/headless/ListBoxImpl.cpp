#include "framework/ListBoxImpl.h"

#include <vector>

#include "framework/headless/NativeControl.h"

namespace {

// Keeps the entries and the selection as the native list would, so that the
// test control can select as a user does.
class HeadlessListBox final : public headless::NativeControl, public TListBoxImpl {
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
  void SetItemHeight(int) override {}

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

}  // namespace

std::unique_ptr<TControlImpl> CreateListBoxImpl(const TControlParams& params, TWindowImpl&,
                                                TControlHost& host) {
  return std::make_unique<HeadlessListBox>(params, host);
}
