/*
 * Sends UDP datagrams to the loopback address through one socket, opened on first use and kept for
 * later calls. A failed open drops that datagram, and the next call tries to open again.
 */
#include "platform/standin/LoopbackDatagram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace standin {

void SendToLoopback(std::uint16_t port, const std::uint8_t* bytes, std::size_t length) {
  static std::mutex mutex;
  static int sender = -1;
  std::lock_guard lock(mutex);
  if (sender < 0) {
    sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sender < 0) {
      return;
    }
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(sender, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace standin
