#if !defined(_WIN32)

#include "ui/MainMTC.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/FullFrame.h"
#include "framework/SystemImpl.h"
#include "platform/standin/MessageControl.h"
#include "ui/DeviceSelector.h"

namespace {

using MainWindow = UiFixture;

// Split after \xF6, because the f that follows is a hex digit and would be read into the escape.
constexpr char kNoDevice[] =
    "Konnte das MIDI-Device nicht \xF6"
    "ffnen";

// --- the form description -------------------------------------------------

TEST_F(MainWindow, TheWindowIsDescribedAsDesigned) {
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_EQ(tb.GetName(), "TB");
  EXPECT_EQ(tb.GetCaption(), "DoviVoveVidi");
  EXPECT_EQ(tb.GetClientWidth(), 490);
  EXPECT_EQ(tb.GetClientHeight(), 132);
  EXPECT_EQ(tb.GetBorderStyle(), bsSingle);
  EXPECT_EQ(tb.GetColor(), clBtnFace);
  EXPECT_EQ(tb.GetFont(), (TFont{"Tahoma", -11}));
  EXPECT_TRUE(tb.GetScreenSnap());
  // Other tests rely on these intervals: they let 770 ms pass for one display tick and 1000 ms for
  // one look at the MIDI output.
  EXPECT_EQ(tb.Timer1->GetInterval(), 770u);
  EXPECT_EQ(tb.tMidiWatch->GetInterval(), 1000u);
  EXPECT_EQ(tb.tVlcStatus->GetInterval(), 250u);
  const std::vector<std::string> order{
      "bPlayPause",  "bReset",      "bStop",        "bSetTime",    "bSync",      "XPManifest1",
      "eTime",       "bSelectMidi", "lOldVLCTitle", "Timer1",      "eDelay",     "Label1",
      "Label2",      "lVLCTitle",   "lFrameRate",   "cbFrameRate", "lVlcStatus", "bVlcSettings",
      "lMidiStatus", "bOutputs",    "tMidiWatch",   "bVlcStart",   "tVlcStatus"};
  // Start-up adds the glass frame behind the components of the description.
  ASSERT_EQ(tb.GetComponentCount(), static_cast<int>(order.size()) + 1);
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    EXPECT_EQ(tb.GetComponent(i)->GetName(), order[i]);
  }
  EXPECT_EQ(tb.GetComponent(static_cast<int>(order.size())), tb.GetAeroGlass());
}

// The expected state of one control, which is looked up by its component name.
struct ControlRow {
  const char* name;
  const char* text;
  TRect bounds;
  int tabOrder;  // -1: no place in the tab order
  TAnchors anchors;
  bool enabled;
};

TEST_F(MainWindow, EveryControlHasItsTextPlaceTabOrderAnchorsAndState) {
  OpenPlayer();
  TTB& tb = Start();
  // The bounds read as left, top, width, height: bReset at 407 with width 75 ends at 482, which
  // leaves 8 of the 490 client pixels. bSetTime is the one control that starts disabled.
  const ControlRow rows[] = {
      {"bPlayPause", "Play", {8, 8, 75, 25}, 0, akLeft | akTop, true},
      {"bStop", "Stop", {89, 8, 75, 25}, 1, akLeft | akTop, true},
      {"lOldVLCTitle", "", {170, 13, 3, 13}, -1, akLeft | akTop, true},
      {"lVLCTitle", "song.mp3", {216, 8, 44, 17}, 8, akLeft | akTop, true},
      {"bReset", "Reset", {407, 8, 75, 25}, 5, akTop | akRight, true},
      {"eTime", "00:00:00:00", {8, 41, 72, 21}, 2, akLeft | akTop, true},
      {"bSetTime", "Setzen", {89, 39, 75, 25}, 3, akLeft | akTop, false},
      {"bSync", "Sync", {170, 39, 75, 25}, 4, akLeft | akTop, true},
      {"Label1", "Verz\xF6gerung", {258, 42, 61, 13}, -1, akLeft | akTop, true},
      {"eDelay", "0", {325, 39, 47, 21}, 7, akLeft | akTop, true},
      {"Label2", "ms", {378, 42, 13, 13}, -1, akLeft | akTop, true},
      {"bSelectMidi", "Midi Ausgang", {407, 39, 75, 25}, 6, akTop | akRight, true},
      {"lFrameRate", "Bildrate", {8, 77, 42, 13}, -1, akLeft | akTop, true},
      {"cbFrameRate", "", {56, 73, 72, 21}, 9, akLeft | akTop, true},
      {"lVlcStatus", "aus", {136, 77, 184, 13}, -1, akLeft | akTop, true},
      {"bOutputs", "Ausg\xE4nge\x85", {326, 70, 75, 25}, 11, akTop | akRight, true},
      {"bVlcStart", "VLC starten\x85", {407, 101, 75, 25}, 12, akTop | akRight, true},
      {"bVlcSettings", "VLC\x85", {407, 70, 75, 25}, 10, akTop | akRight, true},
      {"lMidiStatus", "", {8, 100, 393, 13}, -1, akLeft | akTop, true},
  };
  // The first display tick has read the player's title.
  headless::RunFor(770);
  for (const ControlRow& row : rows) {
    auto* control = dynamic_cast<TControl*>(tb.FindComponent(row.name));
    ASSERT_NE(control, nullptr) << row.name;
    EXPECT_EQ(control->GetText(), row.text) << row.name;
    EXPECT_EQ(control->GetBoundsRect(), row.bounds) << row.name;
    EXPECT_EQ(control->GetAnchors(), row.anchors) << row.name;
    EXPECT_EQ(control->GetEnabled(), row.enabled) << row.name;
    // Labels are no TWinControl and have no tab order, which the table writes as -1.
    auto* windowed = dynamic_cast<TWinControl*>(control);
    EXPECT_EQ(windowed != nullptr ? windowed->GetTabOrder() : -1, row.tabOrder) << row.name;
  }
  EXPECT_EQ(tb.eTime->GetEditMask(), "!90:00:00:00;1;_");
  // Eleven is the length of "00:00:00:00", eight digits and three colons.
  EXPECT_EQ(tb.eTime->GetMaxLength(), 11);
  EXPECT_FALSE(tb.lVLCTitle->GetTabStop());
  ASSERT_EQ(tb.cbFrameRate->GetCount(), 4);
  const char* const rates[] = {"24", "25", "29.97 DF", "30"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tb.cbFrameRate->GetItem(i), rates[i]);
  }
  EXPECT_EQ(tb.cbFrameRate->GetItemIndex(), 1) << "25 without a settings file";
}

