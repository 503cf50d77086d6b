#pragma once
// A push button with its click event.
#include "framework/Control.h"
#include "framework/ModalResult.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  TNotifyEvent OnClick;
  // What a click does: hands the button's modal result to its form, then
  // fires the click event.
  virtual void Click();

  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  // The default button is the one that Enter presses.
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool isDefault) { FDefault = isDefault; }
  // The cancel button is the one that Escape presses.
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool isCancel) { FCancel = isCancel; }
  // The character that the ampersand in the caption marks, lower case; 0
  // when there is none.
  char GetAccessKey() const;

  void Command(WORD code) override;

 protected:
  TControlKind Kind() const override { return TControlKind::Button; }
  void FillParams(TControlParams& params) const override;

 private:
  TModalResult FModalResult = mrNone;
  bool FDefault = false;
  bool FCancel = false;
};
