/*
 * Makes the headless combo box from the shared item list alone; the parent window goes unused.
 */
#include "framework/ComboBoxImpl.h"

#include "framework/headless/NativeItemList.h"

std::unique_ptr<TControlImpl> CreateComboBoxImpl(const TControlParams& params, TWindowImpl&,
                                                 TControlHost& host) {
  return std::make_unique<headless::NativeItemList<TComboBoxImpl>>(params, host);
}
