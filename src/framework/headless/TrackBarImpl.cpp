/*
 * Stands in for the native slider with a range and a position kept inside it; tick marks and line
 * size have no effect. TTrackBar reaches the slider interface by a cast from the control made
 * here.
 */
#include "framework/TrackBarImpl.h"

#include <algorithm>

#include "framework/headless/NativeControl.h"

namespace {

// Keeps the range and the position, clamping as the native slider does.
class HeadlessTrackBar final : public headless::NativeControl, public TTrackBarImpl {
 public:
  using NativeControl::NativeControl;

  void SetRange(int min, int max) override {
    min_ = min;
    max_ = max;
    // Position 8 becomes 5 when the range shrinks to 0 to 5.
    position_ = std::clamp(position_, min_, max_);
  }
  void SetFrequency(int) override {}
  void SetLineSize(int) override {}
  int GetPosition() const override { return position_; }
  void SetPosition(int position) override { position_ = std::clamp(position, min_, max_); }

 private:
  // Until SetRange is called, each position set ends up as 0.
  int min_ = 0;
  int max_ = 0;
  int position_ = 0;
};

}  // namespace

std::unique_ptr<TControlImpl> CreateTrackBarImpl(const TControlParams& params, TWindowImpl&,
                                                 TControlHost& host) {
  return std::make_unique<HeadlessTrackBar>(params, host);
}
