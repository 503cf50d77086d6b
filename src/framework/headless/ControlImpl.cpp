/*
 * Makes the plain headless control, which has no window and so ignores the parent.
 */
#include "framework/ControlImpl.h"

#include "framework/headless/NativeControl.h"

std::unique_ptr<TControlImpl> CreateControlImpl(const TControlParams& params, TWindowImpl&,
                                                TControlHost& host) {
  return std::make_unique<headless::NativeControl>(params, host);
}
