#pragma once
// A list box: entries in the order they were added (never sorted), at most
// one of them selected, and a double-click event.
#include "framework/ItemList.h"
#include "framework/ListBoxImpl.h"

class TListBox : public TCustomItemList {
 public:
  explicit TListBox(TComponent* owner) : TCustomItemList(owner) {}

  int GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(int height);

  // The user moved the selection (a click or a key).
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

  void Command(WORD code) override;

 protected:
  TControlKind Kind() const override { return TControlKind::ListBox; }
  std::unique_ptr<TControlImpl> MakeImpl(const TControlParams& params,
                                         TWindowImpl& parent) override;
  void ImplCreated() override;

 private:
  TListBoxImpl* ListImpl() const;

  int FItemHeight = 13;
};
