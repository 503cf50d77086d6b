#include "framework/ListBoxImpl.h"

#include "framework/win32/NativeControl.h"
#include "framework/win32/Text.h"

namespace {

class Win32ListBox final : public win32::NativeControl, public TListBoxImpl {
 public:
  using NativeControl::NativeControl;

  void AddItem(const std::string& item) override {
    SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
  }
  void ClearItems() override { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }
  int GetItemIndex() const override {
    if (Handle() == nullptr) {
      return -1;
    }
    const LRESULT index = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
  }
  void SetItemIndex(int index) override {
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  void SetItemHeight(int height) override {
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(height));
  }
};

}  // namespace

std::unique_ptr<TControlImpl> CreateListBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                TControlHost& host) {
  return std::make_unique<Win32ListBox>(params, parent, host);
}
