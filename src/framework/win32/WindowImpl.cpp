/*
 * Creates the native windows behind forms and routes their messages. Procedure finds the object
 * stored in the window, lets Snap adjust a pending move, reports new bounds, and then hands the
 * message to the host, which can return it to the system through DefaultHandler. Until ready_ is
 * set and after it is cleared, messages bypass the host. Forms() records the visible kind of
 * window, so that the message loop and the controls can find a form and its font by handle.
 * Painting goes through a GdiSurface that lives for one paint.
 */
#include "framework/WindowImpl.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "framework/win32/FormWindows.h"
#include "framework/win32/Gdi.h"
#include "framework/win32/Text.h"
#include "platform/Exception.h"

namespace {

using win32::UniqueGdiObject;

class Win32Window;

// Forms by window, for the message loop and the controls; window thread only.
std::map<HWND, Win32Window*>& Forms() {
  // Built on first use and shared by every window; the constructor enters a form and the
  // destructor takes it out.
  static std::map<HWND, Win32Window*> forms;
  return forms;
}

struct Styles {
  DWORD style;
  DWORD exStyle;
};

// The result goes both to the window and to OuterSize, which must see the same styles to compute
// the right frame.
Styles StylesFor(TFormBorderStyle border) {
  constexpr DWORD kBase = WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION;
  switch (border) {
    case bsNone:
      return {WS_POPUP | WS_CLIPCHILDREN, 0};
    // Not resizable, hence no maximize box either.
    case bsSingle:
      return {WS_OVERLAPPED | kBase | WS_MINIMIZEBOX, 0};
    case bsSizeable:
      return {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0};
    case bsDialog:
      return {WS_POPUP | kBase, WS_EX_DLGMODALFRAME};
    case bsToolWindow:
      return {WS_OVERLAPPED | kBase, WS_EX_TOOLWINDOW};
    case bsSizeToolWin:
      return {WS_OVERLAPPED | kBase | WS_THICKFRAME, WS_EX_TOOLWINDOW};
  }
  // Reached only by a value outside the enumeration, which gets an ordinary resizable window.
  return {WS_OVERLAPPEDWINDOW, 0};
}

UniqueGdiObject<HFONT> MakeFont(const TFont& font) {
  // Height goes through unchanged: GDI reads a negative value as character height and a positive
  // one as cell height.
  return UniqueGdiObject<HFONT>(CreateFontW(
      font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Widen(font.Name).c_str()));
}

COLORREF ColorRef(TColor color) {
  // A system colour carries its index in the low byte.
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u) {
    // For example, 0xFF00000F has the marker in its top byte and asks for system colour 15, the
    // button face. It is looked up at each use, so a changed system colour is picked up by the
    // next paint.
    return GetSysColor(static_cast<int>(color & 0xFF));
  }
  return static_cast<COLORREF>(color & 0x00FFFFFF);
}

// GDI under a paint: each rectangle gets a brush and a pen made from the
// canvas's settings, which go again once it is drawn.
class GdiSurface final : public TCanvasImpl {
 public:
  explicit GdiSurface(HDC dc) : dc_(dc) {}
  // GDI leaves out the right and bottom edges: with a one pixel pen, 0 to 10 covers the pixels 0
  // to 9.
  void Rectangle(const TBrush& brush, const TPen& pen, int left, int top, int right,
                 int bottom) override {
    // Any style but solid leaves the handle empty, and the stock null brush or pen then takes its
    // place: no filling, or no outline.
    const UniqueGdiObject<HBRUSH> madeBrush(
        brush.GetStyle() == bsSolid ? CreateSolidBrush(ColorRef(brush.GetColor())) : nullptr);
    const UniqueGdiObject<HPEN> madePen(
        pen.GetStyle() == psSolid ? CreatePen(PS_SOLID, pen.GetWidth(), ColorRef(pen.GetColor()))
                                  : nullptr);
    // The made objects leave the context before they go.
    const HGDIOBJ oldBrush = SelectObject(
        dc_, madeBrush ? static_cast<HGDIOBJ>(madeBrush.Get()) : GetStockObject(NULL_BRUSH));
    const HGDIOBJ oldPen =
        SelectObject(dc_, madePen ? static_cast<HGDIOBJ>(madePen.Get()) : GetStockObject(NULL_PEN));
    // Declared after the brush and the pen, so it runs before they are deleted; GDI does not
    // delete an object that is still selected.
    const ScopeGuard deselect([this, oldBrush, oldPen] {
      SelectObject(dc_, oldPen);
      SelectObject(dc_, oldBrush);
    });
    ::Rectangle(dc_, left, top, right, bottom);
  }

