// The remote against real top-level windows (run under Wine): windows of the
// player's classes made here stand for the player.
#include "player/VLC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace {

// A stroke matches only when message, key code and lParam all agree, because the defaulted
// comparison covers each member.
struct Key {
  UINT message;
  WPARAM key;
  LPARAM lParam;
  friend bool operator==(const Key&, const Key&) = default;
};

// Key messages that each window's procedure received; the tests run on one
// thread, the one that owns the windows.
std::map<HWND, std::vector<Key>> receivedKeys;

// Keeps a copy of the key messages and still hands each message on, since creating, titling and
// destroying the window depend on the default procedure.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The range also takes in WM_CHAR and the WM_SYSKEY messages, so a stray one makes the
  // comparison with a two-message stroke fail.
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
    receivedKeys[window].push_back({message, wParam, lParam});
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The parameter carries the address of the caller's vector; TRUE keeps the enumeration going to
// the last window.
BOOL CALLBACK CollectAll(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

const std::vector<Key> kSpaceStroke{{WM_KEYDOWN, VK_SPACE, 0}, {WM_KEYUP, VK_SPACE, 0}};
// 0x53 is the virtual key code of the letter S.
const std::vector<Key> kStopStroke{{WM_KEYDOWN, 0x53, 0}, {WM_KEYUP, 0x53, 0}};

class VLCWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is global and outlives each test, so entries left by an earlier one would count
    // here.
    receivedKeys.clear();
    // QWidgetX begins with a player's class name, which catches a search that compares only the
    // start.
    for (const char* name : {"QWidget", "Qt5QWindowIcon", "QWidgetX"}) {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = RecordingProc;
      windowClass.hInstance = GetModuleHandleA(nullptr);
      windowClass.lpszClassName = name;
      ASSERT_NE(RegisterClassA(&windowClass), 0) << name;
      classes_.push_back(name);
    }
  }

  // Windows go first, because a class cannot be unregistered while a window of it exists. For a
  // window that a test already destroyed, DestroyWindow merely fails.
  void TearDown() override {
    for (HWND window : windows_) {
      DestroyWindow(window);
    }
    for (const char* name : classes_) {
      UnregisterClassA(name, GetModuleHandleA(nullptr));
    }
  }

  // The style lacks WS_VISIBLE, so nothing appears on the screen; EnumWindows lists hidden
  // top-level windows too.
  HWND Create(const char* className, const std::string& title) {
    const HWND window = CreateWindowExA(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                        100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr) << className;
    windows_.push_back(window);
    return window;
  }

  // Our windows in the system's enumeration order.
  std::vector<HWND> OursInEnumerationOrder() const {
    std::vector<HWND> all;
    EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> ours;
    // The outer loop runs over the system's list, so the result keeps that order and not the order
    // of creation.
    for (HWND window : all) {
      for (HWND mine : windows_) {
        if (window == mine) {
          ours.push_back(window);
        }
      }
    }
    return ours;
  }

 private:
  std::vector<const char*> classes_;
  std::vector<HWND> windows_;
};

// Each look-alike misses one condition: the title text, the class, or the case of the letters.
// They are created after the players because a new window normally comes in front of older ones in
// the enumeration.
TEST_F(VLCWin32Test, FindsTheFirstPlayerAndPassesOverLookAlikes) {
  const HWND qt4 = Create("QWidget", "a.mp4 - VLC media player");
  const HWND qt5 = Create("Qt5QWindowIcon", "b.mp4 - VLC media player");
  const HWND noTitle = Create("QWidget", "Qt window");
  const HWND otherClass = Create("QWidgetX", "c.mp4 - VLC media player");
  const HWND wrongCase = Create("Qt5QWindowIcon", "d.mp4 - vlc media player");

  const std::vector<HWND> order = OursInEnumerationOrder();
  ASSERT_EQ(order.size(), 5u);
  // Dereferencing needs no check for the end: all five windows were just found in the list, both
  // players among them.
  const HWND firstPlayer =
      *std::find_if(order.begin(), order.end(), [&](HWND w) { return w == qt4 || w == qt5; });
  // The look-alikes only prove something if the search meets them first.
  const auto position = [&](HWND w) { return std::find(order.begin(), order.end(), w); };
  for (HWND lookAlike : {noTitle, otherClass, wrongCase}) {
    EXPECT_LT(position(lookAlike), position(firstPlayer));
  }

  EXPECT_EQ(TVLC::FindPlayerWindow(), firstPlayer);
  TVLC remote;
  EXPECT_EQ(remote.GetTitle(), firstPlayer == qt4 ? "a.mp4" : "b.mp4");
}

// One window has only the right class, the other only the right title; neither alone may be
// enough.
TEST_F(VLCWin32Test, NoPlayerWindowIsReported) {
  Create("QWidget", "Qt window");
  Create("QWidgetX", "VLC media player");
  try {
    TVLC remote;
    ADD_FAILURE() << "a remote was made without a player window";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Kein Fenster gefunden");
  }
}

TEST_F(VLCWin32Test, KeyStrokesReachTheWindowProcedure) {
  for (const char* className : {"QWidget", "Qt5QWindowIcon"}) {
    SCOPED_TRACE(className);
    const HWND player = Create(className, "VLC media player");
    TVLC remote;
    ASSERT_EQ(TVLC::FindPlayerWindow(), player);
    remote.PlayPause();
    // No message loop runs here between the call and the check, so the stroke must have reached
    // the procedure by the time PlayPause returns.
    EXPECT_EQ(receivedKeys[player], kSpaceStroke);
    receivedKeys.clear();
    remote.Stop();
    EXPECT_EQ(receivedKeys[player], kStopStroke);
    // Without this the next round could find the window of this one.
    DestroyWindow(player);
  }
}

TEST_F(VLCWin32Test, TitlesAreCutLikeTheStandInCutsThem) {
  const HWND player = Create("QWidget", "VLC media player");
  TVLC remote;
  // The title ends before the last " - ": in "x - - y" that separator starts at index 3, which
  // leaves "x -". Without a separator the result is empty. The long cases pin the limit at 32766
  // characters read: 32763 letters plus 3 just fit, while 32764 plus 3 lose the end of the
  // separator.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Konzert.mp4 - VLC media player", "Konzert.mp4"},
      {"A - B - VLC media player", "A - B"},
      {"VLC media player", ""},
      {"x - - y", "x -"},
      {"Tr\xE4"
       "ume.mp3 - VLC media player",
       "Tr\xE4"
       "ume.mp3"},
      {std::string(32000, 'a') + " - " + std::string(7997, 'b'), std::string(32000, 'a')},
      {std::string(32764, 'a') + " - b", ""},
      {std::string(32763, 'a') + " - b", std::string(32763, 'a')},
  };
  for (const auto& [title, expected] : cases) {
    SCOPED_TRACE(title.substr(0, 40));
    ASSERT_TRUE(SetWindowTextA(player, title.c_str()));
    EXPECT_EQ(remote.GetTitle(), expected);
  }
}

TEST_F(VLCWin32Test, AVanishedPlayerIsSilent) {
  const HWND player = Create("Qt5QWindowIcon", "Film.mp4 - VLC media player");
  TVLC remote;
  ASSERT_TRUE(DestroyWindow(player));
  // Only what the remote sends after the window is gone may count.
  receivedKeys.clear();
  EXPECT_EQ(remote.GetTitle(), "");
  remote.PlayPause();
  remote.Stop();
  EXPECT_TRUE(receivedKeys.empty());
}

}  // namespace
