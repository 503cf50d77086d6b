#include "framework/MaskEdit.h"

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TMaskEdit::SetEditMask(const std::string& mask) {
  const std::string value = GetText();
  FMaskText = mask;
  FMask = TEditMask(mask);
  SetMaxLength(FMask.IsEmpty() ? 0 : FMask.Length());
  SetText(value);
}

std::string TMaskEdit::GetEditText() const {
  return TControl::GetText();
}

std::string TMaskEdit::GetText() const {
  return FMask.IsEmpty() ? TControl::GetText() : FMask.Value(TControl::GetText());
}

void TMaskEdit::SetText(const std::string& text) {
  TControl::SetText(FMask.IsEmpty() ? text : FMask.Format(text));
}

void TMaskEdit::KeyPress(char key) {
  if (FMask.IsEmpty()) {
    TCustomEdit::KeyPress(key);
    return;
  }
  const TSelection selection = GetSelection();
  TEditMask::TEditResult result;
  if (key == '\b') {
    result = FMask.Erase(GetEditText(), selection);
  } else if (key == '\x7F') {
    // Delete: blanks the selection, or the place under the caret.
    result = FMask.Erase(GetEditText(),
                         TSelection{selection.Start, selection.Length > 0 ? selection.Length : 1});
    result.Caret = selection.Start;
  } else {
    result = FMask.Type(GetEditText(), selection, key);
  }
  if (!result.Accepted) {
    return;
  }
  TControl::SetText(result.Text);
  SetSelection(TSelection{result.Caret, 0});
}

bool TMaskEdit::NativeKeyPress(char key) {
  if (FMask.IsEmpty()) {
    return false;
  }
  // Copying (Ctrl+C) and the like stay with the native field; pasting is
  // refused there, since pasted text would bypass the mask.
  if (static_cast<unsigned char>(key) < 0x20 && key != '\b') {
    return false;
  }
  KeyPress(key);
  return true;
}
