/*
 * Holds the range, the position and the step settings, and forwards them to the native slider
 * while there is one. What is set earlier waits in the fields until ImplCreated replays it. The
 * minimum stays at or below the maximum, which the clamping relies on.
 */
#include "framework/TrackBar.h"

#include <algorithm>

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {}

TTrackBarImpl* TTrackBar::SliderImpl() const {
  return dynamic_cast<TTrackBarImpl*>(GetImpl());
}

std::unique_ptr<TControlImpl> TTrackBar::MakeImpl(const TControlParams& params,
                                                  TWindowImpl& parent) {
  return CreateTrackBarImpl(params, parent, *this);
}

void TTrackBar::ImplCreated() {
  if (TTrackBarImpl* slider = SliderImpl()) {
    // The range goes first: a slider that clamps, as the headless one does with its initial 0 to
    // 0, would otherwise lose the position.
    slider->SetRange(FMin, FMax);
    slider->SetFrequency(FFrequency);
    slider->SetLineSize(FLineSize);
    slider->SetPosition(FPosition);
  }
}

void TTrackBar::ApplyRange() {
  FPosition = std::clamp(FPosition, FMin, FMax);
  if (TTrackBarImpl* slider = SliderImpl()) {
    slider->SetRange(FMin, FMax);
    slider->SetPosition(FPosition);
  }
}

void TTrackBar::SetMin(int min) {
  FMin = min;
  // A minimum above the maximum pulls it along: from 0 to 10, SetMin(15) gives 15 to 15 and
  // position 15.
  FMax = std::max(FMax, FMin);
  ApplyRange();
}

void TTrackBar::SetMax(int max) {
  FMax = max;
  FMin = std::min(FMin, FMax);
  ApplyRange();
}

void TTrackBar::SetFrequency(int frequency) {
  FFrequency = frequency;
  if (TTrackBarImpl* slider = SliderImpl()) {
    slider->SetFrequency(frequency);
  }
}

void TTrackBar::SetLineSize(int lineSize) {
  FLineSize = lineSize;
  if (TTrackBarImpl* slider = SliderImpl()) {
    slider->SetLineSize(lineSize);
  }
}

int TTrackBar::GetPosition() const {
  // The user drags the native slider without asking.
  const TTrackBarImpl* slider = SliderImpl();
  return slider != nullptr ? std::clamp(slider->GetPosition(), FMin, FMax) : FPosition;
}

void TTrackBar::SetPosition(int position) {
  FPosition = std::clamp(position, FMin, FMax);
  if (TTrackBarImpl* slider = SliderImpl()) {
    slider->SetPosition(FPosition);
  }
}