// The caption is still the component's name because start-up does not read the player's title; the
// first display tick does. The time is there at once.
TEST_F(MainWindow, BeforeTheFirstTickTheTitleFieldNamesItselfAndTheTimeIsShown) {
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "lVLCTitle");
  EXPECT_EQ(tb.eTime->GetEditText(), "00:00:00:00");
}

// --- start-up ---------------------------------------------------------------

TEST_F(MainWindow, AFirstStartWithoutSettingsFileOpensDeviceZeroAtTheOrigin) {
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_TRUE(tb.StartedUp());
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_EQ(tb.GetLeft(), 0);
  EXPECT_EQ(tb.GetTop(), 0);
  EXPECT_EQ(tb.eDelay->GetText(), "0");
  ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
  EXPECT_EQ(standin::OpenMidiOuts()[0].device, 0u);
  // Start-up arms two title refreshes, which the next two display ticks use up.
  EXPECT_EQ(tb.GetTitleRefreshCount(), 2);
  EXPECT_TRUE(tb.Timer1->IsTicking());
  // Starting alone writes nothing; the file first appears with a save.
  EXPECT_FALSE(IniExists());
}

TEST_F(MainWindow, StoredPositionDelayAndDeviceAreTakenUp) {
  // The integer slots are 0 for left, 1 for top, 2 for the device and 3 for the delay.
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=120\r\n"
      "1=80\r\n2=1\r\n3=-250\r\n");
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_EQ(tb.GetLeft(), 120);
  EXPECT_EQ(tb.GetTop(), 80);
  EXPECT_EQ(tb.eDelay->GetText(), "-250");
  ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
  EXPECT_EQ(standin::OpenMidiOuts()[0].device, 1u);
}

// The stored rate code: what the drop-down shows and the generator runs at;
// a code that names no rate keeps 25.
struct StoredRate {
  // The text in the file, the index of the drop-down and the generator's rate. Valid codes are
  // equal to the index.
  const char* stored;
  int index;
  TFrameRate rate;
};

class MainWindowStoredRate : public UiFixture, public testing::WithParamInterface<StoredRate> {};

TEST_P(MainWindowStoredRate, IsTakenUp) {
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=0\r\n"
      "1=0\r\n2=0\r\n3=0\r\n[Extensions]\r\nFrameRate=" +
      std::string(GetParam().stored) + "\r\n");
  // No player window is opened. The generator is made before the player is looked for, so the rate
  // can be checked all the same.
  TTB& tb = Start();
  EXPECT_EQ(tb.cbFrameRate->GetItemIndex(), GetParam().index);
  EXPECT_EQ(tb.GetMTC()->GetFrameRate(), GetParam().rate);
}

// 7 and -1 lie on either side of the codes 0 to 3 and both give index 1, 25 frames.
INSTANTIATE_TEST_SUITE_P(Codes, MainWindowStoredRate,
                         testing::Values(StoredRate{"3", 3, TFrameRate::fr30},
                                         StoredRate{"2", 2, TFrameRate::fr2997Drop},
                                         StoredRate{"0", 0, TFrameRate::fr24},
                                         StoredRate{"7", 1, TFrameRate::fr25},
                                         StoredRate{"-1", 1, TFrameRate::fr25}));

// Chosen while stopped the rate applies at once, announced with a full
// frame; chosen while running at the next start. Closing saves the choice in
// the settings' own section and leaves the four slots as they were.
TEST_F(MainWindow, TheChosenFrameRateDrivesTheGeneratorAndIsSaved) {
  OpenPlayer();
  TTB& tb = Start();
  // Counts the messages sent so far, so that the check below sees just what the choice of a rate
  // adds.
  const std::size_t from = standin::SentMidiMessages().size();
  headless::ChooseItem(*tb.cbFrameRate, 2);
  EXPECT_EQ(tb.GetMTC()->GetFrameRate(), TFrameRate::fr2997Drop);
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), from + 1);
  // One full frame at time zero that carries the new rate: a receiver learns of the change without
  // any quarter frames.
  EXPECT_EQ(ParseFullFrame(sent.back().bytes), (TFullFrame{{}, TFrameRate::fr2997Drop}));

  headless::Click(*tb.bPlayPause);
  ASSERT_TRUE(tb.GetMTC()->IsRunning());
  headless::ChooseItem(*tb.cbFrameRate, 3);
  EXPECT_EQ(tb.GetMTC()->GetFrameRate(), TFrameRate::fr2997Drop) << "the stream keeps its rate";
  // The first click pauses and the second starts again. The rate 30 chosen in between takes effect
  // with this new start.
  headless::Click(*tb.bPlayPause);
  headless::Click(*tb.bPlayPause);
  EXPECT_EQ(tb.GetMTC()->GetFrameRate(), TFrameRate::fr30);

  headless::After(10, [&] { headless::CloseForm(tb); });
  app->Run();
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadInteger("Extensions", "FrameRate", -1), 3);
  EXPECT_EQ(ini.ReadInteger("Integers", "Count", -1), 4);
  EXPECT_EQ(ini.ReadString("SettingsInformation", "Class", ""), "TMTCSettings");
}

TEST_F(MainWindow, AStoredPlaceThatNoMonitorShowsIsMovedOntoTheNearestOne) {
  // Two monitors side by side, the second to the left of the first from -1280 to 0. The second
  // rectangle of each is smaller by 40 pixels at the bottom of the first monitor.
  standin::SetMonitors(
      {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}}});
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=-32768\r\n"
      "1=-32768\r\n2=0\r\n3=0\r\n");
  OpenPlayer();
  TTB& tb = Start();
  // The left monitor is the nearer one.
  EXPECT_EQ(tb.GetLeft(), -1280);
  EXPECT_EQ(tb.GetTop(), 0);
  // The corrected place is what gets saved, so the next start no longer has to move the window.
  headless::CloseForm(tb);
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadInteger("Integers", "0", 0), -1280);
  EXPECT_EQ(ini.ReadInteger("Integers", "1", -1), 0);
}

