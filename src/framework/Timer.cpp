/*
 * Keeps one system timer in step with the enabled flag, the interval and the handler; both setters
 * end in Update, which stops the timer and starts it anew if all conditions hold.
 */
#include "framework/Timer.h"

#include <atomic>

#include "framework/Application.h"

namespace {

UINT_PTR NextTimerId() {
  static std::atomic<UINT_PTR> next{1};
  return next++;
}

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner), FId(NextTimerId()) {}

TTimer::~TTimer() {
  if (FTicking && Application != nullptr) {
    Application->StopTimer(FId);
  }
}

void TTimer::SetEnabled(bool enabled) {
  FEnabled = enabled;
  Update();
}

void TTimer::SetInterval(UINT interval) {
  FInterval = interval;
  Update();
}

void TTimer::Update() {
  if (FTicking && Application != nullptr) {
    Application->StopTimer(FId);
  }
  // Stays false when a condition below fails, so the destructor has nothing to stop.
  FTicking = false;
  if (FEnabled && FInterval > 0 && OnTimer && Application != nullptr) {
    Application->StartTimer(*this, FId, FInterval);
    FTicking = true;
  }
}

void TTimer::Tick() {
  // Checked again because OnTimer can be cleared without an Update.
  if (FEnabled && OnTimer) {
    OnTimer(this);
  }
}
