// Starting VLC: one CreateProcessW of the program itself with a quoted
// command line, the web interface on the loopback, a free port and a new
// password; what comes back is where the web remote finds it.
#if !defined(_WIN32)

#include "player/VlcLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/FreeTcpPort.h"
#include "platform/IpHelperApi.h"
#include "platform/WideText.h"
#include "platform/standin/KernelControl.h"
#include "player/VlcLauncherFixture.h"

namespace {

constexpr wchar_t kVlc[] = L"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe";

class VlcLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { machine.Install(WideToUtf8(kVlc)); }

  VlcMachine machine;
};

TEST_F(VlcLauncherTest, StartsTheProgramWithItsWebInterfaceAndTheMedia) {
  // Makes the first port drawn a taken one, so the launcher has to go on to the second.
  standin::AddTcpEndpoint(20000, MIB_TCP_STATE_LISTEN);
  // Port draws 20000 (taken), then 21234; the password's bytes after them.
  std::vector<std::uint8_t> bytes(2 * 64, 0);
  // A draw is two bytes, the low one first, and counts from kFirstServerPort.
  bytes[0] = static_cast<std::uint8_t>((20000 - kFirstServerPort) & 0xFF);
  bytes[1] = static_cast<std::uint8_t>((20000 - kFirstServerPort) >> 8);
  bytes[2] = static_cast<std::uint8_t>((21234 - kFirstServerPort) & 0xFF);
  bytes[3] = static_cast<std::uint8_t>((21234 - kFirstServerPort) >> 8);
  // The port draws use up 128 bytes, of which only the first four are set. The 24 bytes of value 1
  // behind them make the password, one 'B' each.
  bytes.resize(2 * 64 + 24, 1);
  standin::ScriptRandomBytes(bytes);
  const int handlesBefore = standin::OpenKernelHandleCount();

  const TVlcWebAddress address = StartVlc(kVlc, {L"C:\\Media\\A Show.mp4", L"C:\\Media\\b.wav"});

  EXPECT_EQ(address.Host, "127.0.0.1");
  EXPECT_EQ(address.Port, 21234);
  EXPECT_EQ(address.Password, std::string(24, 'B'));
  const auto started = standin::StartedProcesses();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].ApplicationName, kVlc);
  // Only arguments that need it are quoted: "A Show.mp4" has a blank, b.wav stands bare.
  EXPECT_EQ(started[0].CommandLine,
            L"\"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe\" --no-one-instance --start-paused "
            L"--extraintf http --http-host 127.0.0.1 --http-port 21234 --http-password "
            L"BBBBBBBBBBBBBBBBBBBBBBBB "
            L"\"C:\\Media\\A Show.mp4\" C:\\Media\\b.wav");
  EXPECT_FALSE(started[0].InheritHandles);
  // The process is the player's own: its handles are given back at once.
  EXPECT_EQ(standin::OpenKernelHandleCount(), handlesBefore);
}

TEST_F(VlcLauncherTest, MediaNamesOfEveryKindAreOneArgumentEach) {
  const std::vector<std::wstring> media = {
      L"C:\\Media\\with spaces\\show.mp4", L"C:\\Media\\\"quoted\" take.mp4",
      L"\\\\server\\share\\folder with blank\\", L"C:\\M\u00FCnchen\\\u266B \u97F3\u697D.mp4"};
  StartVlc(kVlc, media);
  const std::wstring line = standin::StartedProcesses().at(0).CommandLine;
  // Skips the 16 characters of the option with its blank, the 24 of the password and one more
  // blank, which leaves the media.
  const std::wstring tail = line.substr(line.find(L"--http-password ") + 16 + 24 + 1);
  // A quote inside a name gets a backslash, and backslashes in front of a quote are doubled: the
  // single one before "quoted" becomes three. The one that ends the share's path is doubled as
  // well, or it would escape the closing quote.
  EXPECT_EQ(tail,
            L"\"C:\\Media\\with spaces\\show.mp4\" \"C:\\Media\\\\\\\"quoted\\\" take.mp4\" "
            L"\"\\\\server\\share\\folder with blank\\\\\" "
            L"\"C:\\M\u00FCnchen\\\u266B \u97F3\u697D.mp4\"");
}

TEST_F(VlcLauncherTest, EachStartHasItsOwnPassword) {
  const TVlcWebAddress first = StartVlc(kVlc, {});
  const TVlcWebAddress second = StartVlc(kVlc, {});
  EXPECT_NE(first.Password, second.Password);
  // With no media the password is the last argument.
  EXPECT_EQ(VlcArguments(first.Port, first.Password, {}).back(), Utf8ToWide(first.Password));
}

TEST_F(VlcLauncherTest, AStartThatFailsSaysSoWithTheSystemsError) {
  EXPECT_THROW(
      {
        try {
          StartVlc(L"C:\\Nowhere\\vlc.exe", {});
        } catch (const Exception& failure) {
          // Error 3 is the system's "path not found": the folder itself does not exist.
          EXPECT_STREQ(failure.what(), "VLC konnte nicht gestartet werden (Fehler 3)");
          // Thrown on so that EXPECT_THROW sees it; a start that did not fail would be reported
          // there as well.
          throw;
        }
      },
      Exception);
  // The program is installed at this path, so the failure comes from the injected error alone.
  standin::FailNextProcessStart(ERROR_ACCESS_DENIED);
  EXPECT_THROW(StartVlc(kVlc, {}), Exception);
  // Neither of the two failed starts may count as a started process.
  EXPECT_TRUE(standin::StartedProcesses().empty());
}

}  // namespace

#endif
