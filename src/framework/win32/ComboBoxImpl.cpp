/*
 * Fills the shared item list template with the combo box messages and hands the result out as a
 * plain control. CB_ERR is the answer that the template reports as index -1.
 */
#include "framework/ComboBoxImpl.h"

#include "framework/win32/NativeItemList.h"

namespace {

constexpr win32::ItemMessages kComboMessages{CB_ADDSTRING, CB_RESETCONTENT, CB_GETCURSEL,
                                             CB_SETCURSEL, CB_ERR};

}  // namespace

std::unique_ptr<TControlImpl> CreateComboBoxImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host) {
  return std::make_unique<win32::NativeItemList<TComboBoxImpl, kComboMessages>>(params, parent,
                                                                                host);
}
