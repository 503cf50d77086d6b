#pragma once
// Stand-in of the Windows Sockets calls that the Art-Net output makes: the
// library's start and end, one UDP socket, permission to broadcast, sending a
// datagram, closing, the last error and the list of the machine's IPv4
// interfaces. Every datagram is recorded (WinsockControl.h); one to
// 127.0.0.1 also reaches a real socket listening there, so that a test can
// receive it as a desk would. Nothing leaves the machine.
#include "platform/standin/Types.h"

using SOCKET = UINT_PTR;
// Windows names these u_short and u_long; the C library of Linux has its own
// u_long of another width, so the stand-in says what they are.
using USHORT = std::uint16_t;
using ULONG = std::uint32_t;
using LPWSAOVERLAPPED = void*;
using LPWSAOVERLAPPED_COMPLETION_ROUTINE = void*;

inline constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_INET = 2;
inline constexpr int SOCK_DGRAM = 2;
inline constexpr int IPPROTO_UDP = 17;
inline constexpr int SOL_SOCKET = 0xFFFF;
inline constexpr int SO_BROADCAST = 0x0020;

inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSANOTINITIALISED = 10093;

// The interface list's flags.
inline constexpr ULONG IFF_UP = 0x00000001;
inline constexpr ULONG IFF_BROADCAST = 0x00000002;
inline constexpr ULONG IFF_LOOPBACK = 0x00000004;
inline constexpr DWORD SIO_GET_INTERFACE_LIST = 0x4004747F;

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
  return static_cast<WORD>(low | (high << 8));
}

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  // The real record's descriptions and limits, which the program does not read.
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

struct in_addr {
  union {
    struct {
      BYTE s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    ULONG S_addr;
  } S_un;
};

struct sockaddr {
  USHORT sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  short sin_family;
  USHORT sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};

// The old IPv6 form that the interface list's union carries.
struct sockaddr_in6_old {
  short sin6_family;
  USHORT sin6_port;
  ULONG sin6_flowinfo;
  BYTE sin6_addr[16];
};

union sockaddr_gen {
  sockaddr Address;
  sockaddr_in AddressIn;
  sockaddr_in6_old AddressIn6;
};

struct INTERFACE_INFO {
  ULONG iiFlags;
  sockaddr_gen iiAddress;
  sockaddr_gen iiBroadcastAddress;
  sockaddr_gen iiNetmask;
};

// Network byte order is big-endian; the stand-in runs on little-endian machines.
USHORT WINAPI htons(USHORT hostshort);
ULONG WINAPI htonl(ULONG hostlong);
ULONG WINAPI ntohl(ULONG netlong);

int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WINAPI WSACleanup();
int WINAPI WSAGetLastError();
// Only AF_INET, SOCK_DGRAM, IPPROTO_UDP; WSANOTINITIALISED before WSAStartup.
SOCKET WINAPI socket(int af, int type, int protocol);
// Only SO_BROADCAST, a BOOL.
int WINAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
// WSAEACCES for a broadcast address (255.255.255.255 or an interface's)
// without SO_BROADCAST, WSAEADDRNOTAVAIL for 0.0.0.0 or port 0, and the
// failure a test has set.
int WINAPI sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
int WINAPI closesocket(SOCKET s);
// Only SIO_GET_INTERFACE_LIST: INTERFACE_INFO records of the test's
// interfaces (the loopback alone unless set), WSAEFAULT when they do not fit.
int WINAPI WSAIoctl(SOCKET s, DWORD dwIoControlCode, LPVOID lpvInBuffer, DWORD cbInBuffer,
                    LPVOID lpvOutBuffer, DWORD cbOutBuffer, LPDWORD lpcbBytesReturned,
                    LPWSAOVERLAPPED lpOverlapped,
                    LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