// A stored device number and name, and what start-up should make of them: the output opened, the
// note shown and the name written back on closing.
struct StoredOutputCase {
  const char* name;
  const char* device;      // slot 2
  const char* deviceName;  // in Extensions; nullptr: a file without it
  UINT opened;
  const char* status;
  const char* savedName;  // the name saved on closing
};

// The name takes precedence over the number, since numbers shift when devices come and go. With 0
// and "Device B" stored, output 1 is opened. If the name is not found, device 0 is used with a
// note, even where the stored number names another device; without a stored name the number
// decides, and a bad number gives device 0 with no note.
TEST_F(MainWindow, TheStoredOutputIsFoundByItsNameUnderItsNewNumber) {
  const StoredOutputCase cases[] = {
      {"name and number agree", "1", "Device B", 1, "", "Device B"},
      {"renumbered", "0", "Device B", 1, "", "Device B"},
      {"renumbered to a number that was none", "7", "Device A", 0, "", "Device A"},
      // The output in use is recorded in slot 2, the one chosen keeps its name.
      {"name gone, number names another", "1", "Device C", 0,
       "MIDI-Ausgang nicht gefunden: Device C, jetzt: Device A", "Device C"},
      {"name gone, number names none", "5", "Device C", 0,
       "MIDI-Ausgang nicht gefunden: Device C, jetzt: Device A", "Device C"},
      {"a file without a name keeps to the number", "1", nullptr, 1, "", "Device B"},
      {"and falls back silently", "5", nullptr, 0, "", "Device A"},
  };
  for (const StoredOutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ini = std::string("[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\n") +
                      "Count=4\r\n0=10\r\n1=10\r\n2=" + c.device + "\r\n3=0\r\n";
    if (c.deviceName != nullptr) {
      ini += std::string("[Extensions]\r\nDeviceName=") + c.deviceName + "\r\n";
    }
    WriteIni(ini);
    OpenPlayer();
    TTB& tb = Start();
    ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
    EXPECT_EQ(standin::OpenMidiOuts()[0].device, c.opened);
    EXPECT_EQ(tb.lMidiStatus->GetCaption(), c.status);
    headless::CloseForm(tb);
    TIniFile saved("\\mtc.ini");
    // Slot 2 records the output really in use, while DeviceName keeps the one wanted; for "Device
    // C" the two differ on purpose.
    EXPECT_EQ(saved.ReadInteger("Integers", "2", -1), static_cast<std::int32_t>(c.opened));
    EXPECT_EQ(saved.ReadString("Extensions", "DeviceName", ""), c.savedName);
    app.reset();
    standin::ResetWindows();
    app = std::make_unique<TApplication>();
  }
}

TEST_F(MainWindow, ALostOutputIsShownAndReopenedByNameWhileTheTimeCodeGoesOn) {
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=10\r\n"
      "1=10\r\n2=1\r\n3=0\r\n[Extensions]\r\nDeviceName=Device B\r\n");
  OpenPlayer();
  TTB& tb = Start();
  headless::Click(*tb.bPlayPause);
  // Kept for the whole test: the ticks after the loss and after the reopening go to the same
  // timer, which shows that it was not restarted.
  const auto id = tb.GetMTC()->GetTimerId();
  for (int i = 0; i < 8; ++i) {
    standin::FireTimer(id);
  }
  standin::UnplugMidiOut("Device B");
  for (int i = 0; i < 8; ++i) {
    standin::FireTimer(id);
  }
  // The eight ticks after the unplugging added no message, but they still move the time on, as
  // checked further down.
  EXPECT_EQ(standin::SentMidiMessages().size(), 8u);
  // One period of the watch. The first look shows the loss, the second finds the output again, and
  // the third clears the note.
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "MIDI-Ausgang verloren: Device B");
  // Device A is not taken instead: the output of Device B stays until it is back.
  ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
  EXPECT_EQ(standin::OpenMidiOuts()[0].device, 1u);
  // Plugged in again, now first.
  standin::SetMidiOutDevices({{"Device B"}, {"Device A"}});
  headless::RunFor(1000);
  ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
  EXPECT_EQ(standin::OpenMidiOuts()[0].device, 0u);
  // Taken before the next tick, so it holds the result of the sixteen ticks fired so far, at four
  // quarter frames to a frame.
  const TMTCTime before = tb.GetMTC()->GetTime();
  standin::FireTimer(id);
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 9u);
  EXPECT_EQ(sent.back().device, 0u);
  // Sixteen ticks are four frames: the time went on through the loss.
  EXPECT_EQ(before.Frames, 4);
  EXPECT_TRUE(tb.GetMTC()->IsRunning());
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "");
  headless::CloseForm(tb);
  TIniFile saved("\\mtc.ini");
  // The new number is saved with the unchanged name.
  EXPECT_EQ(saved.ReadInteger("Integers", "2", -1), 0);
  EXPECT_EQ(saved.ReadString("Extensions", "DeviceName", ""), "Device B");
}

// An output back before the watch looks (a driver that refused a send for a
// moment) is reopened at once, and the note stays for one period all the same.
TEST_F(MainWindow, AnOutputBackAtOnceIsStillShownLostForAPeriod) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Click(*tb.bPlayPause);
  standin::UnplugMidiOut("Device A");
  // The tick comes after the unplugging and before the device is back, so one send meets the
  // missing output. The watch has not run in between.
  standin::FireTimer(tb.GetMTC()->GetTimerId());
  standin::SetMidiOutDevices({{"Device A"}, {"Device B"}});
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "MIDI-Ausgang verloren: Device A");
  ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
  EXPECT_EQ(standin::OpenMidiOuts()[0].device, 0u);
  // The output has been open again since the last look, so this one finds nothing wrong and clears
  // the note.
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "");
}

