#if !defined(_WIN32)

#include "ui/MTCSettings.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using MTCSettingsTest = UiFixture;

TEST_F(MTCSettingsTest, FourIntegerSlotsKeyedByNumberUnderItsOwnClassName) {
  auto settings = TSettings::Create<TMTCSettings>();
  EXPECT_EQ(settings->ClassName(), "TMTCSettings");
  EXPECT_EQ(Supports<ISettingsKeys>(settings.get()), nullptr);
  EXPECT_EQ(Supports<ISettingsExtension>(settings.get()), nullptr);
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    settings->SetInteger(slot, 10 + slot);
  }
  settings->SetFileName("mtc.ini");
  settings->Save();
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadString("SettingsInformation", "Class", ""), "TMTCSettings");
  EXPECT_EQ(ini.ReadInteger("Integers", "Count", -1), 4);
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(ini.ReadInteger("Integers", std::to_string(slot), -1), 10 + slot);
  }
  EXPECT_EQ(ini.ReadInteger("Strings", "Count", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Floats", "Count", -1), 0);
}

}  // namespace

#endif
