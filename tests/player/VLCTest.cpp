// The remote against the stand-in's windows; tests/win32 has it against real
// windows under Wine.
#if !defined(_WIN32)

#include "player/VLC.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/standin/TimerControl.h"
#include "platform/standin/WindowControl.h"

namespace {

constexpr WPARAM kLetterS = 0x53;

// The parts of a message that a key stroke consists of; the defaulted comparison lets whole
// vectors of them be compared.
struct Key {
  UINT message;
  WPARAM key;
  LPARAM lParam;
  friend bool operator==(const Key&, const Key&) = default;
};

// Nothing is filtered out, so a message of any other kind sent to the window makes a comparison
// with the expected strokes fail too.
std::vector<Key> KeysOf(HWND window) {
  std::vector<Key> keys;
  for (const auto& m : standin::ReceivedMessages(window)) {
    keys.push_back({m.message, m.wParam, m.lParam});
  }
  return keys;
}

const std::vector<Key> kSpaceStroke{{WM_KEYDOWN, VK_SPACE, 0}, {WM_KEYUP, VK_SPACE, 0}};
// Windows has no VK_ name for letter keys; their codes are those of the capital letters.
const std::vector<Key> kStopStroke{{WM_KEYDOWN, kLetterS, 0}, {WM_KEYUP, kLetterS, 0}};

class VLCTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetWindows(); }
  void TearDown() override { standin::ResetWindows(); }
};

// The default constructor does the search itself and throws when it finds nothing. If it does not
// throw, ADD_FAILURE reports that.
void ExpectNoPlayer() {
  try {
    TVLC remote;
    ADD_FAILURE() << "a remote was made without a player window";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Kein Fenster gefunden");
  }
}

TEST_F(VLCTest, NoWindowsAtAllMeansNoPlayer) {
  ExpectNoPlayer();
}

// Windows a player search must pass over: class compared whole and with its
// case, title text searched with its case.
const std::vector<std::pair<std::string, std::string>> kLookAlikes{
    {"qwidget", "Film.mp4 - VLC media player"},
    {"QWIDGET", "VLC media player"},
    {"QWidget ", "VLC media player"},
    {"QWidgetX", "VLC media player"},
    {"QWidge", "VLC media player"},
    {"Qt5QWindowIconX", "VLC media player"},
    {"qt5qwindowicon", "VLC media player"},
    {"Qt5QWindow", "VLC media player"},
    {"Qt6QWindowIcon", "VLC media player"},
    {"Notepad", "VLC media player"},
    {"QWidget", "vlc media player"},
    {"QWidget", "VLC Media Player"},
    {"QWidget", "VLC media playe"},
    {"Qt5QWindowIcon", "VLC  media player"},
    {"Qt5QWindowIcon", ""},
    // The title text only beyond the 32766 characters that are read.
    {"QWidget", std::string(32766, 'a') + "VLC media player"},
};

TEST_F(VLCTest, LookAlikesAreNotPlayers) {
  std::vector<HWND> lookAlikes;
  for (const auto& [className, title] : kLookAlikes) {
    lookAlikes.push_back(standin::CreateTopLevelWindow(className, title));
  }
  ExpectNoPlayer();

  // Made after the look-alikes, so the search has to pass over them before it comes to this
  // window.
  const HWND player = standin::CreateTopLevelWindow("QWidget", "Film.mp4 - VLC media player");
  TVLC remote;
  remote.PlayPause();
  EXPECT_EQ(KeysOf(player), kSpaceStroke);
  for (HWND lookAlike : lookAlikes) {
    EXPECT_TRUE(standin::ReceivedMessages(lookAlike).empty());
  }
}

TEST_F(VLCTest, FindsThePlayerOfEitherQtGeneration) {
  for (const char* className : {"QWidget", "Qt5QWindowIcon"}) {
    SCOPED_TRACE(className);
    // Without this the QWidget player of the first round would still stand there and win the
    // second.
    standin::ResetWindows();
    standin::CreateTopLevelWindow("Shell_TrayWnd", "");
    const HWND player = standin::CreateTopLevelWindow(className, "VLC media player");
    EXPECT_EQ(TVLC::FindPlayerWindow(), player);
  }
}

TEST_F(VLCTest, TheFirstPlayerInEnumerationOrderWins) {
  // The first and the second differ in class, so the test shows that the order of the windows
  // decides and neither class is preferred.
  const HWND first = standin::CreateTopLevelWindow("Qt5QWindowIcon", "a.mp4 - VLC media player");
  const HWND second = standin::CreateTopLevelWindow("QWidget", "b.mp4 - VLC media player");
  const HWND third = standin::CreateTopLevelWindow("Qt5QWindowIcon", "c.mp4 - VLC media player");
  TVLC remote;
  EXPECT_EQ(remote.GetTitle(), "a.mp4");
  remote.Stop();
  EXPECT_EQ(KeysOf(first), kStopStroke);
  EXPECT_TRUE(KeysOf(second).empty());
  EXPECT_TRUE(KeysOf(third).empty());

  standin::DestroyTopLevelWindow(first);
  // A fresh search, not the bound remote: with the first window gone the next in order is found.
  EXPECT_EQ(TVLC::FindPlayerWindow(), second);
}

