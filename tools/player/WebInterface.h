#pragma once
// The stand-in player's web interface: /requests/status.json on the host and
// port of its command line, as VLC's Lua HTTP interface answers it, behind
// Basic authentication with an empty user and the password of the command
// line. The commands pl_play, pl_forceresume, pl_pause, pl_forcepause,
// pl_stop and seek&val=N act on the player before the answer. One request
// per connection, on a thread of its own.
#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "player/PlayerState.h"

namespace standin_player {

class WebInterface {
 public:
  // After each command, the window is sent WM_APP to show the new state.
  WebInterface(PlayerState& state, std::string filename, HWND window);
  ~WebInterface();
  WebInterface(const WebInterface&) = delete;
  WebInterface& operator=(const WebInterface&) = delete;

  // False when the port cannot be opened (the error is printed).
  bool Start(const std::string& host, std::uint16_t port, const std::string& password);

 private:
  void Serve();
  void Answer(SOCKET client);
  void ApplyCommand(const std::string& query);

  PlayerState& state_;
  const std::string filename_;
  const HWND window_;
  std::string authorization_;
  SOCKET listener_ = INVALID_SOCKET;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  bool started_ = false;
};

}  // namespace standin_player
