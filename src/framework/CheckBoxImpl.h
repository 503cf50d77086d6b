#pragma once
// The backend seam of a check box: a native box that checks or clears itself
// when clicked.
#include <memory>

#include "framework/ControlImpl.h"

class TCheckBoxImpl {
 public:
  virtual bool GetChecked() const = 0;
  virtual void SetChecked(bool checked) = 0;

 protected:
  ~TCheckBoxImpl() = default;
};

// A native control that is also a TCheckBoxImpl.
std::unique_ptr<TControlImpl> CreateCheckBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host);
