// The stand-in's top-level windows; the Windows builds have the real ones.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Api.h"
#include "platform/standin/WindowControl.h"

namespace {

class WindowingTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetWindows(); }
  void TearDown() override { standin::ResetWindows(); }
};

// The address of the caller's vector arrives in param; TRUE asks for the next window.
BOOL CALLBACK CollectAll(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

std::vector<HWND> Enumerate() {
  std::vector<HWND> seen;
  // EnumWindows makes its callbacks before it returns, so passing the address of a local vector is
  // enough.
  EXPECT_EQ(EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&seen)), TRUE);
  return seen;
}

std::string ReadTitle(HWND window) {
  // Room for 32766 characters and the zero. The buffer starts zeroed, so a window that is gone,
  // for which nothing is written, reads as an empty title.
  std::vector<char> buffer(32767, '\0');
  GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

TEST_F(WindowingTest, EnumeratesLivingWindowsInOrderOfCreation) {
  const HWND first = standin::CreateTopLevelWindow("A", "one");
  const HWND second = standin::CreateTopLevelWindow("B", "two");
  const HWND third = standin::CreateTopLevelWindow("C", "three");
  EXPECT_EQ(Enumerate(), (std::vector<HWND>{first, second, third}));

  // A destroyed window leaves the order of the others alone, and a new one goes to the end rather
  // than into the gap.
  standin::DestroyTopLevelWindow(second);
  const HWND fourth = standin::CreateTopLevelWindow("D", "four");
  EXPECT_EQ(Enumerate(), (std::vector<HWND>{first, third, fourth}));
}

TEST_F(WindowingTest, EnumerationStopsWhenTheCallbackSaysSoAndReportsIt) {
  standin::CreateTopLevelWindow("A", "");
  const HWND second = standin::CreateTopLevelWindow("B", "");
  standin::CreateTopLevelWindow("C", "");
  struct State {
    HWND stopAt;
    int calls = 0;
  } state{second};
  // The lambda captures nothing, because only then does it convert to the plain function pointer
  // EnumWindows takes; its state travels through param instead.
  const auto stopAtSecond = [](HWND window, LPARAM param) -> BOOL {
    auto& s = *reinterpret_cast<State*>(param);
    ++s.calls;
    return window == s.stopAt ? FALSE : TRUE;
  };
  EXPECT_EQ(EnumWindows(stopAtSecond, reinterpret_cast<LPARAM>(&state)), FALSE);
  // The window that stops the enumeration is counted too, and the third is not visited.
  EXPECT_EQ(state.calls, 2);
  EXPECT_EQ(EnumWindows(nullptr, 0), FALSE);
}

TEST_F(WindowingTest, CallbackMayCreateAndDestroyWindowsWhileEnumerating) {
  const HWND first = standin::CreateTopLevelWindow("A", "");
  const HWND second = standin::CreateTopLevelWindow("B", "");
  struct State {
    HWND victim;
    std::vector<HWND> seen;
  } state{second, {}};
  // Destroying the next window and creating a new one from inside the
  // callback must neither deadlock nor visit either of them.
  const auto meddle = [](HWND window, LPARAM param) -> BOOL {
    auto& s = *reinterpret_cast<State*>(param);
    s.seen.push_back(window);
    // This runs while the first window is visited, so the victim is destroyed before its turn
    // comes.
    standin::DestroyTopLevelWindow(s.victim);
    standin::CreateTopLevelWindow("N", "");
    return TRUE;
  };
  EnumWindows(meddle, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state.seen, (std::vector<HWND>{first}));
  // The first window and the single "N" made by the one callback that ran.
  EXPECT_EQ(Enumerate().size(), 2u);
}

// maxCount is the room including the closing zero, while expectedCount leaves the zero out:
// "QWidget" into 7 gives 6 characters.
struct ReadCase {
  const char* text;
  int maxCount;
  int expectedCount;
  const char* expectedText;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to name the case in a
// failure message; it has to stay in the namespace of ReadCase.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" into " << c.maxCount;
}

// The parameter interface is added to the existing fixture, so the window resets of WindowingTest
// run around each case as well.
class WindowingReadTest : public WindowingTest, public ::testing::WithParamInterface<ReadCase> {};

// Both reads write at most maxCount - 1 characters and a zero, and leave
// every byte behind the zero as it was.
TEST_P(WindowingReadTest, ClassAndTitleFitTheBufferLikeTheWindowsCalls) {
  const ReadCase& c = GetParam();
  const HWND window = standin::CreateTopLevelWindow(c.text, c.text);
  // Both functions have the same signature, which lets one loop run the same checks on either of
  // them; each gets a fresh buffer.
  for (auto read : {GetClassNameA, GetWindowTextA}) {
    std::string buffer(16, '#');
    EXPECT_EQ(read(window, buffer.data(), c.maxCount), c.expectedCount);
    // The closing zero is part of what must be written, but with a maxCount of 0 or less nothing
    // may be. For "QWidget" into 7 the expected text is 7 bytes, "QWidge" and the zero, and the
    // other 9 must still be '#'.
    const std::string expected =
        c.maxCount > 0 ? std::string(c.expectedText) + '\0' : std::string();
    EXPECT_EQ(buffer.substr(0, expected.size()), expected);
    EXPECT_EQ(buffer.substr(expected.size()), std::string(16 - expected.size(), '#'));
  }
}

// 8 is the smallest size that holds the 7 letters and the zero, 7 the first that cuts, and 1
// leaves room for the zero alone. The last case tells an empty text from a missing buffer.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowingReadTest,
    ::testing::Values(ReadCase{"QWidget", 16, 7, "QWidget"}, ReadCase{"QWidget", 8, 7, "QWidget"},
                      ReadCase{"QWidget", 7, 6, "QWidge"}, ReadCase{"QWidget", 2, 1, "Q"},
                      ReadCase{"QWidget", 1, 0, ""}, ReadCase{"QWidget", 0, 0, ""},
                      ReadCase{"QWidget", -5, 0, ""}, ReadCase{"", 16, 0, ""}));

