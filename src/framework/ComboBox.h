#pragma once
// A drop-down list: a closed field that shows the chosen entry and opens to a
// list of fixed entries, in the order they were added; nothing can be typed.
#include "framework/ComboBoxImpl.h"
#include "framework/ItemList.h"

class TComboBox : public TCustomItemList {
 public:
  explicit TComboBox(TComponent* owner) : TCustomItemList(owner) {}

  // The user chose an entry (with the mouse or a key).
  TNotifyEvent OnChange;

  void Command(WORD code) override;

 protected:
  TControlKind Kind() const override { return TControlKind::ComboBox; }
  std::unique_ptr<TControlImpl> MakeImpl(const TControlParams& params,
                                         TWindowImpl& parent) override;
};
