#pragma once
// A push button with its click event.
#include "framework/Control.h"

// Modal results (mrOk is 1).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  TNotifyEvent OnClick;
  // What a click does: the click event.
  virtual void Click();

  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool isDefault) { FDefault = isDefault; }

  void Command(WORD code) override;

 protected:
  TControlKind Kind() const override { return TControlKind::Button; }
  void FillParams(TControlParams& params) const override;

 private:
  TModalResult FModalResult = mrNone;
  bool FDefault = false;
};
