/*
 * Checks how the program's settings are stored in the ini file and read back: four numbered
 * integer slots plus a separate section of named extension values. Tests save through one settings
 * object and load through a fresh one, or read the file directly, so that the values must have
 * passed through the file. A reduced settings class with the same class name and four slots checks
 * that files can be exchanged in both directions. Invalid entries are written by hand to see which
 * values are refused.
 */
#if !defined(_WIN32)

#include "ui/MTCSettings.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using MTCSettingsTest = UiFixture;

TEST_F(MTCSettingsTest, FourIntegerSlotsKeyedByNumberUnderItsOwnClassName) {
  auto settings = TSettings::Create<TMTCSettings>();
  EXPECT_EQ(settings->ClassName(), "TMTCSettings");
  // Without ISettingsKeys the store has no names for its slots, which is why the entries read
  // below are keyed "0" to "3".
  EXPECT_EQ(Supports<ISettingsKeys>(settings.get()), nullptr);
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    // Values from 10 to 13 differ for each slot and from the -1 given as the default when reading,
    // so a swapped or missing slot would show.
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

// The store as the program knew it before the extension section: the same
// class name and four slots, nothing more.
class TFourSlotSettings : public TSettings {
 public:
  // Passes the same class name as TMTCSettings, because loading refuses a file that names another
  // class.
  explicit TFourSlotSettings(TCreation creation) : TSettings(creation, "TMTCSettings") {}

 protected:
  // Sets just the integer count, so the strings and floats keep the counts they were passed in
  // with.
  void GetSlotCounts(TSlotCounts& counts) override { counts.IntegerCount = 4; }
};

TEST_F(MTCSettingsTest, ExtensionsRoundTripInTheirOwnSection) {
  auto settings = TSettings::Create<TMTCSettings>();
  settings->SetFileName("mtc.ini");
  settings->SetInteger(kSlotDevice, 3);
  // A reference into the settings object: assignments through it change what the next Save writes.
  TMTCExtensions& saved = settings->Extensions();
  saved.FrameRate = 2;
  saved.DeviceName = "USB MIDI Interface";
  saved.FollowVlc = true;
  saved.VlcHost = "localhost";
  saved.VlcPort = 9090;
  saved.VlcPassword = "cHJvdGVjdGVk";
  settings->Save();

  // A new object, so that nothing can be left over in memory from the one that saved.
  auto loaded = TSettings::Create<TMTCSettings>();
  loaded->SetFileName("mtc.ini");
  loaded->Load();
  const TMTCExtensions& read = loaded->Extensions();
  EXPECT_EQ(read.FrameRate, 2);
  EXPECT_EQ(read.DeviceName, "USB MIDI Interface");
  EXPECT_TRUE(read.FollowVlc);
  EXPECT_EQ(read.VlcHost, "localhost");
  EXPECT_EQ(read.VlcPort, 9090);
  EXPECT_EQ(read.VlcPassword, "cHJvdGVjdGVk");
  EXPECT_EQ(loaded->GetInteger(kSlotDevice), 3);
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadString("Extensions", "DeviceName", ""), "USB MIDI Interface");
}

// The file comes from the four-slot class and so has no Extensions section. The slot value must
// still load, and the missing section must not count as an error.
TEST_F(MTCSettingsTest, AFileWithoutExtensionsLoadsWithTheDefaults) {
  auto old = TSettings::Create<TFourSlotSettings>();
  old->SetFileName("mtc.ini");
  old->SetInteger(kSlotDelay, 250);
  old->Save();

  auto settings = TSettings::Create<TMTCSettings>();
  settings->SetFileName("mtc.ini");
  settings->Load();
  EXPECT_EQ(settings->GetInteger(kSlotDelay), 250);
  const TMTCExtensions defaults;
  EXPECT_EQ(settings->Extensions().FrameRate, defaults.FrameRate);
  // The comparison above would still hold if the default itself changed; the literal 1 pins the
  // value.
  EXPECT_EQ(settings->Extensions().FrameRate, 1);
  EXPECT_EQ(settings->Extensions().DeviceName, "");
  EXPECT_FALSE(settings->Extensions().FollowVlc);
  EXPECT_EQ(settings->Extensions().VlcHost, "127.0.0.1");
  EXPECT_EQ(settings->Extensions().VlcPort, 8080);
}

