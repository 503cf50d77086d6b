#pragma once
// An edit field of one line. Typing that arrives as characters (the headless
// backend, and every masked field) is edited here; a native field edits its
// own text otherwise.
#include "framework/Control.h"

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);

  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int length);
  // A field for a secret shows this character for each one typed (0: the
  // text itself). Set before the form makes its window, as a form
  // description does.
  char GetPasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char passwordChar) { FPasswordChar = passwordChar; }
  TSelection GetSelection() const;
  void SetSelection(const TSelection& selection);
  void SelectAll();

  // One typed character: printable ones replace the selection, '\b' deletes
  // the selection or the character before the caret.
  virtual void KeyPress(char key);

  void DoEnter() override;

 protected:
  void FillParams(TControlParams& params) const override;

 private:
  int FMaxLength = 0;
  char FPasswordChar = 0;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}

 protected:
  TControlKind Kind() const override { return TControlKind::Edit; }
};
