// The main window's row about following the player: the settings dialog
// behind "VLC…", the settings it changes, saved at once with the password
// protected, and the status line.
#if !defined(_WIN32)

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "UiFixture.h"
#include "platform/UserSecret.h"
#include "platform/standin/CryptControl.h"
#include "platform/standin/HttpControl.h"
#include "support/RemoteWorkers.h"
#include "support/VlcWebPlayer.h"
#include "transport/RealTimeWait.h"
#include "ui/VlcSettingsDialog.h"

namespace {

class VlcSettingsButton : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    standin::ResetCrypt();
    standin::ResetHttp();
    OpenPlayer();
  }
  void TearDown() override {
    UiFixture::TearDown();
    standin::ResetCrypt();
    standin::ResetHttp();
  }

  TVlcSettingsDialog& Open() {
    auto* dialog = dynamic_cast<TVlcSettingsDialog*>(form->FindComponent("VlcSettings"));
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  // A click on "VLC…"; the input arrives once the dialog is open.
  void ClickWith(const std::function<void(TVlcSettingsDialog&)>& input) {
    headless::After(20, [this, input] { input(Open()); });
    headless::Click(*form->bVlcSettings);
    EXPECT_EQ(form->FindComponent("VlcSettings"), nullptr);
  }

  static void Enter(TVlcSettingsDialog& dialog, const std::string& port,
                    const std::string& password) {
    headless::Click(*dialog.cbFollowVlc);
    headless::Type(*dialog.ePort, port);
    headless::Type(*dialog.ePassword, password);
  }

  void StartOnUnreadablePassword(const std::string& stored);
};

TEST_F(VlcSettingsButton, OKAppliesAndSavesAtOnceWithThePasswordProtected) {
  Start();
  EXPECT_EQ(form->lVlcStatus->GetCaption(), "aus");
  ClickWith([](TVlcSettingsDialog& d) {
    EXPECT_FALSE(d.cbFollowVlc->GetChecked());
    EXPECT_EQ(d.eHost->GetText(), "127.0.0.1");
    EXPECT_EQ(d.ePort->GetText(), "8080");
    EXPECT_EQ(d.ePassword->GetText(), "");
    Enter(d, "8099", "Ge\xE4heim!");
    headless::Click(*d.bOk);
  });
  // Nothing answers on that port: the line follows the new remote, reading
  // "VLC-Web …" while it connects or "VLC nicht gefunden" once the refusal
  // came back; which one is a race with the remote's thread.
  const std::string status = form->lVlcStatus->GetCaption();
  EXPECT_TRUE(status.rfind("VLC-Web", 0) == 0 || status == "VLC nicht gefunden") << status;
  EXPECT_NE(form->GetVlcWeb(), nullptr);
  ASSERT_TRUE(IniExists());
  const std::string file = ReadIniFile();
  EXPECT_EQ(file.find("Ge\xE4heim!"), std::string::npos) << file;
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadString("SettingsInformation", "Class", ""), "TMTCSettings");
  EXPECT_EQ(ini.ReadInteger("Extensions", "FollowVlc", -1), 1);
  EXPECT_EQ(ini.ReadString("Extensions", "VlcHost", ""), "127.0.0.1");
  EXPECT_EQ(ini.ReadInteger("Extensions", "VlcPort", -1), 8099);
  const std::string stored = ini.ReadString("Extensions", "VlcPassword", "");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(UnprotectForUser(stored), "Ge\xE4heim!");
  EXPECT_EQ(ini.ReadInteger("Integers", "Count", -1), 4);

  // The next run of the dialog shows what was chosen; off again says "aus".
  ClickWith([](TVlcSettingsDialog& d) {
    EXPECT_TRUE(d.cbFollowVlc->GetChecked());
    EXPECT_EQ(d.ePort->GetText(), "8099");
    EXPECT_EQ(d.ePassword->GetText(), "");
    EXPECT_TRUE(d.lPasswordStored->GetVisible());
    headless::Click(*d.cbFollowVlc);
    headless::PressEnter(d);
  });
  EXPECT_EQ(form->lVlcStatus->GetCaption(), "aus");
  EXPECT_EQ(form->GetVlcWeb(), nullptr);
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadInteger("Extensions", "FollowVlc", -1), 0);
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadString("Extensions", "VlcPassword", ""), stored);
}