// The interface was not plugged in at start: the window says which output is
// used meanwhile, keeps the stored name through every save, and moves to the
// interface once it is plugged in; only the user's choice replaces the name.
TEST_F(MainWindow, AStoredOutputMissingAtStartKeepsItsNameUntilTheUserPicksAnother) {
  // The stored number 1 names Device B, which exists, but the stored name does not, so device 0 is
  // opened.
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n2=1\r\n"
      "[Extensions]\r\nDeviceName=Device C\r\n");
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "MIDI-Ausgang nicht gefunden: Device C, jetzt: Device A");
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "MIDI-Ausgang nicht gefunden: Device C, jetzt: Device A");
  // A save in the middle of the run writes 0 for the output in use but must not replace the wanted
  // name by "Device A", or the later search for Device C would have no name to go by.
  tb.GetSettings()->Save();
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadString("Extensions", "DeviceName", ""), "Device C");
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadInteger("Integers", "2", -1), 0);
  // Plugged in, as the third output.
  standin::SetMidiOutDevices({{"Device A"}, {"Device B"}, {"Device C"}});
  // The watch also looks for the wanted output while a working substitute is open, and moves over
  // once the name appears.
  headless::RunFor(1000);
  ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
  EXPECT_EQ(standin::OpenMidiOuts()[0].device, 2u);
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "");
  // The user's choice in the dialog is the new name.
  headless::After(20, [&tb] {
    auto* dialog = dynamic_cast<TSelectDevice*>(tb.GetComponent(tb.GetComponentCount() - 1));
    // In a lambda that returns nothing an ASSERT leaves just the lambda, which is enough to keep
    // the lines below from using a null dialog.
    ASSERT_NE(dialog, nullptr);
    headless::DoubleClickItem(*dialog->DeviceList, 1);
    headless::Click(*dialog->bSave);
  });
  // Returns when the dialog has closed, which is why the input above had to be queued before it.
  headless::Click(*tb.bSelectMidi);
  EXPECT_EQ(tb.GetMTC()->GetCurrentDevice(), 1);
  headless::CloseForm(tb);
  TIniFile saved("\\mtc.ini");
  EXPECT_EQ(saved.ReadInteger("Integers", "2", -1), 1);
  EXPECT_EQ(saved.ReadString("Extensions", "DeviceName", ""), "Device B");
}

// A file with nothing but white space names no class, and this is not treated as a mismatch: no
// message appears and start-up goes through. Closing then writes a complete file.
TEST_F(MainWindow, AnEmptySettingsFileStartsWithTheDefaultsAndIsWrittenWholeOnClosing) {
  WriteIni(" \r\n\r\n");
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_TRUE(tb.StartedUp());
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_EQ(tb.GetLeft(), 0);
  EXPECT_EQ(tb.eDelay->GetText(), "0");
  headless::CloseForm(tb);
  app->ProcessMessages();
  EXPECT_TRUE(app->Terminated());
  // rfind with position 0 can match at the very start alone, so this checks that the file begins
  // with the class entry.
  EXPECT_EQ(ReadIniFile().rfind("[SettingsInformation]\r\nClass=TMTCSettings\r\n", 0), 0u)
      << ReadIniFile();
}

// Slot 2 is corrected to 0 during start-up, not first on closing, so a save at any later moment
// records the output really open.
TEST_F(MainWindow, AStoredDeviceThatWillNotOpenFallsBackToDeviceZeroSilently) {
  WriteIni("[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n2=5\r\n");
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_TRUE(headless::MessageBoxes().empty());
  ASSERT_EQ(standin::OpenMidiOuts().size(), 1u);
  EXPECT_EQ(standin::OpenMidiOuts()[0].device, 0u);
  EXPECT_EQ(tb.GetSettings()->GetInteger(kSlotDevice), 0);
}

// What the system offers at start and the message that should come. A foreign file is an ini file
// that names another settings class.
struct StartupFailure {
  const char* name;
  bool devices;
  bool player;
  bool foreignFile;
  const char* message;  // the text shown, or a part of it
};

class FailedStartup : public UiFixture, public ::testing::WithParamInterface<StartupFailure> {};

// Each failure should give one message, end the program and leave nothing behind: no open output,
// no message sent, no key to the player and no change to the ini file. The foreign file must stay
// as it was, since saving over it would destroy another program's settings.
TEST_P(FailedStartup, IsShownAndEndsTheProgramWithoutSavingOrTouchingWhatIsMissing) {
  const StartupFailure& failure = GetParam();
  if (!failure.devices) {
    standin::SetMidiOutDevices({});
  }
  if (failure.player) {
    OpenPlayer();
  }
  const std::string foreign =
      "[SettingsInformation]\r\nClass=TOtherSettings\r\n[Integers]\r\nCount=4\r\n3=99\r\n";
  if (failure.foreignFile) {
    WriteIni(foreign);
  }
  // While the message box is open, its own loop dispatches ticks; clicks and
  // the delay field's exit may arrive as well.
  int boxes = 0;
  headless::SetMessageBoxHandler([&](const headless::MessageBoxRecord&) {
    ++boxes;
    // The box comes while the window is still being made.
    form = dynamic_cast<TTB*>(app->GetComponent(app->GetComponentCount() - 1));
    headless::After(10, [this] {
      // These handlers run on a window whose start-up has failed, possibly without a generator or
      // a player, and must do nothing instead of using what is missing.
      headless::Click(*form->bPlayPause);
      headless::Click(*form->bStop);
      headless::Click(*form->bReset);
      headless::Click(*form->bSync);
      headless::Type(*form->eDelay, "7");
      headless::Click(*form->bPlayPause);
    });
    // Long enough for the clicks at 10 ms and for three display ticks of 770 ms, if the timer were
    // running.
    headless::RunFor(3000);
    return IDOK;
  });
  form = &app->CreateForm<TTB>();
  // Returns by itself because the failed start-up has ended the application; otherwise the test
  // would hang here.
  app->Run();

  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(boxes, 1);
  EXPECT_NE(headless::MessageBoxes()[0].Text.find(failure.message), std::string::npos)
      << headless::MessageBoxes()[0].Text;
  EXPECT_EQ(headless::MessageBoxes()[0].Flags, MB_OK);
  EXPECT_TRUE(app->Terminated());
  EXPECT_FALSE(form->GetVisible());
  EXPECT_FALSE(form->Timer1->IsTicking());
  // The caption still being the component's name shows that no display tick got as far as reading
  // a title.
  EXPECT_EQ(form->lVLCTitle->GetCaption(), "lVLCTitle");
  EXPECT_EQ(form->bPlayPause->GetCaption(), "Play");
  EXPECT_TRUE(keys.empty());
  // The application is destroyed before the last checks so that whatever its teardown sends or
  // writes is counted too.
  app.reset();
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_TRUE(standin::SentMidiMessages().empty());
  if (failure.foreignFile) {
    EXPECT_EQ(ReadIniFile(), foreign);
  } else {
    EXPECT_FALSE(IniExists());
  }
}