 private:
  HDC dc_;
};

class Win32Window final : public TWindowImpl {
 public:
  // Bounds give the outer position but the client size, so the size is enlarged by the frame
  // before the window is created. If creation fails the constructor throws, and no entry is left
  // in Forms().
  Win32Window(const TWindowParams& params, TWindowHost& host)
      : host_(host), snap_(params.SnapBuffer) {
    const std::wstring className = Register(params.ClassName);
    Styles styles = StylesFor(params.BorderStyle);
    HWND parent = nullptr;
    if (params.Utility) {
      // A child of HWND_MESSAGE is never shown and only receives messages, so it needs no frame.
      styles = {0, 0};
      parent = HWND_MESSAGE;
    }
    const SIZE outer = OuterSize(params.Bounds.Width, params.Bounds.Height, styles);
    handle_ = CreateWindowExW(styles.exStyle, className.c_str(), Widen(params.Caption).c_str(),
                              styles.style, params.Bounds.Left, params.Bounds.Top, outer.cx,
                              outer.cy, parent, nullptr, GetModuleHandleW(nullptr), this);
    if (handle_ == nullptr) {
      // Without its window a form cannot exist at all.
      throw Exception("Das Fenster " + params.ClassName + " konnte nicht erstellt werden (Fehler " +
                      std::to_string(GetLastError()) + ")");
    }
    // A utility window gets neither font nor entry: IsFormWindow denies it and FormFont gives
    // nullptr for it.
    if (!params.Utility) {
      font_ = MakeFont(params.Font);
      Forms()[handle_] = this;
    }
    // Last, because messages already arrive inside CreateWindowExW, when handle_ is still null and
    // the host is not ready for them.
    ready_ = true;
  }

  ~Win32Window() override {
    // Cleared first, so that the messages sent by DestroyWindow go to the system and not to a host
    // that may be going away itself. font_ is a member and is therefore released only after this
    // body.
    ready_ = false;
    Forms().erase(handle_);
    // The font goes after the window and the controls that use it.
    DestroyWindow(handle_);
  }

  HWND Handle() const override { return handle_; }
  HFONT Font() const { return font_.Get(); }

  void SetCaption(const std::string& caption) override {
    SetWindowTextW(handle_, Widen(caption).c_str());
  }