TEST_F(WindowingTest, ARefusedClassGetsNoWindowUntilTheReset) {
  standin::RefuseWindowClass("TTB");
  EXPECT_EQ(standin::CreateTopLevelWindow("TTB", "main"), nullptr);
  const HWND other = standin::CreateTopLevelWindow("TApplication", "mtc");
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(Enumerate(), std::vector<HWND>{other});
  // The reset lifts the refusal as well as removing the windows.
  standin::ResetWindows();
  EXPECT_NE(standin::CreateTopLevelWindow("TTB", "main"), nullptr);
}

TEST_F(WindowingTest, TitlesBeyondTheBufferAreCut) {
  const std::string longTitle(40000, 'x');
  const HWND window = standin::CreateTopLevelWindow("A", longTitle);
  std::vector<char> buffer(32767, '#');
  // The returned count is that of the characters copied, without the zero: 32767 - 1, not the
  // 40000 of the full title.
  EXPECT_EQ(GetWindowTextA(window, buffer.data(), 32767), 32766);
  EXPECT_EQ(std::string(buffer.data()), std::string(32766, 'x'));

  // The longest title that still fits whole into the buffer of ReadTitle.
  const std::string fitting(32766, 'y');
  standin::SetWindowTitle(window, fitting);
  EXPECT_EQ(ReadTitle(window), fitting);
}

TEST_F(WindowingTest, TitleChangesAndEightBitTextSurvive) {
  const HWND window = standin::CreateTopLevelWindow("A", "alt");
  standin::SetWindowTitle(window,
                          "Tr\xE4"
                          "ume \x80 - VLC media player");
  // Bytes above 0x7F must come back unchanged, with no conversion to another encoding.
  EXPECT_EQ(ReadTitle(window),
            "Tr\xE4"
            "ume \x80 - VLC media player");
}

TEST_F(WindowingTest, AGoneWindowWritesNothingAndTakesNoMessages) {
  int calls = 0;
  const HWND window = standin::CreateTopLevelWindow("QWidget", "VLC media player",
                                                    [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                                                      ++calls;
                                                      return 7;
                                                    });
  EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0), 7);
  standin::DestroyTopLevelWindow(window);

  // The filling shows that a failed read does not even write a closing zero.
  std::string buffer(8, '#');
  EXPECT_EQ(GetClassNameA(window, buffer.data(), 8), 0);
  EXPECT_EQ(GetWindowTextA(window, buffer.data(), 8), 0);
  EXPECT_EQ(buffer, std::string(8, '#'));
  EXPECT_EQ(SendMessageA(window, WM_KEYUP, VK_SPACE, 0), 0);
  // Renaming or destroying a window that is gone is accepted without effect and does not bring it
  // back.
  standin::SetWindowTitle(window, "back again");
  EXPECT_EQ(GetWindowTextA(window, buffer.data(), 8), 0);
  standin::DestroyTopLevelWindow(window);

  // Only the key down reached the handler; the key up was sent after the window was destroyed.
  EXPECT_EQ(calls, 1);
  // What it received while it existed stays readable.
  ASSERT_EQ(standin::ReceivedMessages(window).size(), 1u);
  EXPECT_EQ(standin::ReceivedMessages(window)[0].message, WM_KEYDOWN);
  EXPECT_TRUE(Enumerate().empty());
}

TEST_F(WindowingTest, HandlesAreNeverHandedOutTwice) {
  const HWND first = standin::CreateTopLevelWindow("A", "first");
  standin::DestroyTopLevelWindow(first);
  const HWND second = standin::CreateTopLevelWindow("A", "second");
  // The reset must not start the handles over, or a handle kept from before it could point at a
  // new window.
  standin::ResetWindows();
  const HWND third = standin::CreateTopLevelWindow("A", "third");

  EXPECT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  EXPECT_EQ(ReadTitle(first), "");
  EXPECT_EQ(ReadTitle(second), "");
  EXPECT_EQ(ReadTitle(third), "third");
  // Unlike destroying a window, the reset leaves no messages to read for the old handles.
  EXPECT_TRUE(standin::ReceivedMessages(second).empty());
}

