// The outputs for desks in the window: made from the settings file, fed by
// the transport's clock, changed in their dialog, their problems shown.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "outputs/ArtTimeCode.h"
#include "platform/standin/WinsockControl.h"
#include "ui/OutputsDialog.h"

namespace {

class DeskOutputsWiring : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    standin::ResetWinsock();
  }
  void TearDown() override {
    UiFixture::TearDown();
    standin::ResetWinsock();
  }

  // The four integers are a complete basic block, and [Extensions] comes last so that a test can
  // append its own lines, each ending in CR LF.
  static std::string IniWithExtensions(const std::string& extensions) {
    return "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=10\r\n"
           "1=10\r\n2=0\r\n3=0\r\n[Extensions]\r\n" +
           extensions;
  }

  // The timers that are not the generator's: the outputs'.
  static std::vector<UINT> OutputTimers(const TTB& tb) {
    // A snapshot of the timers running now. A test asks again after the outputs may have been
    // remade, because an old id could then be stale.
    std::vector<UINT> ids;
    for (const standin::TimerInfo& timer : standin::ActiveTimers()) {
      if (timer.id != tb.GetMTC()->GetTimerId()) {
        ids.push_back(timer.id);
      }
    }
    return ids;
  }
};

TEST_F(DeskOutputsWiring, ArtNetFromTheSettingsSendsTheTimeCodesFrames) {
  WriteIni(
      IniWithExtensions("ArtNet=1\r\nArtNetAddress=127.0.0.1\r\nArtNetPort=16454\r\n"
                        "ArtNetStream=2\r\n"));
  OpenPlayer();
  TTB& tb = Start();
  ASSERT_NE(tb.GetOutputs(), nullptr);
  ASSERT_NE(tb.GetOutputs()->ArtNet(), nullptr);
  EXPECT_EQ(tb.GetOutputs()->Ltc(), nullptr);
  headless::Click(*tb.bPlayPause);
  const UINT generator = tb.GetMTC()->GetTimerId();
  ASSERT_NE(generator, 0u);
  const std::vector<UINT> outputs = OutputTimers(tb);
  ASSERT_EQ(outputs.size(), 1u);
  // A hundred steps of 10 ms make one second. The generator's timer fires before the output's, so
  // that the output reads a time code already moved on; at a quarter frame per tick this gives 100
  // / 4 = 25 frames.
  for (int tick = 0; tick < 100; ++tick) {
    standin::AdvanceTime(10);
    standin::FireTimer(generator);
    standin::FireTimer(outputs[0]);
  }
  std::vector<TArtTimeCode> codes;
  for (const standin::SentDatagram& datagram : standin::SentDatagrams()) {
    EXPECT_EQ(datagram.Address, 0x7F000001u);
    EXPECT_EQ(datagram.Port, 16454);
    const auto code = ParseArtTimeCode(datagram.Bytes);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->StreamId, 2);
    codes.push_back(*code);
  }
  // A second of 25 frames, one packet each, the last one the generator's frame.
  ASSERT_GE(codes.size(), 24u);
  // A difference of exactly 1 rules out both a frame sent twice and a frame left out.
  for (std::size_t i = 1; i < codes.size(); ++i) {
    EXPECT_EQ(FrameNumber(codes[i].Time, TFrameRate::fr25),
              FrameNumber(codes[i - 1].Time, TFrameRate::fr25) + 1);
  }
  const std::int64_t generatorFrame = FrameNumber(tb.GetMTC()->GetTime(), TFrameRate::fr25);
  // The two may differ by one frame, since the output works out its time from the clock and not
  // from the generator's last tick.
  EXPECT_LE(std::abs(FrameNumber(codes.back().Time, TFrameRate::fr25) - generatorFrame), 1);
  headless::CloseForm(tb);
}

