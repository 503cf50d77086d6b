#pragma once
// A control of the win32 backend is a native child window of the form (a
// button, a static, an edit field, a list box or a track bar of the system),
// subclassed so that focus and typed characters reach the portable control.
// The list box and the track bar build on this.
#include <string>

#include "framework/ControlImpl.h"
#include "platform/Api.h"

namespace win32 {

class NativeControl : public TControlImpl {
 public:
  NativeControl(const TControlParams& params, TWindowImpl& parent, TControlHost& host);
  ~NativeControl() override;

  void SetText(const std::string& text) override;
  std::string GetText() const override;
  void SetBounds(const TRect& bounds) override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void SetFocus() override;
  TSelection GetSelection() const override;
  void SetSelection(const TSelection& selection) override;
  void SetMaxLength(int length) override;
  void PlaceAfter(TControlImpl* previous) override;
  int MeasureTextWidth(const std::string& text) const override;

 protected:
  // nullptr once the form has taken the window along.
  HWND Handle() const { return handle_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR data);

  TControlHost& host_;
  TControlKind kind_;
  HWND handle_ = nullptr;
};

}  // namespace win32
