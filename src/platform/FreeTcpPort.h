#pragma once
// A local TCP port that no program of the machine holds now, for a server
// that another program is told to open (the player's web interface).
#include <cstdint>
#include <set>

// The ports of the machine's IPv4 and IPv6 TCP endpoints, on any address
// and in any state (GetTcpTable, GetTcp6Table): a socket on every IPv6
// address can hold the IPv4 port too. Empty when the system does not tell.
std::set<std::uint16_t> TakenTcpPorts();

// The ports a server is picked from: 16384 to 32767, below the ranges that
// Windows (49152 and up) and Linux (32768 to 60999, which Wine uses) hand to
// outgoing connections, so that no connection made between the look and the
// server's bind takes the port first.
constexpr std::uint16_t kFirstServerPort = 16384;
constexpr std::uint32_t kServerPorts = 16384;

// A random port of that range that TakenTcpPorts does not hold. Random rather
// than the first free one, so that two programs that look at once rarely pick
// the same. Throws Exception when none is free.
std::uint16_t PickFreeTcpPort();
