/*
 * Runs the whole program through RunProgram and checks its exit code, the messages shown and what
 * is left behind. Each test arranges the surroundings first, such as a player window, a settings
 * file or a refused window class, because RunProgram returns only when the program has ended.
 * Failed starts are expected to give ExitStartUpFailed.
 */
#if !defined(_WIN32)

#include "ui/Program.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/standin/MessageControl.h"
#include "platform/standin/PowerControl.h"

namespace {

class ProgramTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The program makes its own application.
    app.reset();
  }
};

TEST_F(ProgramTest, WithoutAPlayerTheProgramShowsWhyAndEnds) {
  EXPECT_EQ(RunProgram(), ExitStartUpFailed);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Kein Fenster gefunden");
  EXPECT_FALSE(IniExists());
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_EQ(Application, nullptr);
}

// No player is opened, so the start fails; the calls must have been made before that point. Both
// throttling flags are expected to be switched off together.
TEST_F(ProgramTest, AtStartTheProgramOptsOutOfPowerThrottlingWhateverFollows) {
  EXPECT_EQ(RunProgram(), ExitStartUpFailed);
  EXPECT_EQ(standin::ProcessInformationCalls().size(), 2u);
  EXPECT_EQ(standin::ThrottlingSwitchedOff(), PROCESS_POWER_THROTTLING_EXECUTION_SPEED |
                                                  PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION);
}

TEST_F(ProgramTest, AMainWindowThatCannotBeMadeIsShownAndEndsTheProgram) {
  // The player has to be there, or the start would already end with the message about the missing
  // window.
  OpenPlayer();
  standin::RefuseWindowClass("TTB");
  EXPECT_EQ(RunProgram(), ExitStartUpFailed);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Das Fenster TTB konnte nicht erstellt werden");
  EXPECT_FALSE(IniExists());
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_EQ(Application, nullptr);
}

// Callback for EnumWindows: found carries the address of an HWND, which receives the window of
// class "TTB". Returning FALSE ends the enumeration at the first match, TRUE goes on to the next
// window.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM found) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) == "TTB") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

TEST_F(ProgramTest, RunsUntilTheMainWindowIsClosedThenSavesAndTearsDown) {
  OpenPlayer();
  // A window of the test's own gets a message a second into the program's
  // loop and closes the program's main window, as the user would.
  HWND closer = standin::CreateTopLevelWindow(
      "Closer", "", [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_USER) {
          HWND main = nullptr;
          EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&main));
          SendMessageA(main, WM_CLOSE, 0, 0);
        }
        return 0;
      });
  // Has to be queued before RunProgram, which stays in its message loop until the main window
  // closes.
  standin::PostMessageAfter(closer, WM_USER, 0, 0, 1000);
  EXPECT_EQ(RunProgram(), ExitSucceeded);
  EXPECT_TRUE(headless::MessageBoxes().empty());
  // The path at the drive root leads into the test's own folder, which the fixture has mapped
  // there.
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadString("SettingsInformation", "Class", ""), "TMTCSettings");
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_EQ(Application, nullptr);
}

TEST_F(ProgramTest, ASettingsFileOfAnotherClassEndsTheProgramWithTheFailureCode) {
  OpenPlayer();
  // With a player present, the foreign class name is the one thing that can stop the start, and
  // the message has to quote it.
  WriteIni("[SettingsInformation]\r\nClass=TOther\r\n");
  EXPECT_EQ(RunProgram(), ExitStartUpFailed);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_NE(headless::MessageBoxes()[0].Text.find("'TOther'"), std::string::npos);
}

}  // namespace

#endif
