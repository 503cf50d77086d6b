#pragma once
// The win32 backend's own resources in the program's one idiom of ownership:
// GDI objects that it makes (fonts, brushes, pens), and a window's device
// context, which goes back to that window.
#include "platform/Api.h"
#include "platform/UniqueHandle.h"

namespace win32 {

template <class Object>
struct GdiObjectTraits {
  using Handle = Object;
  static Object Invalid() noexcept { return nullptr; }
  static void Close(Object object) noexcept { DeleteObject(object); }
};
template <class Object>
using UniqueGdiObject = UniqueHandle<GdiObjectTraits<Object>>;

struct WindowDcTraits {
  using Handle = HDC;
  static HDC Invalid() noexcept { return nullptr; }
  void Close(HDC context) const noexcept { ReleaseDC(window, context); }

  HWND window = nullptr;
};
// A device context from GetDC, released to the window it came from.
using UniqueWindowDc = UniqueHandle<WindowDcTraits>;

}  // namespace win32
