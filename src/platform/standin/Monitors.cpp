/*
 * Answers the two Windows monitor queries from one process-wide table guarded by a mutex.
 * MonitorFromRect turns a rectangle into a handle, GetMonitorInfoA turns that handle back into a
 * row of the table, and the test functions replace the whole list. A handle holds a position, so
 * after SetMonitors an old handle names whatever monitor now stands at that index, or none when
 * the list has become shorter.
 */
#include "platform/standin/Monitors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

#include "platform/standin/MonitorControl.h"

namespace {

// Handles are the monitor's index plus one, so that null stays "none".
class MonitorTable {
 public:
  static MonitorTable& Instance() {
    static MonitorTable table;
    return table;
  }

  void Set(std::vector<standin::Monitor> monitors) {
    std::lock_guard lock(mutex_);
    monitors_ = std::move(monitors);
  }

  HMONITOR FromRect(const RECT& rect, DWORD flags) {
    std::lock_guard lock(mutex_);
    std::size_t best = monitors_.size();
    std::int64_t bestArea = 0;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    std::size_t nearest = monitors_.size();
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
      const RECT& bounds = monitors_[i].bounds;
      // Negative when the two lie apart on this axis. A rectangle from 1900 to 2000 on a monitor
      // from 0 to 1920 gives 1920 - 1900 = 20.
      const std::int64_t width =
          std::int64_t{std::min(rect.right, bounds.right)} - std::max(rect.left, bounds.left);
      const std::int64_t height =
          std::int64_t{std::min(rect.bottom, bounds.bottom)} - std::max(rect.top, bounds.top);
      // Both signs are tested because two negative extents, say -10 and -20, would multiply to a
      // positive area. The strict comparison lets the earlier monitor win a tie.
      if (width > 0 && height > 0 && width * height > bestArea) {
        bestArea = width * height;
        best = i;
      }
      // Gap between the rectangles on each axis; both 0 where they meet.
      const std::int64_t dx = std::max<std::int64_t>(
          {0, std::int64_t{bounds.left} - rect.right, std::int64_t{rect.left} - bounds.right});
      const std::int64_t dy = std::max<std::int64_t>(
          {0, std::int64_t{bounds.top} - rect.bottom, std::int64_t{rect.top} - bounds.bottom});
      if (dx * dx + dy * dy < nearestDistance) {
        nearestDistance = dx * dx + dy * dy;
        nearest = i;
      }
    }
    // No overlap was found. With MONITOR_DEFAULTTONULL best stays at the size, which ends as null;
    // with an empty list so does an index of 0.
    if (best == monitors_.size()) {
      if (flags == MONITOR_DEFAULTTONEAREST) {
        best = nearest;
      } else if (flags == MONITOR_DEFAULTTOPRIMARY) {
        best = 0;
      }
    }
    return best < monitors_.size() ? ToHandle(best) : nullptr;
  }

  bool Info(HMONITOR handle, MONITORINFO& info) {
    std::lock_guard lock(mutex_);
    const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(handle) - 1;
    if (handle == nullptr || index >= monitors_.size()) {
      return false;
    }
    info.rcMonitor = monitors_[index].bounds;
    info.rcWork = monitors_[index].work;
    info.dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return true;
  }

  static std::vector<standin::Monitor> OneScreen() {
    return {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
  }

 private:
  static HMONITOR ToHandle(std::size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

  std::mutex mutex_;
  std::vector<standin::Monitor> monitors_ = OneScreen();
};

}  // namespace

HMONITOR WINAPI MonitorFromRect(const RECT* lprc, DWORD dwFlags) {
  if (lprc == nullptr) {
    return nullptr;
  }
  return MonitorTable::Instance().FromRect(*lprc, dwFlags);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  // The caller must fill in cbSize before the call; a refused record is left untouched.
  if (lpmi == nullptr || lpmi->cbSize != sizeof(MONITORINFO)) {
    return FALSE;
  }
  return MonitorTable::Instance().Info(hMonitor, *lpmi) ? TRUE : FALSE;
}

namespace standin {

void SetMonitors(std::vector<Monitor> monitors) {
  MonitorTable::Instance().Set(std::move(monitors));
}

void ResetMonitors() {
  MonitorTable::Instance().Set(MonitorTable::OneScreen());
}

}  // namespace standin
