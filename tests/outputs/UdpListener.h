#pragma once
// A socket that a test listens on at 127.0.0.1, on a free port the system
// picks, as a desk would listen for Art-Net. Through the system's own
// sockets (Windows Sockets under Wine), not through the stand-in.
#include <cstdint>
#include <optional>
#include <vector>

class UdpListener {
 public:
  UdpListener();
  ~UdpListener();
  UdpListener(const UdpListener&) = delete;
  UdpListener& operator=(const UdpListener&) = delete;

  std::uint16_t Port() const { return FPort; }
  // The next datagram, or nothing after the time-out.
  std::optional<std::vector<std::uint8_t>> Receive(int timeoutMs);

 private:
  std::intptr_t FSocket = -1;
  std::uint16_t FPort = 0;
};
