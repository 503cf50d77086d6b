#include "framework/CheckBoxImpl.h"

#include "framework/win32/NativeControl.h"

namespace {

// An automatic check box (KindOf in NativeControl.cpp): the system toggles
// it on a click or Space and then notifies the form.
class Win32CheckBox final : public win32::NativeControl, public TCheckBoxImpl {
 public:
  using NativeControl::NativeControl;

  bool GetChecked() const override {
    return Handle() != nullptr && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  void SetChecked(bool checked) override {
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

}  // namespace

std::unique_ptr<TControlImpl> CreateCheckBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host) {
  return std::make_unique<Win32CheckBox>(params, parent, host);
}