// In the last case both the output and the player are missing. The message is the one about the
// device, because the output is opened before the player is looked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStartup,
    ::testing::Values(StartupFailure{"NoMidiDevice", false, true, false, kNoDevice},
                      StartupFailure{"NoPlayerWindow", true, false, false, "Kein Fenster gefunden"},
                      StartupFailure{"SettingsOfAnotherClass", true, true, true, "TOtherSettings"},
                      StartupFailure{"NothingAtAll", false, false, false, kNoDevice}),
    [](const auto& info) { return std::string(info.param.name); });

// The output was opened before the player was found missing. The two events are that open and the
// close on teardown, so the failed start-up does not leave the device occupied.
TEST_F(MainWindow, WithoutAPlayerTheOpenedOutputIsClosedAgain) {
  TTB& tb = Start();
  EXPECT_NE(tb.GetMTC(), nullptr);
  EXPECT_EQ(tb.GetVLC(), nullptr);
  app.reset();
  ASSERT_EQ(standin::MidiOutEvents().size(), 2u);
  EXPECT_EQ(standin::MidiOutEvents()[1].call, standin::MidiOutCall::Close);
}

TEST_F(MainWindow, TheClassMismatchNamesBothClasses) {
  WriteIni("[SettingsInformation]\r\nClass=TOtherSettings\r\n");
  OpenPlayer();
  Start();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  const std::string text = headless::MessageBoxes()[0].Text;
  EXPECT_NE(text.find("TOtherSettings"), std::string::npos) << text;
  EXPECT_NE(text.find("TMTCSettings"), std::string::npos) << text;
}

// --- the display tick -------------------------------------------------------

TEST_F(MainWindow, TheTitleIsReadOnTheTwoTicksAfterStartUpOnly) {
  // The refresh count falls from 2 to 0 with the first two ticks; the third title is not picked up
  // in three more ticks, until Sync arms the count again.
  OpenPlayer("first.mp3 - VLC media player");
  TTB& tb = Start();
  headless::RunFor(770);
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "first.mp3");
  EXPECT_EQ(tb.GetTitleRefreshCount(), 1);
  standin::SetWindowTitle(player, "second.mp3 - VLC media player");
  headless::RunFor(770);
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "second.mp3");
  EXPECT_EQ(tb.GetTitleRefreshCount(), 0);
  standin::SetWindowTitle(player, "third.mp3 - VLC media player");
  headless::RunFor(770 * 3);
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "second.mp3");
  headless::Click(*tb.bSync);
  headless::RunFor(770);
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "third.mp3");
}

TEST_F(MainWindow, EveryTickShowsTheGeneratorsTime) {
  OpenPlayer();
  TTB& tb = Start();
  // Set on the generator directly, past the window, so the field can have learned it from the
  // display tick alone. Frame 24 is the last of a second at 25 frames.
  tb.GetMTC()->SetTime(1, 2, 3, 4);
  headless::RunFor(770);
  EXPECT_EQ(tb.eTime->GetText(), "01:02:03:04");
  tb.GetMTC()->SetTime(23, 59, 59, 24);
  headless::RunFor(770);
  EXPECT_EQ(tb.eTime->GetText(), "23:59:59:24");
}

// Losing the player after start-up is no error: the title becomes empty, and Play still starts the
// time code although there is no window left to take the key.
TEST_F(MainWindow, APlayerClosedAfterStartUpShowsAnEmptyTitle) {
  OpenPlayer();
  TTB& tb = Start();
  standin::DestroyTopLevelWindow(player);
  headless::RunFor(770);
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "");
  headless::Click(*tb.bPlayPause);
  EXPECT_TRUE(tb.GetMTC()->IsRunning());
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Pause");
}

// --- Play and Pause -----------------------------------------------------------

// The first quarter frame leaves one timer period after StartTimer, and the
// delay is the distance from the key to that frame.
struct PlayCase {
  // For each delay, the moments at which the key is sent and the timer is started.
  const char* name;
  const char* delay;
  std::uint64_t keyAt;    // ms after the click
  std::uint64_t timerAt;  // ms after the click
};

class PlayDelay : public UiFixture, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayDelay, StartsBothInTheOrderAndDistanceOfTheDelay) {
  const PlayCase& c = GetParam();
  // Checks the table itself. With a period of 10 ms, a delay of 500 needs the timer at 490, as 490
  // + 10 - 0 = 500; a delay of -500 needs the key at 510, as 0 + 10 - 510 = -500.
  ASSERT_EQ(static_cast<std::int64_t>(c.timerAt + TMTC::TimerPeriodMs) -
                static_cast<std::int64_t>(c.keyAt),
            std::stoll(c.delay))
      << "the case itself";
  OpenPlayer();
  TTB& tb = Start();
  headless::Type(*tb.eDelay, c.delay);
  // Leaving the field is what stores the typed delay, so the focus is moved before the clock is
  // read.
  headless::Focus(*tb.bStop);
  // The handler waits between its two steps and ends with the later one.
  const std::uint64_t handlerTook = std::max(c.keyAt, c.timerAt);
  // Until the handler ends the caption reads Play, and the timer is not set
  // before its moment.
  std::string captionDuringWait = "no wait";
  bool timerBeforeItsMoment = false;
  if (handlerTook > 0) {
    // One millisecond before the handler ends, so that a caption changed too early is still seen.
    // With no wait there is no such moment, hence the conditions.
    headless::After(handlerTook - 1, [&] { captionDuringWait = tb.bPlayPause->GetCaption(); });
  }
  if (c.timerAt > 0) {
    headless::After(c.timerAt - 1, [&] { timerBeforeItsMoment = tb.GetMTC()->IsRunning(); });
  }
  const auto clicked = standin::ElapsedMilliseconds();
  // Blocks until both steps are done; time is simulated, so the differences below are exact.
  headless::Click(*tb.bPlayPause);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, static_cast<WPARAM>(VK_SPACE));
  EXPECT_EQ(keys[0].at - clicked, c.keyAt);
  // Where both moments are equal, as with a delay of 10, the timer is started before the key is
  // sent, which the <= expresses.
  EXPECT_EQ(keys[0].timeCodeRan, c.timerAt <= c.keyAt);
  EXPECT_FALSE(timerBeforeItsMoment);
  EXPECT_EQ(standin::ElapsedMilliseconds() - clicked, handlerTook);
  EXPECT_TRUE(tb.GetMTC()->IsRunning());
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Pause");
  if (handlerTook > 0) {
    EXPECT_EQ(captionDuringWait, "Play");
  }
  EXPECT_EQ(tb.GetTitleRefreshCount(), 2);
}

