#include "framework/ComboBoxImpl.h"

#include <vector>

#include "framework/headless/NativeControl.h"

namespace {

// Keeps the entries and the choice as the native drop-down list would, so
// that the test control can choose as a user does.
class HeadlessComboBox final : public headless::NativeControl, public TComboBoxImpl {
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

}  // namespace

std::unique_ptr<TControlImpl> CreateComboBoxImpl(const TControlParams& params, TWindowImpl&,
                                                 TControlHost& host) {
  return std::make_unique<HeadlessComboBox>(params, host);
}
