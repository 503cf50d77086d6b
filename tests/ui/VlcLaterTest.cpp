// Following the web interface, the program starts before VLC: the window
// opens, says "VLC nicht gefunden" until the web interface answers, and the
// key remote binds to VLC's window when it opens. Following off, start-up
// still ends without a player window (MainMTCTest).
#if !defined(_WIN32)

#include <memory>
#include <string>

#include "UiFixture.h"
#include "platform/UserSecret.h"
#include "platform/standin/CryptControl.h"
#include "platform/standin/HttpControl.h"
#include "support/VlcWebPlayer.h"
#include "transport/RealTimeWait.h"

namespace {

constexpr INTERNET_PORT kPort = 8094;

class VlcLater : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    standin::ResetCrypt();
    standin::ResetHttp();
    WriteIni(
        "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n"
        "[Extensions]\r\nFollowVlc=1\r\nVlcPort=" +
        std::to_string(kPort) + "\r\nVlcPassword=" + ProtectForUser("geheim") + "\r\n");
  }
  void TearDown() override {
    // The remote goes before the player it asks.
    app.reset();
    form = nullptr;
    vlc.reset();
    UiFixture::TearDown();
    standin::ResetCrypt();
    standin::ResetHttp();
  }

  bool AnswerIs(TVlcWebConnection connection) {
    return WaitInRealTimeFor(
        [this, connection] { return form->GetVlcWeb()->Snapshot().Connection == connection; });
  }

  std::unique_ptr<standin::VlcWebPlayer> vlc;
};

TEST_F(VlcLater, TheWindowOpensWithoutVLCAndFollowsItWhenItAppears) {
  TTB& tb = Start();
  ASSERT_TRUE(tb.StartedUp());
  EXPECT_TRUE(headless::MessageBoxes().empty());
  ASSERT_NE(tb.GetVLC(), nullptr);
  EXPECT_FALSE(tb.GetVLC()->HasWindow());
  ASSERT_TRUE(AnswerIs(TVlcWebConnection::Unreachable));
  headless::RunFor(770);
  EXPECT_EQ(tb.lVlcStatus->GetCaption(), "VLC nicht gefunden");

  // VLC starts: its web interface answers first, its window comes later.
  vlc = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", kPort, "geheim", "Konzert.mp4");
  vlc->SetDelayMilliseconds(0);
  // Opened paused, as the program starts it.
  vlc->Play();
  vlc->Pause();
  ASSERT_TRUE(AnswerIs(TVlcWebConnection::Connected));
  headless::RunFor(770);
  EXPECT_EQ(tb.lVlcStatus->GetCaption(), "folgt VLC");
  // The title comes from the web interface while there is no window.
  EXPECT_EQ(tb.lVLCTitle->GetCaption(), "Konzert.mp4");
  EXPECT_FALSE(tb.GetVLC()->HasWindow());
  // "Play" speaks to the player through its web interface alone.
  headless::Click(*tb.bPlayPause);
  ASSERT_TRUE(WaitInRealTimeFor([this] { return vlc->State() == standin::VlcWebState::Playing; }));
  EXPECT_TRUE(keys.empty());

  OpenPlayer("Konzert.mp4 - VLC media player");
  headless::RunFor(770);
  EXPECT_TRUE(tb.GetVLC()->HasWindow());
  EXPECT_EQ(tb.GetVLC()->GetTitle(), "Konzert.mp4");
}

TEST_F(VlcLater, AWindowThatIsThereAtStartIsTakenAtOnce) {
  OpenPlayer();
  TTB& tb = Start();
  ASSERT_TRUE(tb.StartedUp());
  EXPECT_TRUE(tb.GetVLC()->HasWindow());
  EXPECT_EQ(tb.GetVLC()->GetTitle(), "song.mp3");
}

}  // namespace

#endif
