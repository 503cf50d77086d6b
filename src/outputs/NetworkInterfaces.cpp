/*
 * Asks Windows Sockets for the interface list through a short-lived datagram socket and turns the
 * usable entries into pairs of address and broadcast address in host order. A step that fails ends
 * with the empty list.
 */
#include "outputs/NetworkInterfaces.h"

#include "outputs/Ipv4Address.h"
#include "outputs/UdpSender.h"

std::vector<TNetworkBroadcast> NetworkBroadcasts() {
  std::vector<TNetworkBroadcast> networks;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    return networks;
  }
  // Declared before the socket and so run after it: the socket is closed while Windows Sockets is
  // still started.
  ScopeGuard cleanup([] { WSACleanup(); });
  UniqueHandle<SocketTraits> probe(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (!probe) {
    return networks;
  }
  // Room for 64 interfaces; with more, the call fails and the answer is empty.
  std::vector<INTERFACE_INFO> list(64);
  DWORD bytes = 0;
  if (WSAIoctl(probe.Get(), SIO_GET_INTERFACE_LIST, nullptr, 0, list.data(),
               static_cast<DWORD>(list.size() * sizeof(INTERFACE_INFO)), &bytes, nullptr,
               nullptr) != 0) {
    return networks;
  }
  list.resize(bytes / sizeof(INTERFACE_INFO));
  for (const INTERFACE_INFO& info : list) {
    if ((info.iiFlags & IFF_UP) == 0 || (info.iiFlags & IFF_BROADCAST) == 0 ||
        (info.iiFlags & IFF_LOOPBACK) != 0) {
      continue;
    }
    const std::uint32_t address = ntohl(info.iiAddress.AddressIn.sin_addr.S_un.S_addr);
    const std::uint32_t netmask = ntohl(info.iiNetmask.AddressIn.sin_addr.S_un.S_addr);
    // Windows reports the limited broadcast here; the directed one reaches
    // only the chosen network.
    networks.push_back({address, BroadcastOf(address, netmask)});
  }
  return networks;
}
