#include "framework/ControlImpl.h"

#include <algorithm>

namespace {

// Controls of the headless backend have no window: they keep what a native
// control would keep (its text and selection) and report a focus move at once.
class HeadlessControl final : public TControlImpl {
 public:
  HeadlessControl(const TControlParams& params, TControlHost& host)
      : host_(host), text_(params.Text) {}

  void SetText(const std::string& text) override {
    text_ = text;
    selection_ = TSelection{};
  }
  std::string GetText() const override { return text_; }
  void SetBounds(const TRect&) override {}
  void SetEnabled(bool) override {}
  void SetVisible(bool) override {}
  void SetFocus() override { host_.NativeFocusReceived(); }
  TSelection GetSelection() const override { return selection_; }
  void SetSelection(const TSelection& selection) override {
    const int size = static_cast<int>(text_.size());
    selection_.Start = std::clamp(selection.Start, 0, size);
    selection_.Length = std::clamp(selection.Length, 0, size - selection_.Start);
  }
  void SetMaxLength(int) override {}
  void PlaceAfter(TControlImpl*) override {}
  int MeasureTextWidth(const std::string&) const override { return -1; }

 private:
  TControlHost& host_;
  std::string text_;
  TSelection selection_;
};

}  // namespace

std::unique_ptr<TControlImpl> CreateControlImpl(const TControlParams& params, TWindowImpl&,
                                                TControlHost& host) {
  return std::make_unique<HeadlessControl>(params, host);
}