TEST_F(VLCTest, TheTitleTextMayStandAnywhere) {
  const HWND player = standin::CreateTopLevelWindow("QWidget", "[paused] VLC media player (2.2.8)");
  EXPECT_EQ(TVLC::FindPlayerWindow(), player);
}

TEST_F(VLCTest, KeyStrokesAreDownThenUpAndNothingElse) {
  const HWND player = standin::CreateTopLevelWindow("QWidget", "VLC media player");
  TVLC remote;
  EXPECT_TRUE(KeysOf(player).empty()) << "finding the player sends it nothing";

  remote.PlayPause();
  EXPECT_EQ(KeysOf(player), kSpaceStroke);
  remote.Stop();
  // Received messages add up over a test, so the second check expects the space stroke followed by
  // the stop stroke.
  std::vector<Key> both = kSpaceStroke;
  both.insert(both.end(), kStopStroke.begin(), kStopStroke.end());
  EXPECT_EQ(KeysOf(player), both);
}

// The handler answers while the caller waits: when PlayPause returns the
// player has handled both messages.
TEST_F(VLCTest, KeyStrokesReachThePlayersHandlerBeforeTheCallReturns) {
  std::vector<Key> handled;
  // The handler fills a vector of the test by reference while the remote sends.
  const HWND player = standin::CreateTopLevelWindow("Qt5QWindowIcon", "VLC media player",
                                                    [&](HWND, UINT msg, WPARAM key, LPARAM lParam) {
                                                      handled.push_back({msg, key, lParam});
                                                      return LRESULT{1};
                                                    });
  TVLC remote;
  remote.PlayPause();
  // Nothing runs between the call and this check, so keys that were merely queued for the window
  // would be missing here.
  EXPECT_EQ(handled, kSpaceStroke);
  EXPECT_EQ(KeysOf(player), kSpaceStroke);
}

// A player that hangs gets nothing and the call gives up at once, without
// waiting out the time-out; once it answers again the keys go through.
TEST_F(VLCTest, AHungPlayerDoesNotHoldUpTheCallAndGetsTheNextKeysWhenItAnswers) {
  // Clears the recorded sleeps, so that the check below sees those of this test alone.
  standin::ResetTimers();
  const HWND player = standin::CreateTopLevelWindow("QWidget", "VLC media player");
  TVLC remote;
  standin::SetWindowHung(player, true);
  // Both strokes are dropped and not kept for later: after the player answers again, the window
  // holds just the stroke of the last Stop.
  remote.PlayPause();
  remote.Stop();
  EXPECT_TRUE(KeysOf(player).empty());
  EXPECT_TRUE(standin::SleepCalls().empty());
  standin::SetWindowHung(player, false);
  remote.Stop();
  EXPECT_EQ(KeysOf(player), kStopStroke);
}

struct TitleCase {
  std::string title;
  std::string expected;
};

// GoogleTest finds this by the type of its argument and uses it to print the parameter. Some
// titles run to more than 32000 characters, so at most 40 are shown, with the full length behind
// them.
void PrintTo(const TitleCase& c, std::ostream* os) {
  constexpr std::size_t kShown = 40;
  *os << '"' << c.title.substr(0, kShown) << (c.title.size() > kShown ? "...\"" : "\"") << " ("
      << c.title.size() << " characters)";
}

// Takes the clearing of the windows from VLCTest and adds the title case as parameter.
class VLCTitleTest : public VLCTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(VLCTitleTest, TheTitleIsCutBeforeTheLastSeparator) {
  // The remote needs a title that the search accepts. The title of the case is set only after the
  // remote is bound, because many of them would not be found.
  const HWND player = standin::CreateTopLevelWindow("QWidget", "VLC media player");
  TVLC remote;
  standin::SetWindowTitle(player, GetParam().title);
  EXPECT_EQ(remote.GetTitle(), GetParam().expected);
}

