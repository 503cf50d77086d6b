// The test build's view: with MTC_LOOPBACK_MIDI the Windows names of the MIDI
// output calls reach the loopback output.
#define MTC_LOOPBACK_MIDI
#include "platform/Api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/win32/loopback/LoopbackMidiControl.h"

namespace {

TEST(LoopbackMidiNames, WindowsNamesReachTheLoopbackOutput) {
  loopback::Reset();
  const std::string path = ::testing::TempDir() + "loopback_names_test.midi.log";
  loopback::SetLogPath(path);

  // The Windows name must give the same count as the loopback function it stands for.
  EXPECT_EQ(midiOutGetNumDevs(), LoopbackMidiOutGetNumDevs());
  MIDIOUTCAPSA caps{};
  ASSERT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Loopback");

  // Device 0 is the loopback device, so the open, the send and the close need no MIDI hardware.
  HMIDIOUT handle = nullptr;
  ASSERT_EQ(midiOutOpen(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(handle, 0x72F1), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);

  // Binary mode keeps the bytes as written, so the match proves eight digits after a space and a
  // bare line feed behind them: 0x72F1 becomes 000072F1.
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  file.close();
  EXPECT_NE(text.find(" 000072F1\n"), std::string::npos) << text;

  // The log path is set for the whole process, so it is put back before the file goes.
  loopback::Reset();
  loopback::SetLogPath("");
  std::remove(path.c_str());
}

}  // namespace
