#pragma once
// One UDP socket that sends datagrams to one IPv4 address and port, a
// broadcast address too, through Windows Sockets. Opening and sending answer
// the Windows Sockets error (0: done) rather than throwing: an output that
// fails says why and is tried again, it never stops the program.
#include <cstdint>
#include <span>

#include "platform/Api.h"
#include "platform/UniqueHandle.h"

struct SocketTraits {
  using Handle = SOCKET;
  static SOCKET Invalid() noexcept { return INVALID_SOCKET; }
  static void Close(SOCKET socket) noexcept { closesocket(socket); }
};

class TUdpSender {
 public:
  TUdpSender() = default;
  ~TUdpSender();
  TUdpSender(const TUdpSender&) = delete;
  TUdpSender& operator=(const TUdpSender&) = delete;

  // Closes what is open first.
  int Open(std::uint32_t address, std::uint16_t port);
  bool IsOpen() const { return static_cast<bool>(FSocket); }
  int Send(std::span<const std::uint8_t> bytes);
  void Close();

 private:
  bool FStarted = false;
  UniqueHandle<SocketTraits> FSocket;
  sockaddr_in FTo{};
};
