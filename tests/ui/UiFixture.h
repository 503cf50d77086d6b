#pragma once
// The main window on the headless backend: simulated time, two MIDI devices
// whose timer ticks only when a test fires it, a player window that notes
// every key with the moment and whether the time code ran, and a drive root
// of the test's own.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/IniFiles.h"
#include "framework/Application.h"
#include "framework/headless/HeadlessControl.h"
#include "platform/standin/FileControl.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/LocaleControl.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/MonitorControl.h"
#include "platform/standin/PowerControl.h"
#include "platform/standin/TimerControl.h"
#include "platform/standin/WindowControl.h"
#include "support/RemoteWorkers.h"
#include "ui/MainMTC.h"

// One key press as the player window received it, with the state of the time code taken at that
// moment, since it may have changed by the time a test looks.
struct PlayerKey {
  WPARAM key;
  std::uint64_t at;  // simulated milliseconds
  bool timeCodeRan;
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    root = std::filesystem::temp_directory_path() /
           ("mtc-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same name would be read as settings.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // Both mappings lead to the same folder, so "\\mtc.ini" and a relative path end up in the file
    // that WriteIni and ReadIniFile use.
    standin::MapDriveRoot(root);
    standin::MapCurrentFolder(root);
    standin::UseSimulatedTime(true);
    standin::SetTimersManual(true);
    standin::SetMidiOutDevices({{"Device A"}, {"Device B"}});
    app = std::make_unique<TApplication>();
  }

  void TearDown() override {
    // The order matters: the remotes go with the application, then their threads are awaited, and
    // only then is the state reset that those threads may still be using.
    app.reset();
    EXPECT_TRUE(WaitForRemoteWorkersToEnd());
    ResetAll();
    std::filesystem::remove_all(root);
  }

  static void ResetAll() {
    headless::Reset();
    standin::ResetTimers();
    standin::ResetMidiOut();
    standin::ResetWindows();
    standin::ResetMonitors();
    standin::ResetKernel();
    standin::ResetFiles();
    standin::ResetLocale();
    standin::ResetPower();
  }

  HWND OpenPlayer(const std::string& title = "song.mp3 - VLC media player") {
    player = standin::CreateTopLevelWindow(
        "QWidget", title, [this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
          if (message == WM_KEYDOWN) {
            // Keys can arrive before Start has set form; they are noted as sent without running
            // time code.
            keys.push_back(PlayerKey{
                wParam, standin::ElapsedMilliseconds(),
                form != nullptr && form->GetMTC() != nullptr && form->GetMTC()->IsRunning()});
          }
          return 0;
        });
    return player;
  }

  // The application owns the form, so the pointer kept here is good only as long as app lives.
  TTB& Start() {
    form = &app->CreateForm<TTB>();
    return *form;
  }

  // Binary mode keeps the "\r\n" of the text as written. The temporary stream closes at the end of
  // the statement, so the file is complete on return.
  void WriteIni(const std::string& text) {
    std::ofstream(root / "mtc.ini", std::ios::binary) << text;
  }

  bool IniExists() const { return std::filesystem::exists(root / "mtc.ini"); }

  // A file that is missing gives an empty string, so tests check IniExists when the difference
  // matters.
  std::string ReadIniFile() const {
    std::ifstream in(root / "mtc.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path root;
  std::unique_ptr<TApplication> app;
  TTB* form = nullptr;
  HWND player = nullptr;
  std::vector<PlayerKey> keys;
};

#endif
