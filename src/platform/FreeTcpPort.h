#pragma once
// A local TCP port that no program of the machine holds now, for a server
// that another program is told to open (the player's web interface).
#include <cstdint>
#include <set>

// The ports of the machine's IPv4 and IPv6 TCP endpoints, on any address
// and in any state (GetTcpTable, GetTcp6Table): a socket on every IPv6
// address can hold the IPv4 port too. Empty when the system does not tell.
std::set<std::uint16_t> TakenTcpPorts();

// A random port of the dynamic range (49152 to 65535) that TakenTcpPorts
// does not hold. Random rather than the first free one, so that two programs
// that look at once rarely pick the same. Throws Exception when none is free.
std::uint16_t PickFreeTcpPort();
