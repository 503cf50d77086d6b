/*
 * Puts the portable track bar on the system's slider by translating each call into one or two
 * messages to the native window.
 */
#include "framework/TrackBarImpl.h"

#include <commctrl.h>

#include "framework/win32/NativeControl.h"

namespace {

class Win32TrackBar final : public win32::NativeControl, public TTrackBarImpl {
 public:
  using NativeControl::NativeControl;

  void SetRange(int min, int max) override {
    // Only the second message redraws, so the slider is not painted with half of the new range.
    SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(min));
    SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(max));
  }
  void SetFrequency(int frequency) override {
    // Takes effect because the window is created with TBS_AUTOTICKS.
    SendMessageW(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(frequency), 0);
  }
  void SetLineSize(int lineSize) override {
    SendMessageW(Handle(), TBM_SETLINESIZE, 0, static_cast<LPARAM>(lineSize));
  }
  int GetPosition() const override {
    // Zero stands in once the form has taken the window along.
    return Handle() != nullptr ? static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0)) : 0;
  }
  void SetPosition(int position) override {
    // TRUE moves the thumb on screen too; the system sends no scroll notification for a position
    // set this way.
    SendMessageW(Handle(), TBM_SETPOS, TRUE, static_cast<LPARAM>(position));
  }
};

}  // namespace

std::unique_ptr<TControlImpl> CreateTrackBarImpl(const TControlParams& params, TWindowImpl& parent,
                                                 TControlHost& host) {
  return std::make_unique<Win32TrackBar>(params, parent, host);
}
