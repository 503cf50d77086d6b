#pragma once
// A check box: a caption with a box that a click checks or clears, and a
// click event that fires after the box has changed.
#include "framework/CheckBoxImpl.h"
#include "framework/Control.h"

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);

  bool GetChecked() const;
  // Changes the box without a click event, as setting it in code should.
  void SetChecked(bool checked);

  TNotifyEvent OnClick;

  void Command(WORD code) override;

 protected:
  TControlKind Kind() const override { return TControlKind::CheckBox; }
  std::unique_ptr<TControlImpl> MakeImpl(const TControlParams& params,
                                         TWindowImpl& parent) override;
  void ImplCreated() override;

 private:
  TCheckBoxImpl* BoxImpl() const;

  bool FChecked = false;
};
