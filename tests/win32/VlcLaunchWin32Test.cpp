// Finding and starting VLC against the real calls under Wine: the registry's
// 32-bit view, and a start of the stand-in player as VLC, which reports the
// arguments it received and opens its web interface with the password it
// was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/Base64.h"
#include "platform/WideText.h"
#include "player/VlcFinder.h"
#include "player/VlcLauncher.h"

namespace {

constexpr DWORD kPatienceMs = 30000;
constexpr wchar_t kVlcKey[] = L"SOFTWARE\\VideoLAN\\VLC";

std::wstring ToolsFolder() {
  wchar_t module[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring path(module, length);
  path.erase(path.find_last_of(L'\\') + 1);
  return path + L"..\\tools\\";
}

std::vector<std::string> ReadEvents(const std::filesystem::path& log) {
  std::ifstream file(log, std::ios::binary);
  std::vector<std::string> events;
  for (std::string line; std::getline(file, line);) {
    events.push_back(line.substr(line.find(' ') + 1));
  }
  return events;
}

bool WaitForEvent(const std::filesystem::path& log, const std::string& event) {
  for (DWORD waited = 0; waited < kPatienceMs; waited += 50) {
    for (const std::string& line : ReadEvents(log)) {
      if (line == event) {
        return true;
      }
    }
    Sleep(50);
  }
  return false;
}

struct TitleSearch {
  std::string title;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<TitleSearch*>(lParam);
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  if (search->title == text) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// One GET of /requests/status.json on 127.0.0.1 with the password, the
// whole reply; empty when nothing answered.
std::string StatusReply(std::uint16_t port, const std::string& password) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    return {};
  }
  std::string reply;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        "GET /requests/status.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Authorization: Basic " +
        EncodeBase64(":" + password) + "\r\n\r\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
    char buffer[4096];
    for (int count; (count = recv(s, buffer, sizeof buffer, 0)) > 0;) {
      reply.append(buffer, static_cast<std::size_t>(count));
    }
  }
  closesocket(s);
  WSACleanup();
  return reply;
}

void ClosePlayer(const std::string& title) {
  TitleSearch search{title};
  EnumWindows(&MatchTitle, reinterpret_cast<LPARAM>(&search));
  if (search.found != nullptr) {
    PostMessageA(search.found, WM_CLOSE, 0, 0);
  }
}

TEST(VlcLaunchWin32, TheInstallersKeyInThe32BitViewIsFound) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mtc-vlc-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "vlc.exe") << "MZ";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kVlcKey, 0, nullptr, 0,
                            KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring installDir = folder.wstring();
  RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(installDir.c_str()),
                 static_cast<DWORD>((installDir.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);

  const std::vector<std::wstring> candidates = VlcCandidates(L"");
  EXPECT_EQ(FindVlc(L""), installDir + L"\\vlc.exe");

  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kVlcKey, KEY_WOW64_32KEY, 0);
  std::filesystem::remove_all(folder);
  // The 64-bit view never had it; the program folders come after the key.
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.front(), installDir + L"\\vlc.exe");
  EXPECT_NE(candidates.back().find(L"\\VideoLAN\\VLC\\vlc.exe"), std::wstring::npos);
}

TEST(VlcLaunchWin32, TheStartedPlayerGetsEachArgumentWholeAndOpensItsWebInterface) {
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() /
      ("mtc-vlc-launch-" + std::to_string(GetCurrentProcessId()) + ".log");
  std::filesystem::remove(log);
  // The child inherits the environment: that is how the stand-in finds its log.
  SetEnvironmentVariableW(L"VLC_STANDIN_LOG", log.wstring().c_str());
  const std::vector<std::wstring> media = {
      L"C:\\Media Folder\\A \"Show\".mp4", L"C:\\Trailing Backslash\\",
      L"C:\\M\u00FCnchen\\\u266B \u97F3\u697D \U0001F3B5.wav", L"C:\\a\\\\\"b"};
  const TVlcWebAddress address = StartVlc(ToolsFolder() + L"vlc_standin.exe", media);
  SetEnvironmentVariableW(L"VLC_STANDIN_LOG", nullptr);
  ASSERT_TRUE(WaitForEvent(log, "start C:\\Media Folder\\A \"Show\".mp4 - VLC media player"))
      << "the stand-in did not start";

  std::vector<std::string> arguments;
  for (const std::string& event : ReadEvents(log)) {
    if (event.rfind("argument ", 0) == 0) {
      arguments.push_back(event.substr(9));
    }
  }
  std::vector<std::string> expected = {
      "--no-one-instance", "--start-paused", "--extraintf", "http",
      "--http-host",       "127.0.0.1",      "--http-port", std::to_string(address.Port),
      "--http-password",   "(password)"};
  for (const std::wstring& medium : media) {
    expected.push_back(WideToUtf8(medium));
  }
  EXPECT_EQ(arguments, expected);

  // The web interface answers with this run's password and refuses another.
  // Asked over a socket of the test's own, given back after: a web remote in
  // this process would leave Windows Sockets started for the tests after it.
  const std::string status = StatusReply(address.Port, address.Password);
  EXPECT_EQ(status.rfind("HTTP/1.1 200", 0), 0u) << status;
  // Opened paused: the title is there before anyone pressed "Play".
  EXPECT_NE(status.find(R"("state":"paused")"), std::string::npos) << status;
  EXPECT_NE(status.find(R"("filename":"A \"Show\".mp4")"), std::string::npos) << status;
  EXPECT_EQ(StatusReply(address.Port, "wrong").rfind("HTTP/1.1 401", 0), 0u);
  ClosePlayer("C:\\Media Folder\\A \"Show\".mp4 - VLC media player");
  EXPECT_TRUE(WaitForEvent(log, "exit"));
  std::error_code ignored;
  std::filesystem::remove(log, ignored);
}

}  // namespace
