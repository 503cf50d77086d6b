/*
 * Builds the list box from the shared item list template and adds the one setting that the
 * drop-down list does not have.
 */
#include "framework/ListBoxImpl.h"

#include "framework/win32/NativeItemList.h"

namespace {

constexpr win32::ItemMessages kListMessages{LB_ADDSTRING, LB_RESETCONTENT, LB_GETCURSEL,
                                            LB_SETCURSEL, LB_ERR};

class Win32ListBox final : public win32::NativeItemList<TListBoxImpl, kListMessages> {
 public:
  using NativeItemList::NativeItemList;

  // The entry index is 0 because the height holds for the whole list unless entries are
  // owner-drawn with varying heights.
  void SetItemHeight(int height) override {
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(height));
  }
};

}  // namespace

std::unique_ptr<TControlImpl> CreateListBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                TControlHost& host) {
  return std::make_unique<Win32ListBox>(params, parent, host);
}
