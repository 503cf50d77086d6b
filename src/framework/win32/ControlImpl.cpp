/*
 * Makes a control that needs nothing beyond the common native window; params.Kind decides which
 * system class it gets.
 */
#include "framework/ControlImpl.h"

#include "framework/win32/NativeControl.h"

std::unique_ptr<TControlImpl> CreateControlImpl(const TControlParams& params, TWindowImpl& parent,
                                                TControlHost& host) {
  return std::make_unique<win32::NativeControl>(params, parent, host);
}
