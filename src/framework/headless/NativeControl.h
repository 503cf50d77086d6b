#pragma once
// Controls of the headless backend have no window: they keep what a native
// control would keep (its text and selection) and report a focus move at once.
// The list box and the track bar build on this.
#include <string>

#include "framework/ControlImpl.h"

namespace headless {

class NativeControl : public TControlImpl {
 public:
  NativeControl(const TControlParams& params, TControlHost& host);

  void SetText(const std::string& text) override;
  std::string GetText() const override { return text_; }
  void SetBounds(const TRect&) override {}
  void SetEnabled(bool) override {}
  void SetVisible(bool) override {}
  void SetFocus() override { host_.NativeFocusReceived(); }
  TSelection GetSelection() const override { return selection_; }
  void SetSelection(const TSelection& selection) override;
  void SetMaxLength(int) override {}
  void PlaceAfter(TControlImpl*) override {}
  int MeasureTextWidth(const std::string&) const override { return -1; }

 private:
  TControlHost& host_;
  std::string text_;
  TSelection selection_;
};

}  // namespace headless