TEST_F(VlcSettingsButton, LeftWithoutOKOrWithABadPortNothingChangesAndNothingIsSaved) {
  Start();
  ClickWith([](TVlcSettingsDialog& d) {
    Enter(d, "8099", "geheim");
    headless::PressEscape(d);
  });
  ClickWith([](TVlcSettingsDialog& d) {
    Enter(d, "70000", "geheim");
    headless::Click(*d.bOk);
    headless::Click(*d.bCancel);
  });
  EXPECT_FALSE(IniExists());
  EXPECT_FALSE(form->GetVlcFollowSettings().FollowVlc);
  EXPECT_EQ(form->GetVlcFollowSettings().Port, 8080);
  EXPECT_EQ(form->lVlcStatus->GetCaption(), "aus");
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Der Port muss eine Zahl von 1 bis 65535 sein.");
}

// Starts on a file whose password the current user cannot read back.
void VlcSettingsButton::StartOnUnreadablePassword(const std::string& stored) {
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=5\r\n1=6\r\n"
      "2=0\r\n3=-120\r\n[Extensions]\r\nFollowVlc=1\r\nVlcHost=127.0.0.2\r\nVlcPort=9000\r\n"
      "VlcPassword=" +
      stored + "\r\n");
  standin::SetCurrentUser("bernd");
  TTB& tb = Start();
  ASSERT_TRUE(tb.StartedUp());
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_EQ(tb.eDelay->GetText(), "-120");
  const TVlcFollowSettings settings = tb.GetVlcFollowSettings();
  EXPECT_TRUE(settings.FollowVlc);
  EXPECT_EQ(settings.Host, "127.0.0.2");
  EXPECT_EQ(settings.Port, 9000);
  EXPECT_EQ(settings.Password, "");
  // OK without a new password keeps what was stored.
  ClickWith([](TVlcSettingsDialog& d) {
    EXPECT_EQ(d.ePassword->GetText(), "");
    headless::Click(*d.bOk);
  });
  EXPECT_EQ(TIniFile("\\mtc.ini").ReadString("Extensions", "VlcPassword", ""), stored);
}

TEST_F(VlcSettingsButton, AnotherUsersPasswordIsNoPasswordAndStaysForThatUser) {
  standin::SetCurrentUser("anna");
  const std::string annas = ProtectForUser("annas geheimnis");
  StartOnUnreadablePassword(annas);
  standin::SetCurrentUser("anna");
  EXPECT_EQ(UnprotectForUser(TIniFile("\\mtc.ini").ReadString("Extensions", "VlcPassword", "")),
            "annas geheimnis");
}

TEST_F(VlcSettingsButton, AStoredPasswordThatIsNoBase64IsNoPasswordAndTheRestLoads) {
  StartOnUnreadablePassword("not base64!");
}

struct LinkCase {
  const char* name;
  const char* password;  // of the player on the port; nullptr: none there
  const char* status;    // the start of the status line
};

TEST_F(VlcSettingsButton, TheStatusLineSaysHowThePlayersWebInterfaceAnswers) {
  const LinkCase cases[] = {
      {"nothing on the port", nullptr, "VLC nicht gefunden"},
      {"the player with another password", "anders", "VLC-Web: Passwort falsch"},
      {"the player", "geheim", "folgt VLC"},
  };
  for (const LinkCase& c : cases) {
    std::unique_ptr<standin::VlcWebPlayer> player;
    if (c.password != nullptr) {
      player = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", 8098, c.password);
      player->SetDelayMilliseconds(0);
    }
    WriteIni(
        "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n"
        "[Extensions]\r\nFollowVlc=1\r\nVlcPort=8098\r\nVlcPassword=" +
        ProtectForUser("geheim") + "\r\n");
    TTB& tb = Start();
    ASSERT_NE(tb.GetVlcWeb(), nullptr) << c.name;
    // The remote's worker polls in real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (tb.GetVlcWeb()->Snapshot().Connection == TVlcWebConnection::Connecting &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    headless::RunFor(770);
    EXPECT_EQ(tb.lVlcStatus->GetCaption().rfind(c.status, 0), 0u)
        << c.name << ": " << tb.lVlcStatus->GetCaption();
    // Off in the settings: the line says so at the next tick.
    tb.GetSettings()->Extensions().FollowVlc = false;
    headless::RunFor(770);
    EXPECT_EQ(tb.lVlcStatus->GetCaption(), "aus") << c.name;
    // The remote goes before the player it asks.
    app.reset();
    form = nullptr;
    EXPECT_TRUE(WaitForRemoteWorkersToEnd());
    player.reset();
    app = std::make_unique<TApplication>();
  }
}

