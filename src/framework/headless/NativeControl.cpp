/*
 * Keeps a windowless control's text and a selection that lies within it.
 */
#include "framework/headless/NativeControl.h"

#include <algorithm>

namespace headless {

NativeControl::NativeControl(const TControlParams& params, TControlHost& host)
    : host_(host), text_(params.Text) {}

void NativeControl::SetText(const std::string& text) {
  text_ = text;
  // The old selection might reach past the new text.
  selection_ = TSelection{};
}

void NativeControl::SetSelection(const TSelection& selection) {
  const int size = static_cast<int>(text_.size());
  selection_.Start = std::clamp(selection.Start, 0, size);
  // In a text of size 5, start 3 with length 9 becomes length 2.
  selection_.Length = std::clamp(selection.Length, 0, size - selection_.Start);
}

}  // namespace headless