// The change of order lies at one period. At 4 the timer starts at 0, its first frame leaves at 10
// and the key goes at 6; at 10 both start at 0; at 11 the key goes at once and the timer follows
// at 1.
INSTANTIATE_TEST_SUITE_P(Cases, PlayDelay,
                         ::testing::Values(PlayCase{"TimeCodeFollows", "500", 0, 490},
                                           PlayCase{"TimeCodeLeads", "-500", 510, 0},
                                           PlayCase{"Together", "0", 10, 0},
                                           // Shorter than a period: the timer
                                           // must start before the key.
                                           PlayCase{"FollowsByLessThanAPeriod", "4", 6, 0},
                                           PlayCase{"FollowsByAPeriod", "10", 0, 0},
                                           PlayCase{"FollowsByJustOverAPeriod", "11", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, WithAPositiveDelayTheTimeCodeStartsOnlyWhenTheWaitIsOver) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Type(*tb.eDelay, "500");
  bool ranJustBefore = true;
  // The timer is due at 500 - 10 = 490 ms, so at 489 it must not be running yet.
  headless::After(489, [&] { ranJustBefore = tb.GetMTC()->IsRunning(); });
  headless::Click(*tb.bPlayPause);
  EXPECT_FALSE(ranJustBefore);
  EXPECT_TRUE(tb.GetMTC()->IsRunning());
}

// The delay applies to starting alone. With -500 the start took 510 ms, while the pause takes
// none, and the time code is stopped before the key goes out.
TEST_F(MainWindow, PauseStopsTheTimeCodeAndSendsTheKeyAtOnceWhateverTheDelay) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Type(*tb.eDelay, "-500");
  headless::Click(*tb.bPlayPause);
  const auto id = tb.GetMTC()->GetTimerId();
  // Four quarter frames make one frame, which the time field shows right after the pause without
  // waiting for a display tick.
  standin::FireTimer(id);
  standin::FireTimer(id);
  standin::FireTimer(id);
  standin::FireTimer(id);
  const TMTCTime before = tb.GetMTC()->GetTime();
  const auto clicked = standin::ElapsedMilliseconds();
  headless::Click(*tb.bPlayPause);
  EXPECT_EQ(standin::ElapsedMilliseconds(), clicked);
  EXPECT_FALSE(tb.GetMTC()->IsRunning());
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Play");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_FALSE(keys[1].timeCodeRan);
  EXPECT_EQ(tb.GetMTC()->GetTime(), before);
  EXPECT_EQ(tb.eTime->GetText(), "00:00:00:01");
}

TEST_F(MainWindow, ASecondPlayClickDuringAPositiveDelayGivesTwoKeysAndOneRunningTimeCode) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Type(*tb.eDelay, "500");
  // Arrives while the first click is still waiting, so the second handler runs nested inside the
  // first. The caption still reads Play, and the click is taken as another start: its key goes at
  // 200 and its wait ends at 200 + 490 = 690.
  headless::After(200, [&] { headless::Click(*tb.bPlayPause); });
  const auto clicked = standin::ElapsedMilliseconds();
  headless::Click(*tb.bPlayPause);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].at - clicked, 0u);
  EXPECT_EQ(keys[1].at - clicked, 200u);
  EXPECT_FALSE(keys[1].timeCodeRan);
  // The second click's own wait ends last; the first click's StartTimer then
  // finds the timer running.
  EXPECT_EQ(standin::ElapsedMilliseconds() - clicked, 690u);
  EXPECT_TRUE(tb.GetMTC()->IsRunning());
  // Both handlers get to StartTimer, but a second timer would double the speed of the time code.
  EXPECT_EQ(standin::ActiveTimers().size(), 1u);
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Pause");
}

// With -500 the timer starts at once and the key would follow after 510 ms; the close comes 100 ms
// into that wait. The window must survive until the waiting handler has returned, and that handler
// must notice the close and do nothing more.
TEST_F(MainWindow, ClosingDuringADelayedStartSavesEndsTheWaitAndCancelsTheRestOfTheStart) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Type(*tb.eDelay, "-500");
  headless::Focus(*tb.bStop);
  bool timeCodeRanAtClose = false;
  headless::After(10, [&] { headless::Click(*tb.bPlayPause); });
  headless::After(110, [&] {
    timeCodeRanAtClose = tb.GetMTC()->IsRunning();
    headless::CloseForm(tb);
  });
  app->Run();
  EXPECT_TRUE(timeCodeRanAtClose);
  // The player's key was what the start still had to do.
  EXPECT_TRUE(keys.empty());
  // The caption changes at the end of a complete start, which this one did not reach.
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Play");
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadInteger("Integers", "3", 0), -500);
  app.reset();
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_TRUE(standin::ActiveTimers().empty());
}

// A delay and the keys expected when Stop comes during the wait. A 0 fills the unused place.
struct StopDuringStartCase {
  const char* delay;
  WPARAM keysSent[2];  // the keys the player got, in order
};

// Stop arrives at 200 ms, before the second step of either start: the timer due at 490 for 500, or
// the key due at 510 for -500. Whichever step is still open must be dropped, or the program would
// start again by itself after the Stop.
TEST_F(MainWindow, AStopDuringADelayedStartCancelsTheRestOfTheStart) {
  const StopDuringStartCase cases[] = {
      // The key went first; the Stop comes before the timer would start.
      {"500", {VK_SPACE, 'S'}},
      // The timer went first; the key would have followed the wait.
      {"-500", {'S', 0}},
  };
  for (const StopDuringStartCase& c : cases) {
    SCOPED_TRACE(c.delay);
    keys.clear();
    OpenPlayer();
    TTB& tb = Start();
    headless::Type(*tb.eDelay, c.delay);
    headless::Focus(*tb.bStop);
    headless::After(200, [&] { headless::Click(*tb.bStop); });
    headless::Click(*tb.bPlayPause);
    EXPECT_FALSE(tb.GetMTC()->IsRunning());
    EXPECT_TRUE(standin::ActiveTimers().empty());
    EXPECT_EQ(tb.bPlayPause->GetCaption(), "Play");
    EXPECT_EQ(tb.eTime->GetText(), "00:00:00:00");
    std::vector<WPARAM> got;
    for (const PlayerKey& key : keys) {
      got.push_back(key.key);
    }
    std::vector<WPARAM> expected;
    for (WPARAM key : c.keysSent) {
      if (key != 0) {
        expected.push_back(key);
      }
    }
    EXPECT_EQ(got, expected);
    // The next start is a whole one again.
    headless::Type(*tb.eDelay, "0");
    headless::Focus(*tb.bStop);
    headless::Click(*tb.bPlayPause);
    EXPECT_TRUE(tb.GetMTC()->IsRunning());
    EXPECT_EQ(tb.bPlayPause->GetCaption(), "Pause");
    EXPECT_EQ(keys.back().key, static_cast<WPARAM>(VK_SPACE));
    // Frees the window and its output, so the next case starts with its own.
    app->FreeComponent(tb);
  }
}

