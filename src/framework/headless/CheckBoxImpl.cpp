#include "framework/CheckBoxImpl.h"

#include "framework/headless/NativeControl.h"

namespace {

// Keeps the check; a click toggles it through headless::Click, as the
// native automatic check box toggles itself before it notifies.
class HeadlessCheckBox final : public headless::NativeControl, public TCheckBoxImpl {
 public:
  using NativeControl::NativeControl;

  bool GetChecked() const override { return checked_; }
  void SetChecked(bool checked) override { checked_ = checked; }

 private:
  bool checked_ = false;
};

}  // namespace

std::unique_ptr<TControlImpl> CreateCheckBoxImpl(const TControlParams& params, TWindowImpl&,
                                                 TControlHost& host) {
  return std::make_unique<HeadlessCheckBox>(params, host);
}
