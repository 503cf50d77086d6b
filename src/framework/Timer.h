#pragma once
// A window timer: ticks on the window thread every Interval milliseconds
// while it is enabled and has a tick handler.
#include "framework/Component.h"
#include "platform/Api.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  UINT GetInterval() const { return FInterval; }
  void SetInterval(UINT interval);
  // Runs while the timer is set up with the system.
  bool IsTicking() const { return FTicking; }

  // Setting it (or clearing it) takes effect with the next Update.
  TNotifyEvent OnTimer;
  // Starts or stops the system timer to match the current settings.
  void Update();

  void Tick();

 private:
  UINT_PTR FId;
  bool FEnabled = true;
  UINT FInterval = 1000;
  bool FTicking = false;
};