// The four-slot class knows nothing of the Extensions section, so its Save has to leave sections
// it did not write in place. If it rewrote the file from its own slots alone, the frame rate 3
// would be lost and read back as 1.
TEST_F(MTCSettingsTest, TheFourSlotProgramLoadsTheNewFileAndKeepsItsExtensions) {
  auto settings = TSettings::Create<TMTCSettings>();
  settings->SetFileName("mtc.ini");
  settings->Extensions().FrameRate = 3;
  settings->Save();

  auto old = TSettings::Create<TFourSlotSettings>();
  old->SetFileName("mtc.ini");
  old->Load();
  old->SetInteger(kSlotLeft, 77);
  old->Save();

  auto again = TSettings::Create<TMTCSettings>();
  again->SetFileName("mtc.ini");
  again->Load();
  EXPECT_EQ(again->GetInteger(kSlotLeft), 77);
  EXPECT_EQ(again->Extensions().FrameRate, 3);
}

// The defaults are pinned as literals because a file without these entries depends on them. The
// saved values differ from those defaults, such as -15 against 0 or port 16454 against 6454, so an
// entry that was not saved would show.
TEST_F(MTCSettingsTest, TheOutputsRoundTripAndDefaultToMidiAlone) {
  const TMTCExtensions defaults;
  EXPECT_EQ(defaults.MidiOffset, 0);
  EXPECT_FALSE(defaults.ArtNetOn);
  EXPECT_EQ(defaults.ArtNetAddress, "255.255.255.255");
  EXPECT_EQ(defaults.ArtNetPort, 6454);
  EXPECT_FALSE(defaults.LtcOn);
  EXPECT_EQ(defaults.LtcLevel, -18);
  auto settings = TSettings::Create<TMTCSettings>();
  settings->SetFileName("mtc.ini");
  TMTCExtensions& saved = settings->Extensions();
  saved.MidiOffset = -15;
  saved.ArtNetOn = true;
  saved.ArtNetAddress = "2.255.255.255";
  saved.ArtNetStream = 7;
  saved.ArtNetOffset = 40;
  saved.ArtNetPort = 16454;
  saved.LtcOn = true;
  saved.LtcDevice = "Lautsprecher (USB Audio)";
  saved.LtcChannel = 1;
  saved.LtcLevel = -10;
  saved.LtcOffset = -5;
  settings->Save();

  auto loaded = TSettings::Create<TMTCSettings>();
  loaded->SetFileName("mtc.ini");
  loaded->Load();
  const TMTCExtensions& read = loaded->Extensions();
  EXPECT_EQ(read.MidiOffset, -15);
  EXPECT_TRUE(read.ArtNetOn);
  EXPECT_EQ(read.ArtNetAddress, "2.255.255.255");
  EXPECT_EQ(read.ArtNetStream, 7);
  EXPECT_EQ(read.ArtNetOffset, 40);
  EXPECT_EQ(read.ArtNetPort, 16454);
  EXPECT_TRUE(read.LtcOn);
  EXPECT_EQ(read.LtcDevice, "Lautsprecher (USB Audio)");
  EXPECT_EQ(read.LtcChannel, 1);
  EXPECT_EQ(read.LtcLevel, -10);
  EXPECT_EQ(read.LtcOffset, -5);
  TIniFile ini("\\mtc.ini");
  // Read as plain integers from the file: the switch is stored as 1, and the negative level keeps
  // its sign.
  EXPECT_EQ(ini.ReadInteger("Extensions", "ArtNet", 0), 1);
  EXPECT_EQ(ini.ReadInteger("Extensions", "LtcLevel", 0), -10);
}

