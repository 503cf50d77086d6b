// "VLC starten…": the media from the open-file dialog, VLC found (or shown
// once, and kept), started with its web interface for this run, and
// followed at once; the password of the run is never stored.
#if !defined(_WIN32)

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "platform/WideText.h"
#include "platform/standin/CommonDialogControl.h"
#include "platform/standin/CryptControl.h"
#include "platform/standin/HttpControl.h"
#include "platform/standin/IpHelperControl.h"
#include "platform/standin/ProcessControl.h"
#include "platform/standin/RegistryControl.h"
#include "support/VlcWebPlayer.h"
#include "transport/RealTimeWait.h"

namespace {

class VlcStartButton : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    ResetLauncher();
    // The launcher's lookup is given a program folder on C:, which matches what Install() writes
    // below root: "Program Files/VideoLAN/VLC/vlc.exe" there is expected back as C:\Program
    // Files\VideoLAN\VLC\vlc.exe.
    standin::SetEnvironmentValue(L"ProgramFiles", L"C:\\Program Files");
    // Following is off until the first start of VLC: a player is open.
    OpenPlayer();
  }
  void TearDown() override {
    // The application goes first because it may still be following the player; form points into it
    // and would dangle afterwards.
    app.reset();
    form = nullptr;
    vlc.reset();
    UiFixture::TearDown();
    ResetLauncher();
  }
  static void ResetLauncher() {
    standin::ResetCrypt();
    standin::ResetHttp();
    standin::ResetRegistry();
    standin::ResetProcesses();
    standin::ResetIpHelper();
    standin::ResetCommonDialogs();
  }

  // Puts a two-byte file where a program is to be found, making its folders on the way. The path
  // is relative to root, which plays the part of drive C:.
  void Install(const std::string& relative) {
    const auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "MZ";
  }

  // The user picks the media in the first dialog and, when asked, vlc.exe.
  void Answer(std::vector<std::wstring> media, std::wstring vlcFolder = L"") {
    // Both answers are captured by value, since the handler runs long after Answer() has returned.
    // It stays in place for later clicks until another Answer() replaces it.
    standin::AnswerOpenFileDialogs([media, vlcFolder](const standin::OpenFileRequest& request)
                                       -> std::optional<standin::OpenFileAnswer> {
      // The multi-select flag tells the two dialogs apart: the media dialog allows several files,
      // the one for vlc.exe does not. An empty list or folder plays the user pressing Cancel.
      if ((request.Flags & OFN_ALLOWMULTISELECT) != 0) {
        if (media.empty()) {
          return std::nullopt;
        }
        return standin::OpenFileAnswer{L"C:\\Media", media};
      }
      if (vlcFolder.empty()) {
        return std::nullopt;
      }
      return standin::OpenFileAnswer{vlcFolder, {L"vlc.exe"}};
    });
  }

  // The value after the option on the recorded command line.
  static std::string Option(const std::wstring& line, const std::wstring& option) {
    // The option has to be on the line. The blank is part of the search, so a longer option with
    // the same beginning isn't taken; the value then runs to the next blank. For "--http-port 9000
    // x" at is 12 and the result is "9000".
    const std::size_t at = line.find(option + L" ") + option.size() + 1;
    return WideToUtf8(line.substr(at, line.find(L' ', at) - at));
  }

  // Stays null until a test has read port and password from the command line, as the player can't
  // be built without them.
  std::unique_ptr<standin::VlcWebPlayer> vlc;
};

