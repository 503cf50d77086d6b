#include "ui/MonitorPlacement.h"

#include <algorithm>

#include "platform/Api.h"

TWindowOrigin KeepCaptionOnAMonitor(int left, int top, int width, int height) {
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
  const RECT caption{left, top, left + width, top + captionHeight};
  if (MonitorFromRect(&caption, MONITOR_DEFAULTTONULL) != nullptr) {
    return {left, top};
  }
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromRect(&caption, MONITOR_DEFAULTTONEAREST), &info)) {
    return {left, top};
  }
  const RECT& work = info.rcWork;
  // Right and bottom edges first, so that a window larger than the work area
  // keeps its caption and left edge in view.
  const int newLeft = std::max<int>(work.left, std::min<int>(left, work.right - width));
  const int newTop = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
  return {newLeft, newTop};
}
