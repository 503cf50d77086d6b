#pragma once
// Where a window that opens at a stored place must go so that the user can
// reach it: a monitor that has gone, or a position that no screen shows
// (-32768 after a minimised close), must not hide its caption.

struct TWindowOrigin {
  int Left;
  int Top;
};

// The window's own origin when its caption lies on any monitor; otherwise the
// nearest place inside the work area of the monitor nearest to it (the whole
// window inside when it fits, its top left corner there when it does not).
// width and height are the window's outer size.
TWindowOrigin KeepCaptionOnAMonitor(int left, int top, int width, int height);
