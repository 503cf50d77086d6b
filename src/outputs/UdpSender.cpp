/*
 * Opens, uses and closes the socket, with FStarted pairing each successful WSAStartup with one
 * WSACleanup. Open begins from the closed state and falls back to it on failure, so Send either
 * has a socket with its destination set or answers WSAENOTSOCK.
 */
#include "outputs/UdpSender.h"

TUdpSender::~TUdpSender() {
  Close();
}

int TUdpSender::Open(std::uint32_t address, std::uint16_t port) {
  Close();
  WSADATA data;
  const int started = WSAStartup(MAKEWORD(2, 2), &data);
  if (started != 0) {
    return started;
  }
  FStarted = true;
  FSocket.Reset(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (!FSocket) {
    // Read before Close, whose own calls may overwrite the last error.
    const int error = WSAGetLastError();
    Close();
    return error;
  }
  // A desk's network is reached through its broadcast address as often as
  // through the desk's own; the permission costs nothing for the latter.
  const BOOL broadcast = TRUE;
  if (setsockopt(FSocket.Get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&broadcast),
                 sizeof broadcast) != 0) {
    const int error = WSAGetLastError();
    Close();
    return error;
  }
  FTo = {};
  FTo.sin_family = AF_INET;
  FTo.sin_port = htons(port);
  FTo.sin_addr.S_un.S_addr = htonl(address);
  return 0;
}

int TUdpSender::Send(std::span<const std::uint8_t> bytes) {
  if (!FSocket) {
    return WSAENOTSOCK;
  }
  const int sent = sendto(FSocket.Get(), reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()), 0,
                          reinterpret_cast<const sockaddr*>(&FTo), sizeof FTo);
  return sent == SOCKET_ERROR ? WSAGetLastError() : 0;
}

void TUdpSender::Close() {
  // The socket goes first, while Windows Sockets is still started; a second call finds nothing
  // left to do.
  FSocket.Reset();
  if (FStarted) {
    WSACleanup();
    FStarted = false;
  }
}