// The separator is a blank, a hyphen and a blank, and the last one counts even where two overlap:
// in "x - - y" they start at 1 and 3, so the first three characters, "x -", remain. At the reading
// limit, 32763 letters and a separator make exactly 32766 characters and the cut works; with one
// letter more the separator's last blank is lost and the title is empty.
INSTANTIATE_TEST_SUITE_P(
    Titles, VLCTitleTest,
    ::testing::Values(TitleCase{"Konzert.mp4 - VLC media player", "Konzert.mp4"},
                      TitleCase{"A - B - VLC media player", "A - B"},
                      TitleCase{"VLC media player", ""}, TitleCase{"x - - y", "x -"},
                      TitleCase{" - VLC media player", ""}, TitleCase{" - ", ""},
                      TitleCase{"a -b- c", ""}, TitleCase{"a\t-\tb", ""}, TitleCase{"a - ", "a"},
                      TitleCase{"", ""},
                      TitleCase{"Tr\xE4"
                                "ume \x96 Teil 2.mp3 - VLC media player",
                                "Tr\xE4"
                                "ume \x96 Teil 2.mp3"},
                      // Only the 32766 characters that are read count.
                      TitleCase{std::string(32000, 'a') + " - " + std::string(7997, 'b'),
                                std::string(32000, 'a')},
                      TitleCase{std::string(32764, 'a') + " - b", ""},
                      TitleCase{std::string(32763, 'a') + " - b", std::string(32763, 'a')}));

TEST_F(VLCTest, TheTitleFollowsThePlayer) {
  const HWND player = standin::CreateTopLevelWindow("QWidget", "VLC media player");
  TVLC remote;
  // A title without a separator names no medium, which gives an empty text.
  EXPECT_EQ(remote.GetTitle(), "");
  standin::SetWindowTitle(player, "eins.wav - VLC media player");
  EXPECT_EQ(remote.GetTitle(), "eins.wav");
  standin::SetWindowTitle(player, "zwei.wav - VLC media player");
  EXPECT_EQ(remote.GetTitle(), "zwei.wav");
  EXPECT_EQ(KeysOf(player).size(), 0u) << "reading the title sends no message";
}

// The remote stays bound to the window it found: a closed player gives an
// empty title and swallows key strokes, and a new player is not followed.
TEST_F(VLCTest, AVanishedPlayerIsSilent) {
  const HWND player = standin::CreateTopLevelWindow("QWidget", "Film.mp4 - VLC media player");
  TVLC remote;
  remote.PlayPause();
  standin::DestroyTopLevelWindow(player);
  // Same class and title as the closed window: a new search would find it, so only the binding
  // keeps the remote away from it.
  const HWND restarted = standin::CreateTopLevelWindow("QWidget", "Film.mp4 - VLC media player");

  EXPECT_EQ(remote.GetTitle(), "");
  EXPECT_NO_THROW(remote.PlayPause());
  EXPECT_NO_THROW(remote.Stop());
  // The messages of a destroyed window can still be read; the stroke sent before it closed is all
  // there is.
  EXPECT_EQ(KeysOf(player), kSpaceStroke);
  EXPECT_TRUE(KeysOf(restarted).empty());
}

TEST_F(VLCTest, TheRemoteLeavesTheWindowAsItFoundIt) {
  const HWND player = standin::CreateTopLevelWindow("QWidget", "Film.mp4 - VLC media player");
  { TVLC remote; }
  // The title has 27 characters, so it fits with its terminating zero.
  std::vector<char> buffer(64, '\0');
  GetWindowTextA(player, buffer.data(), 64);
  EXPECT_EQ(std::string(buffer.data()), "Film.mp4 - VLC media player");
  EXPECT_TRUE(KeysOf(player).empty());
  EXPECT_EQ(TVLC::FindPlayerWindow(), player);
}

// Following the web interface, the player may start after the program: the
// remote is silent without a window and binds to the player's once it looks
// and finds one, passing over look-alikes as the search always does.
TEST_F(VLCTest, ARemoteMadeBeforeThePlayerFindsItsWindowLater) {
  // The tag picks the constructor that does not throw when no player is there.
  TVLC remote(TVLC::TWindowLater{});
  EXPECT_FALSE(remote.HasWindow());
  EXPECT_EQ(remote.GetTitle(), "");
  EXPECT_NO_THROW(remote.PlayPause());
  EXPECT_NO_THROW(remote.Stop());
  // The class is right but the title lacks the player's text, so this window must not be bound.
  const HWND other = standin::CreateTopLevelWindow("QWidget", "Notes");
  EXPECT_FALSE(remote.LookForWindow());

  const HWND player = standin::CreateTopLevelWindow("Qt5QWindowIcon", "a.mp4 - VLC media player");
  EXPECT_TRUE(remote.LookForWindow());
  EXPECT_TRUE(remote.HasWindow());
  EXPECT_EQ(remote.GetTitle(), "a.mp4");
  remote.PlayPause();
  EXPECT_EQ(KeysOf(player), kSpaceStroke);
  EXPECT_TRUE(KeysOf(other).empty());

  // Once bound it stays bound, as every remote does.
  const HWND second = standin::CreateTopLevelWindow("QWidget", "b.mp4 - VLC media player");
  standin::DestroyTopLevelWindow(player);
  // True means that the remote is bound, not that its window still exists: the player was
  // destroyed just above, and the second one is not taken in its place.
  EXPECT_TRUE(remote.LookForWindow());
  remote.Stop();
  EXPECT_TRUE(KeysOf(second).empty());
}

}  // namespace

#endif
