/*
 * Wraps one system child window per portable control. The constructor turns the params into a
 * window class and styles, creates the window inside its form and hooks Procedure into its
 * messages. From there focus and typed keys go to host_, and what is not consumed goes on to the
 * system's own procedure. The setters and getters act on handle_ directly. Either side may end
 * first: the destructor destroys the window, or the end of the window clears handle_.
 */
#include "framework/win32/NativeControl.h"

#include <commctrl.h>

#include <string>

#include "framework/Application.h"
#include "framework/win32/FormWindows.h"
#include "framework/win32/Gdi.h"
#include "framework/win32/Text.h"
#include "platform/Exception.h"

namespace win32 {

namespace {

bool IsEdit(TControlKind kind) {
  return kind == TControlKind::Edit || kind == TControlKind::MaskEdit;
}

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// Gives the parts of the window that depend on the kind; the constructor adds the child, visible,
// disabled and tab stop styles.
WindowKind KindOf(const TControlParams& params) {
  switch (params.Kind) {
    case TControlKind::Button:
      return {L"BUTTON", static_cast<DWORD>(params.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    case TControlKind::CheckBox:
      return {L"BUTTON", static_cast<DWORD>(BS_AUTOCHECKBOX), 0};
    case TControlKind::Label:
    case TControlKind::StaticText:
      return {L"STATIC", SS_LEFT, 0};
    case TControlKind::Edit:
    case TControlKind::MaskEdit:
      return {L"EDIT",
              static_cast<DWORD>(ES_AUTOHSCROLL | (params.PasswordChar != 0 ? ES_PASSWORD : 0)),
              WS_EX_CLIENTEDGE};
    case TControlKind::ListBox:
      // Entries stay in the order they come; the height is the one asked
      // for, not rounded down to whole entries.
      return {L"LISTBOX",
              static_cast<DWORD>(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL),
              WS_EX_CLIENTEDGE};
    case TControlKind::ComboBox:
      // A list to choose from, nothing to type; the entries stay in order.
      return {L"COMBOBOX", static_cast<DWORD>(CBS_DROPDOWNLIST | WS_VSCROLL), 0};
    case TControlKind::TrackBar:
      return {TRACKBAR_CLASSW, static_cast<DWORD>(TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS), 0};
  }
  // Reached only by a value outside the enumeration, which becomes an empty static.
  return {L"STATIC", 0, 0};
}

}  // namespace

NativeControl::NativeControl(const TControlParams& params, TWindowImpl& parent, TControlHost& host)
    : host_(host), kind_(params.Kind) {
  const WindowKind kind = KindOf(params);
  DWORD style = WS_CHILD | kind.style;
  if (params.Visible) {
    style |= WS_VISIBLE;
  }
  if (!params.Enabled) {
    style |= WS_DISABLED;
  }
  if (params.TabStop) {
    style |= WS_TABSTOP;
  }
  // For a child window the menu argument carries the control's identifier, hence the cast of
  // params.Id.
  handle_ = CreateWindowExW(
      kind.exStyle, kind.className, Widen(params.Text).c_str(), style, params.Bounds.Left,
      params.Bounds.Top, params.Bounds.Width, params.Bounds.Height, parent.Handle(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(params.Id)), GetModuleHandleW(nullptr), nullptr);
  if (handle_ == nullptr) {
    throw Exception("Das Steuerelement " + Narrow(kind.className) + " \"" + params.Text +
                    "\" konnte nicht erstellt werden (Fehler " + std::to_string(GetLastError()) +
                    ")");
  }
  // The font comes from the form's entry in the window table. A parent without an entry yields
  // nullptr, which selects the system font.
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont(parent.Handle())), FALSE);
  // Hooked in after creation, so Procedure sees no creation messages. The procedure and the id 1
  // together name the hook, and its removal must pass the same pair.
  SetWindowSubclass(handle_, &NativeControl::Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  // Zero or less leaves the field at the system's own limit.
  if (params.MaxLength > 0) {
    SetMaxLength(params.MaxLength);
  }
  if (IsEdit(kind_) && params.PasswordChar != 0) {
    // ES_PASSWORD alone would show the system's default character. The step through unsigned char
    // keeps a code above 127 from being sign-extended: 0xB7 stays 183.
    SendMessageW(handle_, EM_SETPASSWORDCHAR,
                 static_cast<WPARAM>(static_cast<unsigned char>(params.PasswordChar)), 0);
  }
}

NativeControl::~NativeControl() {
  // The hook goes first, so that the messages of DestroyWindow no longer reach an object that is
  // being destroyed. A null handle means the window has already gone.
  if (handle_ != nullptr) {
    RemoveWindowSubclass(handle_, &NativeControl::Procedure, 1);
    DestroyWindow(handle_);
  }
}

void NativeControl::SetText(const std::string& text) {
  SetWindowTextW(handle_, Widen(text).c_str());
}

std::string NativeControl::GetText() const {
  const int length = GetWindowTextLengthW(handle_);
  // One more character makes room for the terminator. The reported length may exceed the real one,
  // so the text is cut to what was actually copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(handle_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Narrow(text);
}

void NativeControl::SetBounds(const TRect& bounds) {
  MoveWindow(handle_, bounds.Left, bounds.Top, bounds.Width, bounds.Height, TRUE);
}

void NativeControl::SetEnabled(bool enabled) {
  EnableWindow(handle_, enabled ? TRUE : FALSE);
}

void NativeControl::SetVisible(bool visible) {
  ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}

void NativeControl::SetFocus() {
  ::SetFocus(handle_);
}

TSelection NativeControl::GetSelection() const {
  if (!IsEdit(kind_)) {
    return {};
  }
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  // The system gives the end position, the portable side wants a length: 2 to 5 becomes start 2,
  // length 3.
  return TSelection{static_cast<int>(start), static_cast<int>(end - start)};
}

void NativeControl::SetSelection(const TSelection& selection) {
  if (IsEdit(kind_)) {
    SendMessageW(handle_, EM_SETSEL, static_cast<WPARAM>(selection.Start),
                 static_cast<LPARAM>(selection.Start + selection.Length));
  }
}

// The limit holds for what the user enters; SetText can still put in a longer text.
void NativeControl::SetMaxLength(int length) {
  if (IsEdit(kind_)) {
    SendMessageW(handle_, EM_SETLIMITTEXT, static_cast<WPARAM>(length), 0);
  }
}

// The order of siblings is also the order in which Tab visits them. Without a previous native
// control, or when its window is gone, this one goes to the front, since HWND_TOP is the null
// handle.
void NativeControl::PlaceAfter(TControlImpl* previous) {
  auto* before = dynamic_cast<NativeControl*>(previous);
  HWND after = before != nullptr ? before->handle_ : HWND_TOP;
  SetWindowPos(handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Only labels and static texts are measured; -1 tells the caller that there is no width for this
// kind.
int NativeControl::MeasureTextWidth(const std::string& text) const {
  if (kind_ != TControlKind::Label && kind_ != TControlKind::StaticText) {
    return -1;
  }
  const UniqueWindowDc context(GetDC(handle_), WindowDcTraits{handle_});
  // A fresh device context carries the system's default font, so the control's own is selected
  // before measuring. The guard is declared after the context and therefore puts the old font back
  // before the context is released.
  const HGDIOBJ old = SelectObject(
      context.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
  const ScopeGuard deselect([&context, old] { SelectObject(context.Get(), old); });
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(context.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

LRESULT CALLBACK NativeControl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<NativeControl*>(data);
  switch (message) {
    case WM_SETFOCUS: {
      // The system's handling runs first, so the control has finished taking the focus when the
      // host hears of it.
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      RunGuarded([self] { self->host_.NativeFocusReceived(); });
      return result;
    }
    case WM_CHAR:
      if (IsEdit(self->kind_)) {
        // The host works with single bytes of the program's code page, so the UTF-16 unit is
        // converted before it is offered.
        const std::string key = Narrow(std::wstring(1, static_cast<wchar_t>(wParam)));
        bool handled = false;
        if (key.size() == 1) {
          RunGuarded([&] { handled = self->host_.NativeKeyPress(key[0]); });
        }
        if (handled) {
          // Ending here keeps a character that the host has consumed from also being inserted by
          // the edit field.
          return 0;
        }
      }
      break;
    case WM_KEYDOWN:
      // Delete never comes as a character; a masked field blanks instead.
      if (self->kind_ == TControlKind::MaskEdit && wParam == VK_DELETE) {
        // The host's answer does not matter here: the key ends either way, so the field never
        // deletes a character by itself.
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
      RemoveWindowSubclass(window, &NativeControl::Procedure, 1);
      // Tells the destructor that nothing is left to destroy and lets the getters that check
      // Handle() fall back to their defaults. The message still goes on to the rest of the chain
      // below.
      self->handle_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace win32
