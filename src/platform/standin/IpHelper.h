#pragma once
// Stand-in of the IP helper's tables of the machine's IPv4 and IPv6 TCP
// endpoints (GetTcpTable, GetTcp6Table), from which a program learns which local ports are taken
// before it hands one to another program. The entries come from the tests
// (IpHelperControl.h); there are none until a test adds them.
#include "platform/standin/Types.h"

using PULONG = ULONG*;

inline constexpr DWORD MIB_TCP_STATE_LISTEN = 2;
inline constexpr DWORD MIB_TCP_STATE_ESTAB = 5;
inline constexpr ULONG NO_ERROR = 0;

// Addresses and ports in network byte order, the port in the low 16 bits.
struct _MIB_TCPROW {
  DWORD dwState;
  DWORD dwLocalAddr;
  DWORD dwLocalPort;
  DWORD dwRemoteAddr;
  DWORD dwRemotePort;
};
using MIB_TCPROW = _MIB_TCPROW;

struct _MIB_TCPTABLE {
  DWORD dwNumEntries;
  MIB_TCPROW table[1];
};
using MIB_TCPTABLE = _MIB_TCPTABLE;
using PMIB_TCPTABLE = MIB_TCPTABLE*;

// NO_ERROR with the table when *SizePointer bytes hold it; else
// ERROR_INSUFFICIENT_BUFFER and the size needed. Order sorts by local
// address and port.
ULONG WINAPI GetTcpTable(PMIB_TCPTABLE TcpTable, PULONG SizePointer, BOOL Order);

struct in6_addr {
  BYTE Byte[16];
};
using IN6_ADDR = in6_addr;
using MIB_TCP_STATE = int;

struct _MIB_TCP6ROW {
  MIB_TCP_STATE State;
  IN6_ADDR LocalAddr;
  DWORD dwLocalScopeId;
  DWORD dwLocalPort;
  IN6_ADDR RemoteAddr;
  DWORD dwRemoteScopeId;
  DWORD dwRemotePort;
};
using MIB_TCP6ROW = _MIB_TCP6ROW;

struct _MIB_TCP6TABLE {
  DWORD dwNumEntries;
  MIB_TCP6ROW table[1];
};
using MIB_TCP6TABLE = _MIB_TCP6TABLE;
using PMIB_TCP6TABLE = MIB_TCP6TABLE*;

// The same for IPv6; a socket on every IPv6 address may hold the IPv4 port
// as well, so both tables count.
ULONG WINAPI GetTcp6Table(PMIB_TCP6TABLE TcpTable, PULONG SizePointer, BOOL Order);
