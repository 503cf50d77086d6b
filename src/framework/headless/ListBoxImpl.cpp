/*
 * Makes the headless list box from the shared item list, which keeps the entries and the choice;
 * the class adds just an item height that it ignores.
 */
#include "framework/ListBoxImpl.h"

#include "framework/headless/NativeItemList.h"

namespace {

// Entries have no pixels here.
class HeadlessListBox final : public headless::NativeItemList<TListBoxImpl> {
 public:
  using NativeItemList::NativeItemList;

  void SetItemHeight(int) override {}
};

}  // namespace

std::unique_ptr<TControlImpl> CreateListBoxImpl(const TControlParams& params, TWindowImpl&,
                                                TControlHost& host) {
  return std::make_unique<HeadlessListBox>(params, host);
}
