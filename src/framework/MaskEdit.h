#pragma once
// An edit field whose text follows an edit mask: typing fills the open places
// and skips the literals; the text reads blanks as spaces.
#include <string>

#include "framework/Edit.h"
#include "framework/EditMask.h"

class TMaskEdit : public TCustomEdit {
 public:
  explicit TMaskEdit(TComponent* owner);

  std::string GetEditMask() const { return FMaskText; }
  void SetEditMask(const std::string& mask);
  // What the field shows: literals and the blank character in place.
  std::string GetEditText() const;
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void KeyPress(char key) override;

 protected:
  TControlKind Kind() const override { return TControlKind::MaskEdit; }
  bool NativeKeyPress(char key) override;

 private:
  std::string FMaskText;
  TEditMask FMask;
};
