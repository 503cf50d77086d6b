// Runs the stand-in player as its own process, as the end-to-end run will,
// finds its window as the program's remote does and drives it with the same
// key messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/PerformanceClock.h"

namespace {

// A first Wine start in a fresh prefix takes about 10 s.
constexpr DWORD kPatienceMs = 30000;
constexpr int kTitleLabelId = 1;
constexpr int kStateLabelId = 2;

// Cuts the module path behind its last backslash and goes on from there: C:\out\tests\t.exe gives
// C:\out\tests\..\tools\vlc_standin.exe.
std::string StandinPath() {
  char module[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path(module, length);
  path.erase(path.find_last_of('\\') + 1);
  return path + "..\\tools\\vlc_standin.exe";
}

// Each argument in quotes. Built by appending: GCC 12 warns falsely
// (-Wrestrict) on a chain of "literal" + std::string.
std::string CommandLine(const std::vector<std::string>& args) {
  // The arguments a b and c become "a b" "c". Nothing is escaped, so an argument must neither
  // contain a quote nor end in a backslash.
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) {
      line += ' ';
    }
    line += '"';
    line += arg;
    line += '"';
  }
  return line;
}

// Owns the child process and both its handles, so a test that stops early leaves no player
// running. Copying is deleted because two owners would close the same handles twice.
class Process {
 public:
  explicit Process(const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // CreateProcessA takes the command line through a non-const pointer, hence the copy.
    std::string mutableLine = commandLine;
    started_ = CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info_) != 0;
  }
  ~Process() {
    if (!started_) {
      return;
    }
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(info_.hProcess, 99);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return started_; }
  DWORD Id() const { return info_.dwProcessId; }
  // The exit code, or none when it has not ended within the patience.
  std::optional<DWORD> Wait() const {
    if (WaitForSingleObject(info_.hProcess, kPatienceMs) != WAIT_OBJECT_0) {
      return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
  // The handles in info_ are valid only when this is true; the destructor relies on it.
  bool started_ = false;
};

std::string ClassOf(HWND window) {
  char text[256] = {};
  GetClassNameA(window, text, sizeof text);
  return text;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// GetWindowTextA does not ask a control of another process for its text.
std::string ControlText(HWND window, int id) {
  char text[256] = {};
  // WM_GETTEXT is sent to the control itself, and the system carries the buffer across the process
  // boundary.
  SendMessageA(GetDlgItem(window, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && ClassOf(window) == "QWidget" &&
      TextOf(window).find("VLC media player") != std::string::npos) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Looks every 50 ms, at most 30000 / 50 = 600 times, and returns null after that. The time spent
// in the calls is not counted, so the real wait can be a little longer.
HWND WaitForWindow(DWORD processId) {
  for (DWORD waited = 0; waited < kPatienceMs; waited += 50) {
    Search search{processId, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      return search.found;
    }
    Sleep(50);
  }
  return nullptr;
}

// Paced like WaitForWindow, but the whole title must match, not just a part of it.
bool WaitForTitle(HWND window, const std::string& title) {
  for (DWORD waited = 0; waited < kPatienceMs; waited += 50) {
    if (TextOf(window) == title) {
      return true;
    }
    Sleep(50);
  }
  return false;
}

void SendKey(HWND window, WPARAM key) {
  SendMessageA(window, WM_KEYDOWN, key, 0);
  SendMessageA(window, WM_KEYUP, key, 0);
}

struct LogLine {
  std::uint64_t microseconds;
  std::string event;
};

std::vector<LogLine> ReadLog(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<LogLine> lines;
  for (std::string line; std::getline(file, line);) {
    // Splits at the first space only, so "1500 state playing" gives 1500 and "state playing". A
    // line that does not start with a number makes stoull throw, which fails the test.
    const std::size_t space = line.find(' ');
    lines.push_back({std::stoull(line.substr(0, space)), line.substr(space + 1)});
  }
  return lines;
}

TEST(VlcStandin, TakesKeysLikeThePlayerAndLogsThem) {
  const std::string log = ::testing::TempDir() + "vlc_standin_test.log";
  std::remove(log.c_str());
  const std::uint64_t before = PerformanceMicroseconds();
  // The title option takes two values, the delay of 300 ms and the title to change to; the last
  // argument is the medium shown at the start.
  Process standin(CommandLine({StandinPath(), "--log", log, "--title-after-ms", "300",
                               "Zweites Video.mp4", "Konzert.mp4"}));
  ASSERT_TRUE(standin.Started()) << StandinPath();
  const HWND window = WaitForWindow(standin.Id());
  ASSERT_NE(window, nullptr) << "no player window";
  EXPECT_EQ(TextOf(window), "Konzert.mp4 - VLC media player");

  EXPECT_EQ(ControlText(window, kStateLabelId), "stopped");
  SendKey(window, VK_SPACE);
  EXPECT_EQ(ControlText(window, kStateLabelId), "playing");
  SendKey(window, VK_SPACE);
  EXPECT_EQ(ControlText(window, kStateLabelId), "paused");
  SendKey(window, VK_SPACE);
  EXPECT_EQ(ControlText(window, kStateLabelId), "playing");
  // A key without a meaning for the player must leave the state alone, though it is still logged.
  SendKey(window, 'X');
  EXPECT_EQ(ControlText(window, kStateLabelId), "playing");
  SendKey(window, 'S');
  EXPECT_EQ(ControlText(window, kStateLabelId), "stopped");
  // Stopping twice keeps the state, yet the log below expects a second "state stopped" line.
  SendKey(window, 'S');
  EXPECT_EQ(ControlText(window, kStateLabelId), "stopped");

  EXPECT_TRUE(WaitForTitle(window, "Zweites Video.mp4 - VLC media player")) << TextOf(window);
  // The label inside the window has to follow the window's title.
  EXPECT_EQ(ControlText(window, kTitleLabelId), "Zweites Video.mp4 - VLC media player");
  // A change on request from outside, as the end-to-end run may make it.
  SetWindowTextA(window, "Drittes.mp4 - VLC media player");
  EXPECT_EQ(TextOf(window), "Drittes.mp4 - VLC media player");

  PostMessageA(window, WM_CLOSE, 0, 0);
  // The log is read only after the process has ended, so its "exit" line is already written.
  EXPECT_EQ(standin.Wait(), std::optional<DWORD>(0));
  const std::uint64_t after = PerformanceMicroseconds();

  std::vector<std::string> events;
  // Together with the check against the later reading, this brackets the log: no time stamp may
  // lie before the start, run backwards or lie after the end. Equal stamps are allowed.
  std::uint64_t previous = before;
  for (const LogLine& line : ReadLog(log)) {
    EXPECT_LE(previous, line.microseconds) << line.event;
    previous = line.microseconds;
    // The first title change comes on its timer, somewhere between the keys.
    if (line.event != "title Zweites Video.mp4 - VLC media player") {
      events.push_back(line.event);
    }
  }
  EXPECT_LE(previous, after);
  EXPECT_EQ(events, (std::vector<std::string>{"start Konzert.mp4 - VLC media player",
                                              "WM_KEYDOWN 20 00000000",
                                              "state playing",
                                              "WM_KEYUP 20 00000000",
                                              "WM_KEYDOWN 20 00000000",
                                              "state paused",
                                              "WM_KEYUP 20 00000000",
                                              "WM_KEYDOWN 20 00000000",
                                              "state playing",
                                              "WM_KEYUP 20 00000000",
                                              "WM_KEYDOWN 58 00000000",
                                              "WM_KEYUP 58 00000000",
                                              "WM_KEYDOWN 53 00000000",
                                              "state stopped",
                                              "WM_KEYUP 53 00000000",
                                              "WM_KEYDOWN 53 00000000",
                                              "state stopped",
                                              "WM_KEYUP 53 00000000",
                                              "title Drittes.mp4 - VLC media player",
                                              "exit"}));
  std::remove(log.c_str());
}

TEST(VlcStandin, WrongCommandLineEndsAtOnceWithoutAWindow) {
  Process standin(CommandLine({StandinPath(), "Konzert.mp4"}));
  ASSERT_TRUE(standin.Started()) << StandinPath();
  EXPECT_EQ(standin.Wait(), std::optional<DWORD>(2));
}

}  // namespace