// Each entry is judged alone and a refused one falls back to its default without failing the load.
// They are written as text because "x" covers a value that is no number at all, beside those that
// are numbers out of range.
TEST_F(MTCSettingsTest, OutputValuesOutOfRangeKeepTheirDefaults) {
  TIniFile ini("\\mtc.ini");
  ini.WriteString("SettingsInformation", "Class", "TMTCSettings");
  for (const auto& [key, value] :
       std::vector<std::pair<const char*, const char*>>{{"ArtNetStream", "256"},
                                                        {"ArtNetPort", "0"},
                                                        {"LtcChannel", "2"},
                                                        {"LtcLevel", "3"},
                                                        {"MidiOffset", "60001"},
                                                        {"LtcOffset", "x"}}) {
    ini.WriteString("Extensions", key, value);
  }
  auto settings = TSettings::Create<TMTCSettings>();
  settings->SetFileName("mtc.ini");
  settings->Load();
  const TMTCExtensions defaults;
  const TMTCExtensions& read = settings->Extensions();
  EXPECT_EQ(read.ArtNetStream, defaults.ArtNetStream);
  EXPECT_EQ(read.ArtNetPort, defaults.ArtNetPort);
  EXPECT_EQ(read.LtcChannel, defaults.LtcChannel);
  EXPECT_EQ(read.LtcLevel, defaults.LtcLevel);
  EXPECT_EQ(read.MidiOffset, defaults.MidiOffset);
  EXPECT_EQ(read.LtcOffset, defaults.LtcOffset);
}

// The rate codes run from 0 to 3, so 4 is the first one past the end; 70000 lies above 65535, the
// highest port.
TEST_F(MTCSettingsTest, OutOfRangeExtensionValuesKeepTheirDefaults) {
  TIniFile ini("\\mtc.ini");
  ini.WriteString("SettingsInformation", "Class", "TMTCSettings");
  ini.WriteString("Extensions", "FrameRate", "4");
  ini.WriteString("Extensions", "VlcPort", "70000");
  auto settings = TSettings::Create<TMTCSettings>();
  settings->SetFileName("mtc.ini");
  settings->Load();
  EXPECT_EQ(settings->Extensions().FrameRate, 1);
  EXPECT_EQ(settings->Extensions().VlcPort, 8080);
}

// A refused port text is kept beside the port in use and written back on saving, so a typing error
// in the file is not silently replaced. For "achtzig" the program uses 8080 while the file still
// says "achtzig"; with no entry there is nothing to keep, and 8080 is written.
TEST_F(MTCSettingsTest, APortThatIsNoPortIsRefusedAndKeptAsItWasUntilMended) {
  struct Case {
    const char* Text;  // nullptr: no entry
    std::int32_t Port;
    std::string Refused;
  };
  const Case cases[] = {{"9090", 9090, ""},           {nullptr, 8080, ""}, {"99999", 8080, "99999"},
                        {"achtzig", 8080, "achtzig"}, {"0", 8080, "0"},    {"-80", 8080, "-80"},
                        {"65535", 65535, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text == nullptr ? "none" : c.Text);
    // Removed for each case, since the entry saved by the case before would still be there; the
    // case without an entry would then read 9090 instead of finding none.
    std::filesystem::remove(root / "mtc.ini");
    TIniFile ini("\\mtc.ini");
    ini.WriteString("SettingsInformation", "Class", "TMTCSettings");
    if (c.Text != nullptr) {
      ini.WriteString("Extensions", "VlcPort", c.Text);
    }
    auto settings = TSettings::Create<TMTCSettings>();
    settings->SetFileName("mtc.ini");
    settings->Load();
    EXPECT_EQ(settings->Extensions().VlcPort, c.Port);
    EXPECT_EQ(settings->Extensions().VlcPortRefused, c.Refused);
    settings->Save();
    const std::string saved = TIniFile("\\mtc.ini").ReadString("Extensions", "VlcPort", "");
    EXPECT_EQ(saved, c.Refused.empty() ? std::to_string(c.Port) : c.Refused);
  }
}

}  // namespace

#endif