  void SetBounds(const TRect& bounds) override {
    // Uses the styles the window has now, so the client area ends up with the requested size.
    const SIZE outer = OuterSize(bounds.Width, bounds.Height, CurrentStyles());
    SetWindowPos(handle_, nullptr, bounds.Left, bounds.Top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Keeps the client area's size and the position while the frame around it changes. The visible
  // bit is carried over because StylesFor does not include it, and a shown form would otherwise
  // lose it.
  void SetBorderStyle(TFormBorderStyle style) override {
    RECT client{};
    GetClientRect(handle_, &client);
    const Styles styles = StylesFor(style);
    const DWORD visible = static_cast<DWORD>(GetWindowLongW(handle_, GWL_STYLE)) & WS_VISIBLE;
    SetWindowLongW(handle_, GWL_STYLE, static_cast<LONG>(styles.style | visible));
    SetWindowLongW(handle_, GWL_EXSTYLE, static_cast<LONG>(styles.exStyle));
    const SIZE outer = OuterSize(client.right, client.bottom, styles);
    // SWP_FRAMECHANGED makes the system work out the frame anew; without it the new styles would
    // not show properly.
    SetWindowPos(handle_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  void SetFont(const TFont& font) override {
    // The old font goes once no control uses it any more.
    const UniqueGdiObject<HFONT> old = std::move(font_);
    font_ = MakeFont(font);
    // Covers the direct children, which is where the controls are created. Each gets the new font
    // while the old one still exists.
    for (HWND child = GetWindow(handle_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
    }
  }

  void SetVisible(bool visible) override { ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE); }
  void SetEnabled(bool enabled) override { EnableWindow(handle_, enabled ? TRUE : FALSE); }

  // Gives a message the system's standard treatment and leaves the answer in message.Result.
  void DefaultHandler(TMessage& message) override {
    message.Result = DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
  }

  void Paint(const std::function<void(TCanvasImpl&)>& paint) override {
    PAINTSTRUCT ps{};
    // BeginPaint also marks the area as painted; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(handle_, &ps);
    // The window counts as painted whatever the handler does.
    const ScopeGuard end([this, &ps] { EndPaint(handle_, &ps); });
    if (dc != nullptr) {
      GdiSurface surface(dc);
      paint(surface);
    }
  }

 private:
  // Registers a window class once per name; later forms of the same name find it and share it. An
  // empty name becomes TForm. A failed registration shows up as a failed CreateWindowExW in the
  // constructor.
  static std::wstring Register(const std::string& name) {
    std::wstring className = Widen(name.empty() ? std::string("TForm") : name);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, className.c_str(), &existing) == FALSE) {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &Win32Window::Procedure;
      windowClass.hInstance = instance;
      windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
      windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
      // The system expects a colour index plus one here, to tell it from a null brush.
      windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      windowClass.lpszClassName = className.c_str();
      RegisterClassExW(&windowClass);
    }
    return className;
  }

  Styles CurrentStyles() const {
    return {static_cast<DWORD>(GetWindowLongW(handle_, GWL_STYLE)),
            static_cast<DWORD>(GetWindowLongW(handle_, GWL_EXSTYLE))};
  }

  // The frame grows the rectangle outwards, also to negative coordinates, so the size is a
  // difference. With 8 pixels at the sides and bottom and 31 on top, a client area of 400 by 300
  // gives 416 by 339.
  static SIZE OuterSize(int clientWidth, int clientHeight, const Styles& styles) {
    RECT rect{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&rect, styles.style, FALSE, styles.exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
  }

  // Pulls a dragged window onto the work area's edges within the snap distance.
  void Snap(WINDOWPOS& position) const {
    // A distance of zero or less turns snapping off. A pure resize has no new position to adjust.
    if (snap_ <= 0 || (position.flags & SWP_NOMOVE) != 0) {
      return;
    }
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    int width = position.cx;
    int height = position.cy;
    // With SWP_NOSIZE the size in the structure does not count, so the window's present size is
    // used.
    if ((position.flags & SWP_NOSIZE) != 0) {
      RECT window{};
      GetWindowRect(handle_, &window);
      width = window.right - window.left;
      height = window.bottom - window.top;
    }
    // With a distance of 10 and a work area from 0 to 1920, x = 7 becomes 0 and x = 10 stays. A
    // window 800 wide at x = 1115 ends at 1915 and moves to 1120. When both edges are near, the
    // left one wins.
    if (std::abs(position.x - area.left) < snap_) {
      position.x = area.left;
    } else if (std::abs(position.x + width - area.right) < snap_) {
      position.x = area.right - width;
    }
    if (std::abs(position.y - area.top) < snap_) {
      position.y = area.top;
    } else if (std::abs(position.y + height - area.bottom) < snap_) {
      position.y = area.bottom - height;
    }
  }

  // Reports the same mix that SetBounds takes: outer position, client size. A client rectangle
  // starts at 0, 0, so its right and bottom are the width and height.
  void ReportBounds() {
    RECT window{};
    RECT client{};
    GetWindowRect(handle_, &window);
    GetClientRect(handle_, &client);
    host_.NativeBoundsChanged(TRect{window.left, window.top, client.right, client.bottom});
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The last argument of CreateWindowExW arrives here. It is stored in the window so that later
    // messages find their object; any message before this one finds null.
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages of the creation and of the destruction are the system's alone:
    // the form is not complete then.
    if (self == nullptr || !self->ready_) {
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_WINDOWPOSCHANGING) {
      // Changes the structure in place, so the host and the system see the snapped position. This
      // applies to moves by SetBounds as well as to dragging.
      self->Snap(*reinterpret_cast<WINDOWPOS*>(lParam));
    } else if (message == WM_WINDOWPOSCHANGED &&
               (GetWindowLongW(window, GWL_STYLE) & WS_MINIMIZE) == 0) {
      self->ReportBounds();
    }
    return self->host_.HandleNativeMessage(message, wParam, lParam);
  }

  TWindowHost& host_;
  int snap_;
  HWND handle_ = nullptr;
  UniqueGdiObject<HFONT> font_;
  bool ready_ = false;
};

}  // namespace

namespace win32 {

bool IsFormWindow(HWND window) {
  return Forms().count(window) != 0;
}

// Also serves the constructor of a control, so a form must be in the table before its controls are
// made.
HFONT FormFont(HWND form) {
  auto found = Forms().find(form);
  return found != Forms().end() ? found->second->Font() : nullptr;
}

}  // namespace win32

std::unique_ptr<TWindowImpl> CreateWindowImpl(const TWindowParams& params, TWindowHost& host) {
  return std::make_unique<Win32Window>(params, host);
}
