#pragma once
// The backend seam of a top-level window (a form, or the application's
// utility window): the native window itself. The portable classes keep the
// state and the behaviour; each backend makes the window and hands every
// message it receives to the window's host.
#include <functional>
#include <memory>
#include <string>

#include "framework/Canvas.h"
#include "framework/Graphics.h"
#include "framework/Message.h"
#include "framework/Types.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// What the native window talks back to.
class TWindowHost {
 public:
  // Every message of the window. Never lets an exception out: the native
  // message loop cannot carry one.
  virtual LRESULT HandleNativeMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The window has moved or changed size by itself (the user dragged it):
  // left and top of the window, size of the client area.
  virtual void NativeBoundsChanged(const TRect& bounds) = 0;

 protected:
  ~TWindowHost() = default;
};

struct TWindowParams {
  std::string ClassName;
  std::string Caption;
  TFormBorderStyle BorderStyle = bsSizeable;
  TRect Bounds;  // left and top of the window, width and height of its client area
  TColor Color = clBtnFace;
  TFont Font;
  // Snaps to the screen's edges within this many pixels when dragged; 0: off.
  int SnapBuffer = 0;
  // Never shown: a window that only receives timer ticks and queued calls.
  bool Utility = false;
};

class TWindowImpl {
 public:
  virtual ~TWindowImpl() = default;
  virtual HWND Handle() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Left and top of the window, size of the client area.
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetBorderStyle(TFormBorderStyle style) = 0;
  virtual void SetFont(const TFont& font) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // What the system does with a message that the form leaves alone.
  virtual void DefaultHandler(TMessage& message) = 0;
  // Answers WM_PAINT: runs the paint on the window's surface and marks the
  // window as painted.
  virtual void Paint(const std::function<void(TCanvasImpl&)>& paint) = 0;
};

// Throws Exception when the system cannot make the window.
std::unique_ptr<TWindowImpl> CreateWindowImpl(const TWindowParams& params, TWindowHost& host);
