#include "ui/MTCSettings.h"

TMTCSettings::TMTCSettings(TCreation creation) : TSettings(creation, "TMTCSettings") {}

void TMTCSettings::GetSlotCounts(TSlotCounts& counts) {
  counts.IntegerCount = 4;
}
