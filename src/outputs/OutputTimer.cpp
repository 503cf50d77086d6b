#include "outputs/OutputTimer.h"

#include <mutex>
#include <set>

namespace {

// Which timers are alive. Held for a whole tick, so that the destructor,
// which takes it to unregister, knows that no tick runs after it. Lock order:
// this lock, then whatever the tick takes; the owner never takes it while
// holding a lock that its tick takes.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<const TOutputTimer*>& Registry() {
  static std::set<const TOutputTimer*> live;
  return live;
}

}  // namespace

TOutputTimer::TOutputTimer(UINT periodMs, TTick tick)
    : FPeriodMs(periodMs), FTick(std::move(tick)) {
  {
    std::lock_guard lock(RegistryMutex());
    Registry().insert(this);
  }
  Start();
}

TOutputTimer::~TOutputTimer() {
  {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(this);
  }
  if (FId != 0) {
    timeKillEvent(FId);
  }
}

bool TOutputTimer::Start() {
  if (FId == 0) {
    FId = timeSetEvent(FPeriodMs, 1, Callback, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
  }
  return FId != 0;
}

void CALLBACK TOutputTimer::Callback(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
  std::lock_guard lock(RegistryMutex());
  const auto* timer = reinterpret_cast<const TOutputTimer*>(dwUser);
  if (Registry().count(timer) != 0) {
    timer->FTick();
  }
}