// The MIDI time code's own offset comes on top of the start delay: 200 ms
// and 300 ms start it as a delay of 500 ms would.
TEST_F(DeskOutputsWiring, TheMidiOffsetAddsToTheStartDelay) {
  WriteIni(
      "[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=10\r\n"
      "1=10\r\n2=0\r\n3=200\r\n[Extensions]\r\nMidiOffset=300\r\n");
  OpenPlayer();
  TTB& tb = Start();
  // The dialog field shows only the start delay; the MIDI offset is not added into it.
  EXPECT_EQ(tb.eDelay->GetText(), "200");
  const auto clicked = standin::ElapsedMilliseconds();
  headless::Click(*tb.bPlayPause);
  ASSERT_EQ(keys.size(), 1u);
  // The sum is positive, so the player's key goes out at once and the time code waits: 200 + 300 -
  // 10 = 490 ms.
  EXPECT_EQ(keys[0].at - clicked, 0u);
  // The first piece leaves a quarter frame (10 ms) after the timer's start.
  EXPECT_EQ(standin::ElapsedMilliseconds() - clicked, 490u);
  EXPECT_TRUE(tb.GetMTC()->IsRunning());
  headless::CloseForm(tb);
}

TEST_F(DeskOutputsWiring, AnAddressThatIsNoneAndAFailingNetworkAreShown) {
  WriteIni(IniWithExtensions("ArtNet=1\r\nArtNetAddress=desk\r\n"));
  OpenPlayer();
  TTB& tb = Start();
  // Long enough for the window's periodic check to bring the problem into the status line. Nothing
  // has to be started for it.
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "Art-Net: keine Adresse: desk");
  headless::CloseForm(tb);
}

TEST_F(DeskOutputsWiring, ASendThatFailsIsShownAndGoesWhenTheNetworkIsBack) {
  WriteIni(IniWithExtensions("ArtNet=1\r\nArtNetAddress=127.0.0.1\r\n"));
  OpenPlayer();
  TTB& tb = Start();
  // Set before the click, so that the first packet already fails.
  standin::SetSendFailure(WSAENETUNREACH);
  headless::Click(*tb.bPlayPause);
  for (const UINT id : OutputTimers(tb)) {
    standin::FireTimer(id);
  }
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(),
            "Art-Net an 127.0.0.1: Netzwerk nicht erreichbar (10051)");
  standin::SetSendFailure(0);
  // The watch timer opens the socket again; the next tick's packet goes out.
  headless::RunFor(1000);
  // The timers are listed again, because reopening the output may have given it another id.
  for (const UINT id : OutputTimers(tb)) {
    standin::FireTimer(id);
  }
  headless::RunFor(1000);
  EXPECT_EQ(tb.lMidiStatus->GetCaption(), "");
  headless::CloseForm(tb);
}

TEST_F(DeskOutputsWiring, TheDialogChangesTheOutputsAndSavesThem) {
  OpenPlayer();
  TTB& tb = Start();
  EXPECT_EQ(tb.GetOutputs()->ArtNet(), nullptr);
  // Queued before the click, because the click on bOutputs runs the dialog and returns only after
  // it has closed.
  headless::After(20, [&tb] {
    auto* dialog = dynamic_cast<TOutputsDialog*>(tb.FindComponent("Outputs"));
    ASSERT_NE(dialog, nullptr);
    headless::Click(*dialog->cbArtNet);
    headless::Type(*dialog->eArtNetAddress, "127.0.0.1");
    headless::Type(*dialog->eArtNetOffset, "40");
    headless::Click(*dialog->bOk);
  });
  headless::Click(*tb.bOutputs);
  EXPECT_EQ(tb.FindComponent("Outputs"), nullptr);
  // The output exists without a restart of the window.
  ASSERT_NE(tb.GetOutputs()->ArtNet(), nullptr);
  EXPECT_TRUE(tb.GetSettings()->Extensions().ArtNetOn);
  // Read before the window closes, so the values must have been written by the dialog's OK and not
  // by the shutdown.
  const std::string ini = ReadIniFile();
  EXPECT_NE(ini.find("ArtNet=1"), std::string::npos);
  EXPECT_NE(ini.find("ArtNetAddress=127.0.0.1"), std::string::npos);
  EXPECT_NE(ini.find("ArtNetOffset=40"), std::string::npos);
  headless::CloseForm(tb);
}

}  // namespace

#endif