// The wait is the period minus the delay, here 10 + 2147483648 ms. That does not fit a signed
// 32-bit number, and negating the delay in 32 bits would overflow too.
TEST_F(MainWindow, TheMostNegativeDelayWaitsWithoutOverflow) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Type(*tb.eDelay, "-2147483648");
  headless::Focus(*tb.bStop);
  EXPECT_EQ(tb.GetSettings()->GetInteger(kSlotDelay), std::numeric_limits<std::int32_t>::min());
  bool timeCodeRanAtClose = false;
  headless::After(1000, [&] {
    timeCodeRanAtClose = tb.GetMTC()->IsRunning();
    headless::CloseForm(tb);
  });
  const auto clicked = standin::ElapsedMilliseconds();
  headless::Click(*tb.bPlayPause);
  // Still waiting a second in, not ended at once by a wrapped count; the
  // close then cancels the key.
  EXPECT_EQ(standin::ElapsedMilliseconds() - clicked, 1000u);
  EXPECT_TRUE(timeCodeRanAtClose);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(app->Terminated());
}

// --- Stop, Reset, Sync --------------------------------------------------------

TEST_F(MainWindow, StopWhileStoppedStillSendsTheZeroPiecesAndTheStopKey) {
  OpenPlayer();
  TTB& tb = Start();
  tb.GetMTC()->SetTime(0, 0, 5, 0);
  const std::size_t from = standin::SentMidiMessages().size();
  headless::Click(*tb.bStop);
  const auto sent = standin::SentMidiMessages();
  // Eight quarter-frame pieces and one full frame.
  ASSERT_EQ(sent.size(), from + 9);
  // Zero in every piece; the last one also carries the rate, 25 frames.
  for (std::size_t i = 0; i < 8; ++i) {
    // The high half of the data byte is the number of the piece and the low half its value. For i
    // = 7 that is 0x70 | 0x2 = 0x72, and with the status in the low byte the message is 0x72F1.
    const DWORD data = static_cast<DWORD>(i << 4) | (i == 7 ? 0x2u : 0x0u);
    EXPECT_EQ(sent[from + i].message, 0xF1u | (data << 8)) << i;
  }
  EXPECT_EQ(ParseFullFrame(sent.back().bytes), (TFullFrame{{}, TFrameRate::fr25}))
      << "a full frame after the zero pieces";
  ASSERT_EQ(keys.size(), 1u);
  // The letter S, the player's key for Stop. It is sent although nothing was running here.
  EXPECT_EQ(keys[0].key, 0x53u);
  EXPECT_EQ(tb.eTime->GetText(), "00:00:00:00");
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Play");
  EXPECT_EQ(tb.GetTitleRefreshCount(), 2);
}

TEST_F(MainWindow, StopWhileRunningEndsStoppedAtZero) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Click(*tb.bPlayPause);
  // Twelve quarter frames are three frames, so the time is not zero when Stop comes.
  for (int i = 0; i < 12; ++i) {
    standin::FireTimer(tb.GetMTC()->GetTimerId());
  }
  headless::Click(*tb.bStop);
  EXPECT_FALSE(tb.GetMTC()->IsRunning());
  EXPECT_EQ(tb.GetMTC()->GetTime(), TMTCTime{});
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Play");
}

TEST_F(MainWindow, ResetWhileRunningZeroesTheTimeAndLeavesPlayerAndCaption) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Click(*tb.bPlayPause);
  for (int i = 0; i < 12; ++i) {
    standin::FireTimer(tb.GetMTC()->GetTimerId());
  }
  // Three display ticks also bring the title refresh count down to 0, so the 2 checked at the end
  // must come from Reset.
  headless::RunFor(770 * 3);
  EXPECT_EQ(tb.eTime->GetText(), "00:00:00:03");
  headless::Click(*tb.bReset);
  EXPECT_EQ(tb.eTime->GetText(), "00:00:00:00");
  EXPECT_TRUE(tb.GetMTC()->IsRunning());
  EXPECT_EQ(tb.bPlayPause->GetCaption(), "Pause");
  // The one key is the space from Play: Reset does not tell the player anything.
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_EQ(tb.GetTitleRefreshCount(), 2);
}

TEST_F(MainWindow, SyncRefreshesTimeAndTitleAndTouchesNothingElse) {
  OpenPlayer();
  TTB& tb = Start();
  // Uses up the two title refreshes of start-up, so that the 2 below is the work of Sync.
  headless::RunFor(770 * 3);
  tb.GetMTC()->SetTime(0, 1, 2, 3);
  const std::size_t from = standin::SentMidiMessages().size();
  headless::Click(*tb.bSync);
  EXPECT_EQ(tb.eTime->GetText(), "00:01:02:03");
  EXPECT_EQ(tb.GetTitleRefreshCount(), 2);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(standin::SentMidiMessages().size(), from);
  EXPECT_FALSE(tb.GetMTC()->IsRunning());
}

TEST_F(MainWindow, TheSetTimeButtonIsDisabled) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Click(*tb.bSetTime);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(headless::MessageBoxes().empty());
  // The one event is the opening at start-up, so the click did not reach the output either.
  EXPECT_EQ(standin::MidiOutEvents().size(), 1u);
}

// --- the delay field ------------------------------------------------------------

struct DelayCase {
  const char* typed;
  std::int32_t stored;
  const char* shown;
};

