#pragma once
// A list box: entries in the order they were added (never sorted), at most
// one of them selected, and a double-click event.
#include <string>
#include <vector>

#include "framework/Control.h"
#include "framework/ListBoxImpl.h"

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  const std::string& GetItem(int index) const { return FItems.at(index); }
  void AddItem(const std::string& item);
  void Clear();

  // The selected entry, -1 when none is; an index outside the entries
  // selects none.
  int GetItemIndex() const;
  void SetItemIndex(int index);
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

  std::vector<std::string> FItems;
  int FItemIndex = -1;
  int FItemHeight = 13;
};
