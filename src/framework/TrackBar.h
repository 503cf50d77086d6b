#pragma once
// A track bar: a slider over the positions Min to Max, with tick marks every
// Frequency positions; a position outside the range goes to the nearer end.
#include "framework/Control.h"
#include "framework/TrackBarImpl.h"

class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* owner);

  int GetMin() const { return FMin; }
  int GetMax() const { return FMax; }
  void SetMin(int min);
  void SetMax(int max);
  int GetFrequency() const { return FFrequency; }
  void SetFrequency(int frequency);
  int GetLineSize() const { return FLineSize; }
  void SetLineSize(int lineSize);
  int GetPosition() const;
  void SetPosition(int position);

 protected:
  TControlKind Kind() const override { return TControlKind::TrackBar; }
  std::unique_ptr<TControlImpl> MakeImpl(const TControlParams& params,
                                         TWindowImpl& parent) override;
  void ImplCreated() override;

 private:
  TTrackBarImpl* SliderImpl() const;
  void ApplyRange();

  int FMin = 0;
  int FMax = 10;
  int FFrequency = 1;
  int FLineSize = 1;
  int FPosition = 0;
};