TEST_F(VlcStartButton, StartsVLCOnTheChosenMediaAndFollowsItAtOnce) {
  Install("Program Files/VideoLAN/VLC/vlc.exe");
  TTB& tb = Start();
  EXPECT_EQ(tb.bVlcStart->GetCaption(), "VLC starten\x85");
  Answer({L"A Show.mp4", L"b.wav"});
  headless::Click(*tb.bVlcStart);

  const auto requests = standin::OpenFileRequests();
  // One dialog means VLC was found in the program folder and the user wasn't asked for it.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Owner, tb.GetHandle());
  EXPECT_EQ(requests[0].Title, Utf8ToWide("Medien f\xC3\xBCr VLC w\xC3\xA4hlen"));
  const auto started = standin::StartedProcesses();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].ApplicationName, L"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe");
  const std::wstring& line = started[0].CommandLine;
  EXPECT_NE(line.find(L" --http-host 127.0.0.1 "), std::wstring::npos);
  // The tail is 37 characters: 22 for the blank and the quoted first path, 15 for the blank and
  // the second. Quotes appear just around the path that contains a blank.
  EXPECT_EQ(line.substr(line.size() - 37), L" \"C:\\Media\\A Show.mp4\" C:\\Media\\b.wav");
  const std::string password = Option(line, L"--http-password");
  const auto port = static_cast<INTERNET_PORT>(std::stoi(Option(line, L"--http-port")));
  EXPECT_EQ(password.size(), 24u);

  // Following is on and kept; the run's password is not.
  ASSERT_NE(tb.GetVlcWeb(), nullptr);
  ASSERT_TRUE(IniExists());
  const std::string file = ReadIniFile();
  EXPECT_EQ(file.find(password), std::string::npos);
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadInteger("Extensions", "FollowVlc", -1), 1);
  // The default of -1 makes a missing key fail. The stored port is compared with 8080, not with
  // the port taken from this run's command line.
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadInteger("Extensions", "VlcPort", -1), 8080);

  // The player's web interface comes up, paused on the first medium.
  vlc = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", port, password, "A Show.mp4");
  vlc->SetDelayMilliseconds(0);
  vlc->Play();
  vlc->Pause();
  ASSERT_TRUE(WaitInRealTimeFor(
      [&tb] { return tb.GetVlcWeb()->Snapshot().Connection == TVlcWebConnection::Connected; }));
  // The link is awaited in real time first; the form then gets time to carry the new state into
  // its labels.
  headless::RunFor(770);
  EXPECT_EQ(tb.lVlcStatus->GetCaption(), "folgt VLC");
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "A Show.mp4");
  headless::Click(*tb.bPlayPause);
  // The player was paused, so Playing shows that the click on the form's button reached it.
  EXPECT_TRUE(WaitInRealTimeFor([this] { return vlc->State() == standin::VlcWebState::Playing; }));
}

TEST_F(VlcStartButton, AVLCThatIsNotFoundIsShownOnceAndKept) {
  Install("Tools/VLC portable/vlc.exe");
  TTB& tb = Start();
  Answer({L"a.mp4"}, L"C:\\Tools\\VLC portable");
  headless::Click(*tb.bVlcStart);
  ASSERT_EQ(standin::StartedProcesses().size(), 1u);
  EXPECT_EQ(standin::StartedProcesses()[0].ApplicationName, L"C:\\Tools\\VLC portable\\vlc.exe");
  const auto requests = standin::OpenFileRequests();
  ASSERT_EQ(requests.size(), 2u);
  // Filter entries come in pairs of description and pattern; index 1 is the first pattern.
  EXPECT_EQ(requests[1].Filter.at(1), L"vlc.exe");
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadString("Extensions", "VlcPath", ""),
            "C:\\Tools\\VLC portable\\vlc.exe");

  // The next start takes it without asking.
  headless::Click(*tb.bVlcStart);
  // Two dialogs from the first click plus the media dialog of the second make 3; a fourth would
  // mean the kept path was ignored.
  EXPECT_EQ(standin::OpenFileRequests().size(), 3u);
  EXPECT_EQ(standin::StartedProcesses().size(), 2u);
}

TEST_F(VlcStartButton, ACancelledDialogStartsNothingAndChangesNothing) {
  TTB& tb = Start();
  Answer({});
  headless::Click(*tb.bVlcStart);
  // VLC nowhere and the user does not show it.
  Answer({L"a.mp4"});
  headless::Click(*tb.bVlcStart);
  // The first click ends at the media dialog, the second goes on to the one for vlc.exe: 1 + 2 =
  // 3.
  EXPECT_EQ(standin::OpenFileRequests().size(), 3u);
  EXPECT_TRUE(standin::StartedProcesses().empty());
  EXPECT_EQ(tb.GetVlcWeb(), nullptr);
  EXPECT_FALSE(IniExists());
  EXPECT_EQ(tb.lVlcStatus->GetCaption(), "aus");
}

TEST_F(VlcStartButton, AStartThatTheSystemRefusesIsShownAndFollowingStaysAsItWas) {
  Install("Program Files/VideoLAN/VLC/vlc.exe");
  TTB& tb = Start();
  Answer({L"a.mp4"});
  // Has to be armed before the click. ERROR_ACCESS_DENIED is 5, the number in the message below.
  standin::FailNextProcessStart(ERROR_ACCESS_DENIED);
  headless::Click(*tb.bVlcStart);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "VLC konnte nicht gestartet werden (Fehler 5)");
  // Following is switched on and saved after a successful start, so a refused one leaves neither a
  // link nor an ini file.
  EXPECT_EQ(tb.GetVlcWeb(), nullptr);
  EXPECT_FALSE(IniExists());
}

}  // namespace

#endif
