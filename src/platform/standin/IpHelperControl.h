#pragma once
// Test control of the stand-in's TCP table: the endpoints that other
// programs of the machine hold.
#include <cstdint>

#include "platform/standin/Types.h"

namespace standin {

// An endpoint on the local port, its address in host byte order
// (0x7F000001 is 127.0.0.1; 0 is every address).
void AddTcpEndpoint(std::uint16_t port, DWORD state, DWORD localAddress = 0x7F000001);
// An IPv6 endpoint on the local port (on every address).
void AddTcp6Endpoint(std::uint16_t port, DWORD state);
// How many times GetTcpTable was called since the reset.
int TcpTableCalls();
// No endpoints.
void ResetIpHelper();

}  // namespace standin
