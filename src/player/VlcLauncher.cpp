#include "player/VlcLauncher.h"

#include "platform/Api.h"
#include "platform/CommandLine.h"
#include "platform/Exception.h"
#include "platform/FreeTcpPort.h"
#include "platform/UniqueHandle.h"
#include "platform/WideText.h"
#include "player/WebPassword.h"

namespace {

constexpr char kLoopback[] = "127.0.0.1";

}  // namespace

std::vector<std::wstring> VlcArguments(std::uint16_t port, const std::string& password,
                                       const std::vector<std::wstring>& media) {
  // A VLC set to keep one instance would hand the media to the one already
  // running, whose web interface is not ours: this start is its own player.
  // It opens the first medium paused, so that the title and the length are
  // known at once and "Play" starts player and time code together.
  std::vector<std::wstring> arguments{L"--no-one-instance", L"--start-paused", L"--extraintf",
                                      L"http", L"--http-host"};
  arguments.push_back(Utf8ToWide(kLoopback));
  arguments.push_back(L"--http-port");
  arguments.push_back(std::to_wstring(port));
  arguments.push_back(L"--http-password");
  arguments.push_back(Utf8ToWide(password));
  arguments.insert(arguments.end(), media.begin(), media.end());
  return arguments;
}

TVlcWebAddress StartVlc(const std::wstring& executable, const std::vector<std::wstring>& media) {
  TVlcWebAddress address;
  address.Host = kLoopback;
  address.Port = PickFreeTcpPort();
  address.Password = NewWebPassword();
  std::wstring commandLine =
      CommandLineOf(executable, VlcArguments(address.Port, address.Password, media));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The application name is given as well, so that the system never guesses
  // the program from a path with blanks in it.
  if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    throw Exception("VLC konnte nicht gestartet werden (Fehler " + std::to_string(GetLastError()) +
                    ")");
  }
  // The player lives on its own; the program follows it through its web
  // interface, not through its process.
  const UniqueKernelObject processHandle(process.hProcess);
  const UniqueKernelObject threadHandle(process.hThread);
  return address;
}