TEST_F(WindowingTest, SendRunsTheHandlerAndLogsEachMessageInOrder) {
  std::vector<UINT> handled;
  std::vector<HWND> addressed;
  const HWND window =
      standin::CreateTopLevelWindow("A", "", [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        handled.push_back(msg);
        addressed.push_back(hwnd);
        // The sum shows that both parameters reach the handler and its result reaches the sender:
        // 0x53 + 2 is 0x55, and 0x20 - 1 is 0x1F.
        return static_cast<LRESULT>(wp) + lp;
      });
  const HWND silent = standin::CreateTopLevelWindow("B", "");

  EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, 0x53, 2), 0x55);
  EXPECT_EQ(SendMessageA(window, WM_KEYUP, 0x20, -1), 0x1F);
  // A window without a handler answers 0 but still logs the message, as checked below; a null
  // window answers 0 and logs nothing.
  EXPECT_EQ(SendMessageA(silent, WM_KEYDOWN, 0x20, 0), 0);
  EXPECT_EQ(SendMessageA(nullptr, WM_KEYDOWN, 0x20, 0), 0);

  EXPECT_EQ(handled, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  EXPECT_EQ(addressed, (std::vector<HWND>{window, window}));
  const auto received = standin::ReceivedMessages(window);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, WM_KEYDOWN);
  EXPECT_EQ(received[0].wParam, 0x53u);
  EXPECT_EQ(received[0].lParam, 2);
  EXPECT_EQ(received[1].message, WM_KEYUP);
  EXPECT_EQ(received[1].wParam, 0x20u);
  EXPECT_EQ(received[1].lParam, -1);
  // Equal times are allowed, since both messages may fall into the same tick.
  EXPECT_LE(received[0].time, received[1].time);
  ASSERT_EQ(standin::ReceivedMessages(silent).size(), 1u);
  EXPECT_TRUE(standin::ReceivedMessages(nullptr).empty());
}

// A form's window procedure sends to other windows, renames and destroys
// itself; none of that may deadlock on the table.
TEST_F(WindowingTest, HandlerMayCallBackIntoTheWindows) {
  const HWND other = standin::CreateTopLevelWindow("B", "other");
  const HWND window =
      standin::CreateTopLevelWindow("A", "self", [other](HWND self, UINT msg, WPARAM, LPARAM) {
        standin::SetWindowTitle(self, "renamed");
        // Reads the new title back from inside the handler; it becomes the title of the window
        // created below, which is how the test sees that the renaming took effect.
        std::vector<char> buffer(32, '\0');
        GetWindowTextA(self, buffer.data(), 32);
        // WM_KEYDOWN is 0x100 and WM_KEYUP 0x101, so the other window receives a key up and the
        // two messages can be told apart.
        SendMessageA(other, msg + 1, 0, 0);
        standin::CreateTopLevelWindow("C", buffer.data());
        // The window goes away while its own handler is running; the handler must still finish and
        // its 5 reach the sender.
        standin::DestroyTopLevelWindow(self);
        return LRESULT{5};
      });
  EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, 0, 0), 5);
  EXPECT_EQ(ReadTitle(window), "");
  ASSERT_EQ(standin::ReceivedMessages(other).size(), 1u);
  EXPECT_EQ(standin::ReceivedMessages(other)[0].message, WM_KEYUP);
  const auto windows = Enumerate();
  ASSERT_EQ(windows.size(), 2u);
  // Only the other window and the one made by the handler are left, in order of creation, so the
  // new one is second.
  EXPECT_EQ(ReadTitle(windows[1]), "renamed");
}

// Forms live on the window thread while the generator's timer thread and
// test threads may look at windows too.
TEST_F(WindowingTest, ThreadsShareTheWindowsSafely) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  // Sized before the threads start, so the vector never moves and each thread writes only its own
  // element.
  std::vector<HWND> own(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([t, &own] {
      own[t] = standin::CreateTopLevelWindow("Own", "t" + std::to_string(t));
      for (int round = 0; round < kRounds; ++round) {
        const HWND passing = standin::CreateTopLevelWindow("Passing", "p");
        // The round and the thread number go along as parameters, so that the log can be checked
        // for lost, mixed up or reordered messages.
        SendMessageA(own[t], WM_KEYDOWN, static_cast<WPARAM>(round), t);
        SendMessageA(passing, WM_KEYUP, 0, 0);
        standin::SetWindowTitle(passing, "q");
        standin::DestroyTopLevelWindow(passing);
        Enumerate();
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    // Read after the joins. Only its own thread sent to this window, so the rounds must stand in
    // order from 0 to 199 whatever the other threads did.
    const auto received = standin::ReceivedMessages(own[t]);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kRounds));
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(received[round].wParam, static_cast<WPARAM>(round));
      EXPECT_EQ(received[round].lParam, t);
    }
  }
  // Each passing window was destroyed in its round; one own window per thread remains.
  EXPECT_EQ(Enumerate().size(), static_cast<std::size_t>(kThreads));
}

}  // namespace

#endif