TEST_F(VlcSettingsButton, ANewRemoteThatFailsLeavesTheTimeCodeWhereTheOldOneStoppedIt) {
  // The player's clock takes it for playing only once its reports move.
  standin::UseSimulatedTime(false);
  standin::VlcWebPlayer vlc("127.0.0.1", 8096, "geheim");
  vlc.SetDelayMilliseconds(0);
  vlc.Play();
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n"
      "[Extensions]\r\nFollowVlc=1\r\nVlcPort=8096\r\nVlcPassword=" +
      ProtectForUser("geheim") + "\r\n");
  TTB& tb = Start();
  ASSERT_TRUE(WaitInRealTimeFor([&tb] { return tb.GetMTC()->IsFollowing(); }));
  // Another port, where nothing answers: the old remote's playing player is
  // no reason for the new one's first failure to start the time code.
  ClickWith([](TVlcSettingsDialog& d) {
    headless::Type(*d.ePort, "8095");
    headless::Click(*d.bOk);
  });
  ASSERT_NE(tb.GetVlcWeb(), nullptr);
  ASSERT_TRUE(WaitInRealTimeFor(
      [&tb] { return tb.GetVlcWeb()->Snapshot().Connection != TVlcWebConnection::Connecting; }));
  EXPECT_EQ(tb.GetVlcWeb()->Snapshot().Connection, TVlcWebConnection::Unreachable);
  EXPECT_FALSE(tb.GetMTC()->IsFollowing());
  EXPECT_FALSE(tb.GetMTC()->IsRunning());
  app.reset();
  form = nullptr;
  EXPECT_TRUE(WaitForRemoteWorkersToEnd());
}

TEST_F(VlcSettingsButton, APortInTheFileThatIsNoPortKeepsFollowingOffUntilTheDialogMendsIt) {
  for (const char* port : {"99999", "achtzig"}) {
    SCOPED_TRACE(port);
    WriteIni(std::string("[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n"
                         "[Extensions]\r\nFollowVlc=1\r\nVlcPort=") +
             port + "\r\n");
    TTB& tb = Start();
    EXPECT_EQ(tb.lVlcStatus->GetCaption(), "VLC-Web: Port ung\xFCltig");
    EXPECT_EQ(tb.GetVlcWeb(), nullptr);
    headless::RunFor(770);
    EXPECT_EQ(tb.lVlcStatus->GetCaption(), "VLC-Web: Port ung\xFCltig");
    ClickWith([port](TVlcSettingsDialog& d) {
      EXPECT_EQ(d.ePort->GetText(), port);
      headless::Type(*d.ePort, "8098");
      headless::Click(*d.bOk);
    });
    EXPECT_NE(tb.GetVlcWeb(), nullptr);
    // Following again: the line speaks of the remote, which may still be
    // connecting or may already have found nothing on the port.
    EXPECT_NE(tb.lVlcStatus->GetCaption(), "aus");
    EXPECT_NE(tb.lVlcStatus->GetCaption(), "VLC-Web: Port ung\xFCltig");
    EXPECT_EQ(TIniFile("\\mtc.ini").ReadString("Extensions", "VlcPort", ""), "8098");
    app.reset();
    form = nullptr;
    EXPECT_TRUE(WaitForRemoteWorkersToEnd());
    app = std::make_unique<TApplication>();
  }
}

}  // namespace

#endif
