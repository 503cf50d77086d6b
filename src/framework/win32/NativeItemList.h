#pragma once
// A native drop-down list or list box: the same four messages under the
// names of each (CB_ADDSTRING or LB_ADDSTRING, ...). TSeam is the control's
// seam (a TItemsImpl).
#include <string>

#include "framework/win32/NativeControl.h"
#include "framework/win32/Text.h"

namespace win32 {

struct ItemMessages {
  UINT Add;
  UINT Reset;
  UINT GetChoice;
  UINT SetChoice;
  LRESULT Error;
};

template <typename TSeam, const ItemMessages& Messages>
class NativeItemList : public NativeControl, public TSeam {
 public:
  using NativeControl::NativeControl;

  void AddItem(const std::string& item) override {
    SendMessageW(Handle(), Messages.Add, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
  }
  void ClearItems() override { SendMessageW(Handle(), Messages.Reset, 0, 0); }
  int GetItemIndex() const override {
    if (Handle() == nullptr) {
      return -1;
    }
    const LRESULT index = SendMessageW(Handle(), Messages.GetChoice, 0, 0);
    return index == Messages.Error ? -1 : static_cast<int>(index);
  }
  void SetItemIndex(int index) override {
    SendMessageW(Handle(), Messages.SetChoice, static_cast<WPARAM>(index), 0);
  }
};

}  // namespace win32
