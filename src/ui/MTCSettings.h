#pragma once
// The program's settings: four integer slots, stored under the slot numbers
// as keys in "\mtc.ini" with the class name "TMTCSettings".
#include <cstdint>

#include "settings/SettingsClass.h"

// The slots of TMTCSettings.
inline constexpr std::int32_t kSlotLeft = 0;    // left edge of the main window, screen pixels
inline constexpr std::int32_t kSlotTop = 1;     // top edge of the main window, screen pixels
inline constexpr std::int32_t kSlotDevice = 2;  // MIDI output device number
inline constexpr std::int32_t kSlotDelay = 3;   // ms the time code starts after the player

class TMTCSettings : public TSettings {
 public:
  explicit TMTCSettings(TCreation creation);

 protected:
  void GetSlotCounts(TSlotCounts& counts) override;
};
