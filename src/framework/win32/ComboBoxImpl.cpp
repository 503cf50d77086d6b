#include "framework/ComboBoxImpl.h"

#include "framework/win32/NativeControl.h"
#include "framework/win32/Text.h"

namespace {

class Win32ComboBox final : public win32::NativeControl, public TComboBoxImpl {
 public:
  using NativeControl::NativeControl;

  void AddItem(const std::string& item) override {
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
  }
  void ClearItems() override { SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }
  int GetItemIndex() const override {
    if (Handle() == nullptr) {
      return -1;
    }
    const LRESULT index = SendMessageW(Handle(), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
  }
  void SetItemIndex(int index) override {
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
};

}  // namespace

std::unique_ptr<TControlImpl> CreateComboBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host) {
  return std::make_unique<Win32ComboBox>(params, parent, host);
}
