#include "framework/ControlImpl.h"

#include <commctrl.h>

#include "framework/Application.h"
#include "framework/win32/Text.h"
#include "framework/win32/Windows.h"

namespace {

bool IsEdit(TControlKind kind) {
  return kind == TControlKind::Edit || kind == TControlKind::MaskEdit;
}

// A control of the win32 backend is a native child window of the form: a
// button, a static or an edit field of the system, subclassed so that focus
// and typed characters reach the portable control.
class Win32Control final : public TControlImpl {
 public:
  Win32Control(const TControlParams& params, TWindowImpl& parent, TControlHost& host)
      : host_(host), kind_(params.Kind) {
    const wchar_t* className = L"BUTTON";
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
    switch (params.Kind) {
      case TControlKind::Button:
        style |= params.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        break;
      case TControlKind::Label:
      case TControlKind::StaticText:
        className = L"STATIC";
        style |= SS_LEFT;
        break;
      case TControlKind::Edit:
      case TControlKind::MaskEdit:
        className = L"EDIT";
        style |= ES_AUTOHSCROLL;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    }
    if (params.Visible) {
      style |= WS_VISIBLE;
    }
    if (!params.Enabled) {
      style |= WS_DISABLED;
    }
    if (params.TabStop) {
      style |= WS_TABSTOP;
    }
    handle_ =
        CreateWindowExW(exStyle, className, Widen(params.Text).c_str(), style, params.Bounds.Left,
                        params.Bounds.Top, params.Bounds.Width, params.Bounds.Height,
                        parent.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(params.Id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr) {
      return;
    }
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(win32::FormFont(parent.Handle())),
                 FALSE);
    SetWindowSubclass(handle_, &Win32Control::Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
    if (params.MaxLength > 0) {
      SetMaxLength(params.MaxLength);
    }
  }

  ~Win32Control() override {
    if (handle_ != nullptr) {
      RemoveWindowSubclass(handle_, &Win32Control::Procedure, 1);
      DestroyWindow(handle_);
    }
  }

  void SetText(const std::string& text) override { SetWindowTextW(handle_, Widen(text).c_str()); }

  std::string GetText() const override {
    const int length = GetWindowTextLengthW(handle_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(handle_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return Narrow(text);
  }

  void SetBounds(const TRect& bounds) override {
    MoveWindow(handle_, bounds.Left, bounds.Top, bounds.Width, bounds.Height, TRUE);
  }
  void SetEnabled(bool enabled) override { EnableWindow(handle_, enabled ? TRUE : FALSE); }
  void SetVisible(bool visible) override { ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE); }
  void SetFocus() override { ::SetFocus(handle_); }

  TSelection GetSelection() const override {
    if (!IsEdit(kind_)) {
      return {};
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return TSelection{static_cast<int>(start), static_cast<int>(end - start)};
  }

  void SetSelection(const TSelection& selection) override {
    if (IsEdit(kind_)) {
      SendMessageW(handle_, EM_SETSEL, static_cast<WPARAM>(selection.Start),
                   static_cast<LPARAM>(selection.Start + selection.Length));
    }
  }

  void SetMaxLength(int length) override {
    if (IsEdit(kind_)) {
      SendMessageW(handle_, EM_SETLIMITTEXT, static_cast<WPARAM>(length), 0);
    }
  }

  void PlaceAfter(TControlImpl* previous) override {
    HWND after = previous != nullptr ? static_cast<Win32Control*>(previous)->handle_ : HWND_TOP;
    SetWindowPos(handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  int MeasureTextWidth(const std::string& text) const override {
    if (kind_ != TControlKind::Label && kind_ != TControlKind::StaticText) {
      return -1;
    }
    HDC context = GetDC(handle_);
    HGDIOBJ old =
        SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
    const std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(context, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(context, old);
    ReleaseDC(handle_, context);
    return size.cx;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Control*>(data);
    switch (message) {
      case WM_SETFOCUS: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        RunGuarded([self] { self->host_.NativeFocusReceived(); });
        return result;
      }
      case WM_CHAR:
        if (IsEdit(self->kind_)) {
          const std::string key = Narrow(std::wstring(1, static_cast<wchar_t>(wParam)));
          bool handled = false;
          if (key.size() == 1) {
            RunGuarded([&] { handled = self->host_.NativeKeyPress(key[0]); });
          }
          if (handled) {
            return 0;
          }
        }
        break;
      case WM_KEYDOWN:
        // Delete never comes as a character; a masked field blanks instead.
        if (self->kind_ == TControlKind::MaskEdit && wParam == VK_DELETE) {
          RunGuarded([self] { self->host_.NativeKeyPress('\x7F'); });
          return 0;
        }
        break;
      case WM_PASTE:
      case WM_CUT:
      case WM_CLEAR:
        // Text that arrives in one piece would bypass the mask.
        if (self->kind_ == TControlKind::MaskEdit) {
          return 0;
        }
        break;
      case WM_NCDESTROY:
        // The form went first and took its children along.
        RemoveWindowSubclass(window, &Win32Control::Procedure, 1);
        self->handle_ = nullptr;
        break;
      default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
  }

  TControlHost& host_;
  TControlKind kind_;
  HWND handle_ = nullptr;
};

}  // namespace

std::unique_ptr<TControlImpl> CreateControlImpl(const TControlParams& params, TWindowImpl& parent,
                                                TControlHost& host) {
  return std::make_unique<Win32Control>(params, parent, host);
}
