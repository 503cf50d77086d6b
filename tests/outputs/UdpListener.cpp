/*
 * Opens a UDP socket on loopback and reads back its port in the constructor, so that a sender can
 * be aimed at it before Receive waits for and hands out one queued datagram per call.
 */
#include "outputs/UdpListener.h"

#if defined(_WIN32)
#include "platform/Api.h"
using socklen_t = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <stdexcept>

UdpListener::UdpListener() {
#if defined(_WIN32)
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
  const auto handle = ::socket(AF_INET, SOCK_DGRAM, 0);
  FSocket = static_cast<std::intptr_t>(handle);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // bind replaced port 0 with a free one, which getsockname writes into address; it needs the
  // buffer's size in length beforehand.
  socklen_t length = sizeof address;
  ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
  FPort = ntohs(address.sin_port);
}

UdpListener::~UdpListener() {
#if defined(_WIN32)
  closesocket(static_cast<SOCKET>(FSocket));
  WSACleanup();
#else
  ::close(static_cast<int>(FSocket));
#endif
}

std::optional<std::vector<std::uint8_t>> UdpListener::Receive(int timeoutMs) {
#if defined(_WIN32)
  const auto handle = static_cast<SOCKET>(FSocket);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(handle, &readable);
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
  timeval wait{timeoutMs / 1000, timeoutMs % 1000 * 1000};
  if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) {
    return std::nullopt;
  }
#else
  const int handle = static_cast<int>(FSocket);
  pollfd waiting{handle, POLLIN, 0};
  if (::poll(&waiting, 1, timeoutMs) <= 0) {
    return std::nullopt;
  }
#endif
  std::vector<std::uint8_t> bytes(1500);
  const auto length =
      ::recv(handle, reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
  // An empty datagram has length 0 and comes back as an empty vector, so only a failed recv counts
  // as nothing here.
  if (length < 0) {
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}
