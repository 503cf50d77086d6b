#pragma once
// The machine's IPv4 networks that can broadcast, for choosing where Art-Net
// goes: each interface's address and its network's broadcast address.
#include <cstdint>
#include <vector>

struct TNetworkBroadcast {
  std::uint32_t Address = 0;    // host order
  std::uint32_t Broadcast = 0;  // host order
};

// Up and able to broadcast, the loopback left out; empty when Windows
// Sockets cannot tell.
std::vector<TNetworkBroadcast> NetworkBroadcasts();
