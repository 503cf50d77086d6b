#pragma once
// Test control of the stand-in's sockets: the datagrams sent, a failure of
// the network, the machine's interfaces, the sockets open.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/standin/Winsock.h"

namespace standin {

struct SentDatagram {
  // In host order: 127.0.0.1 is 0x7F000001.
  std::uint32_t Address = 0;
  std::uint16_t Port = 0;
  std::vector<std::uint8_t> Bytes;
  // When it was sent, on the performance counter in microseconds.
  std::int64_t SentUs = 0;
};

std::vector<SentDatagram> SentDatagrams();

// Every sendto fails with this error from now on (a cable out: WSAENETUNREACH);
// 0: sending works again.
void SetSendFailure(int wsaError);

struct NetworkInterface {
  std::uint32_t Address = 0;  // host order
  std::uint32_t Netmask = 0;  // host order
  ULONG Flags = IFF_UP | IFF_BROADCAST;
};
// The loopback 127.0.0.1/8 is always the first.
void SetNetworkInterfaces(std::vector<NetworkInterface> interfaces);

int OpenSocketCount();
// No datagrams, no failure, only the loopback; closes what is open.
void ResetWinsock();

}  // namespace standin
