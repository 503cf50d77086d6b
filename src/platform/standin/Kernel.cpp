/*
 * Gives out kernel handles from one locked table and takes every notion of time from the shared
 * MessageQueue. Events and the handles of other call families live in the same table, so
 * CloseHandle serves both. A wait first looks for a signalled event in the table and then lets the
 * queue wait for input or the time-out. The last error is kept per thread, outside both.
 */
#include "platform/standin/Kernel.h"

#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/standin/HandleMap.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MessageQueue.h"

namespace {

thread_local DWORD lastError = 0;

// An event, or with isEvent false a handle of another call family, which a wait accepts but never
// finds signalled.
struct KernelObject {
  bool isEvent = false;
  bool manualReset = false;
  bool signalled = false;
  std::function<void()> onClose;
};

// The kernel objects under their handles.
class HandleTable {
 public:
  static HandleTable& Instance() {
    static HandleTable table;
    return table;
  }

  HANDLE Add(KernelObject object) {
    std::lock_guard lock(mutex_);
    return Objects::ToHandle<HANDLE>(objects_.Add(std::move(object)));
  }

  // The callback is moved out and run after the lock is released, so it may itself open or close
  // handles without deadlocking on mutex_. The entry is erased before that, so a second Close of
  // the same handle returns false and the callback runs at most once.
  bool Close(HANDLE handle) {
    std::function<void()> onClose;
    {
      std::lock_guard lock(mutex_);
      KernelObject* object = objects_.Find(Objects::ToId(handle));
      if (object == nullptr) {
        return false;
      }
      onClose = std::move(object->onClose);
      objects_.Erase(Objects::ToId(handle));
    }
    if (onClose) {
      onClose();
    }
    return true;
  }

  // -1: a handle is not open; otherwise the first signalled one, or nCount.
  long FindSignalled(DWORD count, const HANDLE* handles) {
    std::lock_guard lock(mutex_);
    // All handles are checked before any event is consumed, so a bad handle late in the list
    // cannot cost an auto-reset event its signal.
    for (DWORD i = 0; i < count; ++i) {
      if (objects_.Find(Objects::ToId(handles[i])) == nullptr) {
        return -1;
      }
    }
    for (DWORD i = 0; i < count; ++i) {
      KernelObject& object = *objects_.Find(Objects::ToId(handles[i]));
      if (object.isEvent && object.signalled) {
        // An auto-reset event satisfies one wait; a manual-reset one stays signalled.
        if (!object.manualReset) {
          object.signalled = false;
        }
        return static_cast<long>(i);
      }
    }
    return static_cast<long>(count);
  }

  int Count() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(objects_.Count());
  }

  // Drops the open handles without running their onClose. Their numbers are not used again, so a
  // later Close of one returns false.
  void Clear() {
    std::lock_guard lock(mutex_);
    objects_.TakeAll();
  }

 private:
  using Objects = standin::detail::HandleMap<KernelObject>;

  std::mutex mutex_;
  Objects objects_{0x1004};
};

}  // namespace

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
  KernelObject event;
  event.isEvent = true;
  event.manualReset = bManualReset != FALSE;
  event.signalled = bInitialState != FALSE;
  return HandleTable::Instance().Add(std::move(event));
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  return HandleTable::Instance().Close(hObject) ? TRUE : FALSE;
}

DWORD WINAPI GetLastError() {
  return lastError;
}

void WINAPI SetLastError(DWORD dwErrCode) {
  lastError = dwErrCode;
}

DWORD WINAPI GetTickCount() {
  return standin::detail::MessageQueue::Instance().TickCount();
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  if (lpPerformanceCount == nullptr) {
    return FALSE;
  }
  auto& queue = standin::detail::MessageQueue::Instance();
  if (queue.IsSimulated()) {
    // From an hour on, like a machine that has run for a while, so that
    // nothing mistakes the counter's zero for a start.
    constexpr LONGLONG kOriginMilliseconds = 3'600'000;
    // With 250 simulated milliseconds elapsed the counter reads 3,600,250, at a frequency of 1,000
    // per second. Counter and frequency must be read in the same time mode, or the quotient means
    // nothing.
    lpPerformanceCount->QuadPart = kOriginMilliseconds + static_cast<LONGLONG>(queue.Elapsed());
  } else {
    lpPerformanceCount->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count();
  }
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  if (lpFrequency == nullptr) {
    return FALSE;
  }
  lpFrequency->QuadPart =
      standin::detail::MessageQueue::Instance().IsSimulated() ? 1'000 : 1'000'000'000;
  return TRUE;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL,
                                       DWORD dwMilliseconds, DWORD dwWakeMask) {
  // Handles are looked at once, before the wait. With nCount 2, an answer of 0 or 1 names the
  // signalled handle, while 2 means none is signalled and the message queue decides.
  const long signalled = HandleTable::Instance().FindSignalled(nCount, pHandles);
  if (signalled < 0) {
    return WAIT_FAILED;
  }
  if (static_cast<DWORD>(signalled) < nCount) {
    return WAIT_OBJECT_0 + static_cast<DWORD>(signalled);
  }
  // Every input of the stand-in is a posted message or a timer, which all the
  // masks that the program uses wake on.
  (void)dwWakeMask;
  if (standin::detail::MessageQueue::Instance().WaitForInput(dwMilliseconds)) {
    return WAIT_OBJECT_0 + nCount;
  }
  return WAIT_TIMEOUT;
}

namespace standin {

HANDLE NewKernelHandle(std::function<void()> onClose) {
  KernelObject object;
  object.onClose = std::move(onClose);
  return HandleTable::Instance().Add(std::move(object));
}

void UseSimulatedTime(bool simulated) {
  detail::MessageQueue::Instance().SetSimulated(simulated);
}

void SetSimulatedStallLimit(DWORD milliseconds) {
  detail::MessageQueue::Instance().SetStallLimit(milliseconds);
}

void SetTickCount(DWORD ticks) {
  detail::MessageQueue::Instance().SetTickCount(ticks);
}

void AdvanceTime(DWORD milliseconds) {
  detail::MessageQueue::Instance().Advance(milliseconds);
}

std::uint64_t ElapsedMilliseconds() {
  return detail::MessageQueue::Instance().Elapsed();
}

int OpenKernelHandleCount() {
  return HandleTable::Instance().Count();
}

// The calling thread's last error is not touched.
void ResetKernel() {
  HandleTable::Instance().Clear();
  detail::MessageQueue::Instance().Reset();
}

}  // namespace standin
