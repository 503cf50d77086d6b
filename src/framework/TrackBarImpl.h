#pragma once
// The backend seam of a track bar: a slider over a range of positions.
#include <memory>

#include "framework/ControlImpl.h"

class TTrackBarImpl {
 public:
  virtual void SetRange(int min, int max) = 0;
  // A tick mark every so many positions.
  virtual void SetFrequency(int frequency) = 0;
  // How far an arrow key moves the slider.
  virtual void SetLineSize(int lineSize) = 0;
  virtual int GetPosition() const = 0;
  virtual void SetPosition(int position) = 0;

 protected:
  ~TTrackBarImpl() = default;
};

// A native control that is also a TTrackBarImpl.
std::unique_ptr<TControlImpl> CreateTrackBarImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host);