class DelayField : public UiFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayField, KeepsAWholeNumberAndPutsBackThePreviousOneOtherwise) {
  const DelayCase& c = GetParam();
  OpenPlayer();
  TTB& tb = Start();
  // Gives the field a known earlier value that differs from the start value 0, so putting back -17
  // can be told from resetting.
  headless::Type(*tb.eDelay, "-17");
  headless::Focus(*tb.bStop);
  ASSERT_EQ(tb.GetSettings()->GetInteger(kSlotDelay), -17);
  headless::Type(*tb.eDelay, c.typed);
  // The click moves the focus to bSync, and leaving the field is what checks the text.
  headless::Click(*tb.bSync);
  EXPECT_EQ(tb.GetSettings()->GetInteger(kSlotDelay), c.stored) << c.typed;
  EXPECT_EQ(tb.eDelay->GetText(), c.shown) << c.typed;
}

// Accepted text is shown in its plain form, "007" as "7" and "$10", a hexadecimal number, as "16".
// 2147483648 is one above the largest 32-bit value and is refused. The smallest one is written as
// -2147483647 - 1 because 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayField,
    ::testing::Values(DelayCase{"+40", 40, "40"}, DelayCase{"-250", -250, "-250"},
                      DelayCase{"007", 7, "7"}, DelayCase{"2147483647", 2147483647, "2147483647"},
                      DelayCase{"-2147483648", -2147483647 - 1, "-2147483648"},
                      DelayCase{"", -17, "-17"}, DelayCase{"abc", -17, "-17"},
                      DelayCase{"12ms", -17, "-17"}, DelayCase{"2147483648", -17, "-17"},
                      DelayCase{"+-5", -17, "-17"}, DelayCase{" 5", -17, "-17"},
                      DelayCase{"$10", 16, "16"}, DelayCase{"1.5", -17, "-17"}));

// --- closing ----------------------------------------------------------------------

TEST_F(MainWindow, ClosingSavesPositionDeviceAndDelayAndEndsTheProgram) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Type(*tb.eDelay, "+40");
  headless::Focus(*tb.bStop);
  tb.SetLeft(33);
  tb.SetTop(44);
  // Changed on the generator and not in the dialog, so the 1 saved below is taken from the output
  // in use at closing.
  tb.GetMTC()->ChangeDevice(1);
  headless::After(10, [&] { headless::CloseForm(tb); });
  app->Run();
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadString("SettingsInformation", "Class", ""), "TMTCSettings");
  EXPECT_EQ(ini.ReadInteger("Integers", "Count", -1), 4);
  EXPECT_EQ(ini.ReadInteger("Integers", "0", -1), 33);
  EXPECT_EQ(ini.ReadInteger("Integers", "1", -1), 44);
  EXPECT_EQ(ini.ReadInteger("Integers", "2", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Integers", "3", -1), 40);
  EXPECT_EQ(ini.ReadInteger("Strings", "Count", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Floats", "Count", -1), 0);
}

TEST_F(MainWindow, AFirstStartClosedAtOnceWritesTheDefaults) {
  OpenPlayer();
  Start();
  headless::After(10, [&] { headless::CloseForm(*form); });
  app->Run();
  TIniFile ini("\\mtc.ini");
  for (const char* key : {"0", "1", "2", "3"}) {
    // The default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(ini.ReadInteger("Integers", key, -1), 0) << key;
  }
}

TEST_F(MainWindow, AFailedSaveIsShownAndNoKeepsTheWindowOpen) {
  OpenPlayer();
  TTB& tb = Start();
  // Tells the two boxes apart by their flags: the error message is answered with OK, the question
  // whether to quit anyway with No.
  headless::SetMessageBoxHandler(
      [](const headless::MessageBoxRecord& box) { return box.Flags & MB_YESNO ? IDNO : IDOK; });
  // Makes file writes fail from the first one on; the -1 further down lets them succeed again.
  standin::FailFileWritesAfter(0);
  headless::CloseForm(tb);
  app->ProcessMessages();
  EXPECT_FALSE(app->Terminated());
  ASSERT_EQ(headless::MessageBoxes().size(), 2u);
  EXPECT_NE(headless::MessageBoxes()[0].Text.find("mtc.ini"), std::string::npos)
      << headless::MessageBoxes()[0].Text;
  EXPECT_EQ(headless::MessageBoxes()[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(headless::MessageBoxes()[1].Text, "Trotzdem beenden?");
  EXPECT_EQ(headless::MessageBoxes()[1].Flags, MB_YESNO | MB_ICONQUESTION);
  standin::FailFileWritesAfter(-1);
  // The window is still usable after the No, and a second close saves without asking again: the
  // count of boxes stays at 2.
  headless::CloseForm(tb);
  app->ProcessMessages();
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(headless::MessageBoxes().size(), 2u);
  EXPECT_TRUE(IniExists());
}

// With Yes the program ends although nothing was saved, and the failed write must not leave an
// empty or partial file, which the next start would read.
TEST_F(MainWindow, AFailedSaveAnsweredWithYesEndsTheProgramWithoutAFile) {
  OpenPlayer();
  TTB& tb = Start();
  headless::SetMessageBoxHandler(
      [](const headless::MessageBoxRecord& box) { return box.Flags & MB_YESNO ? IDYES : IDOK; });
  standin::FailFileWritesAfter(0);
  headless::CloseForm(tb);
  app->ProcessMessages();
  EXPECT_TRUE(app->Terminated());
  ASSERT_EQ(headless::MessageBoxes().size(), 2u);
  EXPECT_EQ(headless::MessageBoxes()[1].Text, "Trotzdem beenden?");
  EXPECT_FALSE(IniExists());
}

TEST_F(MainWindow, TeardownClosesTheOutputWithoutAFinalTimeCodeOrPlayerKey) {
  OpenPlayer();
  TTB& tb = Start();
  headless::Click(*tb.bPlayPause);
  standin::FireTimer(tb.GetMTC()->GetTimerId());
  // Taken with the time code still running, so a zero time or full frame sent while closing would
  // raise the count, and a Stop sent to the player would add a second key.
  const auto sentBefore = standin::SentMidiMessages().size();
  headless::After(10, [&] { headless::CloseForm(tb); });
  app->Run();
  // The outputs and timers are released when the application destroys the form, so they are
  // checked after this.
  app.reset();
  EXPECT_EQ(standin::SentMidiMessages().size(), sentBefore);
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_TRUE(standin::ActiveTimers().empty());
  EXPECT_EQ(standin::ActiveTimerCount(), 0u);
}

}  // namespace

#endif
