/*
 * Edits a line of text one character at a time: KeyPress reads text and selection, changes a copy,
 * and writes both back. Without a native control the selection is empty at position 0 and setting
 * it does nothing.
 */
#include "framework/Edit.h"

#include <algorithm>

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {}

void TCustomEdit::SetMaxLength(int length) {
  FMaxLength = length;
  if (GetImpl() != nullptr) {
    GetImpl()->SetMaxLength(length);
  }
}

void TCustomEdit::FillParams(TControlParams& params) const {
  TWinControl::FillParams(params);
  params.MaxLength = FMaxLength;
  params.PasswordChar = FPasswordChar;
}

TSelection TCustomEdit::GetSelection() const {
  return GetImpl() != nullptr ? GetImpl()->GetSelection() : TSelection{};
}

void TCustomEdit::SetSelection(const TSelection& selection) {
  if (GetImpl() != nullptr) {
    GetImpl()->SetSelection(selection);
  }
}

void TCustomEdit::SelectAll() {
  // Takes the base class's text, so a GetText override does not affect the length.
  SetSelection(TSelection{0, static_cast<int>(TControl::GetText().size())});
}

void TCustomEdit::DoEnter() {
  SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::KeyPress(char key) {
  std::string text = TControl::GetText();
  const int size = static_cast<int>(text.size());
  TSelection selection = GetSelection();
  // Start is clamped first because the limit for Length depends on it.
  selection.Start = std::clamp(selection.Start, 0, size);
  selection.Length = std::clamp(selection.Length, 0, size - selection.Start);
  if (key == '\b') {
    // With "abc" and the caret at 2, this selects the "b" and leaves "ac" with the caret at 1.
    if (selection.Length == 0 && selection.Start > 0) {
      --selection.Start;
      selection.Length = 1;
    }
    text.erase(selection.Start, selection.Length);
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    // Selected characters are about to go, so they do not count: a full field of 5 with 2 selected
    // still takes a key.
    if (FMaxLength > 0 && size - selection.Length >= FMaxLength) {
      return;
    }
    text.replace(selection.Start, selection.Length, 1, key);
    ++selection.Start;
  } else {
    return;
  }
  TControl::SetText(text);
  SetSelection(TSelection{selection.Start, 0});
}
