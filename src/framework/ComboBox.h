#pragma once
// A drop-down list: a closed field that shows the chosen entry and opens to a
// list of fixed entries, in the order they were added; nothing can be typed.
#include <string>
#include <vector>

#include "framework/ComboBoxImpl.h"
#include "framework/Control.h"

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  const std::string& GetItem(int index) const { return FItems.at(index); }
  void AddItem(const std::string& item);
  void Clear();

  // The chosen entry, -1 when none is; an index outside the entries chooses
  // none. Setting it raises no OnChange.
  int GetItemIndex() const;
  void SetItemIndex(int index);

  // The user chose an entry (with the mouse or a key).
  TNotifyEvent OnChange;

  void Command(WORD code) override;

 protected:
  TControlKind Kind() const override { return TControlKind::ComboBox; }
  std::unique_ptr<TControlImpl> MakeImpl(const TControlParams& params,
                                         TWindowImpl& parent) override;
  void ImplCreated() override;

 private:
  TComboBoxImpl* ComboImpl() const;

  std::vector<std::string> FItems;
  int FItemIndex = -1;
};
