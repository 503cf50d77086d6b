/*
 * Imitates a small part of Winsock in memory: sockets are numbers in one process-wide table, and a
 * send appends a copy of the datagram to a list, passing it on only for a loopback destination.
 * WSAStartup has to come before socket, and setsockopt with SO_BROADCAST before a sendto to a
 * broadcast address. The functions in namespace standin read or set the same table under the same
 * mutex, so a test can inspect the sends or choose their failure. Most errors go through Fail, and
 * WSAGetLastError reads them back.
 */
#include "platform/standin/Winsock.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/PerformanceClock.h"
#include "platform/standin/Kernel.h"
#include "platform/standin/LoopbackDatagram.h"
#include "platform/standin/WinsockControl.h"

namespace {

constexpr std::uint32_t kLoopbackAddress = 0x7F000001;
constexpr std::uint32_t kLoopbackMask = 0xFF000000;
constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFF;

struct SocketState {
  bool broadcast = false;
};

// The two query methods do not lock: their callers already hold the mutex, and a std::mutex must
// not be locked twice by one thread.
class SocketTable {
 public:
  static SocketTable& Instance() {
    static SocketTable table;
    return table;
  }

  std::mutex mutex;
  int startups = 0;
  // Only ever counts up, and ResetWinsock leaves it alone, so a handle from before a reset is not
  // mistaken for a newer socket.
  SOCKET next = 0x100;
  std::map<SOCKET, SocketState> sockets;
  std::vector<standin::SentDatagram> sent;
  int sendFailure = 0;
  std::vector<standin::NetworkInterface> interfaces;

  std::vector<standin::NetworkInterface> AllInterfaces() const {
    std::vector<standin::NetworkInterface> all{
        {kLoopbackAddress, kLoopbackMask, IFF_UP | IFF_LOOPBACK}};
    all.insert(all.end(), interfaces.begin(), interfaces.end());
    return all;
  }

  bool IsBroadcast(std::uint32_t address) const {
    if (address == kLimitedBroadcast) {
      return true;
    }
    // A directed broadcast has all host bits set: 0x0A000005 with mask 0xFFFFFF00 gives 0x0A000000
    // | 0x000000FF = 0x0A0000FF. An interface without IFF_BROADCAST contributes none, and the
    // built-in loopback is not in this list.
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const auto& network) {
      return (network.Flags & IFF_BROADCAST) != 0 &&
             address == ((network.Address & network.Netmask) | ~network.Netmask);
    });
  }
};

int Fail(int error) {
  SetLastError(static_cast<DWORD>(error));
  return SOCKET_ERROR;
}

sockaddr_gen Address(std::uint32_t hostOrder) {
  sockaddr_gen address{};
  address.AddressIn.sin_family = AF_INET;
  address.AddressIn.sin_addr.S_un.S_addr = htonl(hostOrder);
  return address;
}

}  // namespace

USHORT WINAPI htons(USHORT hostshort) {
  // The operands are promoted to int, so 0x1234 becomes 0x12 | 0x123400; the cast drops the upper
  // part and leaves 0x3412.
  return static_cast<USHORT>((hostshort >> 8) | (hostshort << 8));
}

ULONG WINAPI htonl(ULONG hostlong) {
  return ((hostlong & 0xFF) << 24) | ((hostlong & 0xFF00) << 8) | ((hostlong >> 8) & 0xFF00) |
         (hostlong >> 24);
}

ULONG WINAPI ntohl(ULONG netlong) {
  // Reversing four bytes is its own inverse: 0x7F000001 becomes 0x0100007F and back again.
  return htonl(netlong);
}

int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  if (lpWSAData == nullptr) {
    // The error is the return value itself here; the last error stays as it was.
    return WSAEFAULT;
  }
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  ++table.startups;
  *lpWSAData = {};
  lpWSAData->wVersion = wVersionRequested;
  lpWSAData->wHighVersion = MAKEWORD(2, 2);
  return 0;
}

int WINAPI WSACleanup() {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  if (table.startups == 0) {
    return Fail(WSANOTINITIALISED);
  }
  // Startups are counted, so after two of them one cleanup still leaves socket() usable.
  --table.startups;
  return 0;
}

int WINAPI WSAGetLastError() {
  return static_cast<int>(GetLastError());
}

SOCKET WINAPI socket(int af, int type, int protocol) {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  if (table.startups == 0) {
    // Only the error is wanted from Fail: a SOCKET is unsigned, and its failure value is
    // INVALID_SOCKET.
    Fail(WSANOTINITIALISED);
    return INVALID_SOCKET;
  }
  if (af != AF_INET || type != SOCK_DGRAM || (protocol != IPPROTO_UDP && protocol != 0)) {
    Fail(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  const SOCKET handle = table.next++;
  table.sockets.emplace(handle, SocketState{});
  return handle;
}

int WINAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  auto found = table.sockets.find(s);
  if (found == table.sockets.end()) {
    return Fail(WSAENOTSOCK);
  }
  if (level != SOL_SOCKET || optname != SO_BROADCAST || optval == nullptr ||
      optlen < static_cast<int>(sizeof(BOOL))) {
    return Fail(WSAEINVAL);
  }
  BOOL value = FALSE;
  // optval is a plain char pointer that need not be aligned for a BOOL, so the bytes are copied
  // out. Any nonzero value grants the permission, and zero takes it back.
  std::memcpy(&value, optval, sizeof value);
  found->second.broadcast = value != FALSE;
  return 0;
}

int WINAPI sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
  SocketTable& table = SocketTable::Instance();
  std::unique_lock lock(table.mutex);
  auto found = table.sockets.find(s);
  if (found == table.sockets.end()) {
    // With no startup counted, an unknown handle is put down to the missing WSAStartup rather than
    // to the handle.
    return Fail(table.startups == 0 ? WSANOTINITIALISED : WSAENOTSOCK);
  }
  if (buf == nullptr || len < 0 || to == nullptr || tolen < static_cast<int>(sizeof(sockaddr_in)) ||
      flags != 0) {
    return Fail(WSAEFAULT);
  }
  sockaddr_in target;
  std::memcpy(&target, to, sizeof target);
  if (target.sin_family != AF_INET) {
    return Fail(WSAEAFNOSUPPORT);
  }
  const std::uint32_t address = ntohl(target.sin_addr.S_un.S_addr);
  // htons also converts from network order, since the swap is the same both ways.
  const std::uint16_t port = htons(target.sin_port);
  if (address == 0 || port == 0) {
    return Fail(WSAEADDRNOTAVAIL);
  }
  if (table.IsBroadcast(address) && !found->second.broadcast) {
    return Fail(WSAEACCES);
  }
  // Checked after the arguments and the broadcast permission, so a wrong call reports its own
  // error even while a failure is set. A datagram refused here is not recorded.
  if (table.sendFailure != 0) {
    return Fail(table.sendFailure);
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(buf);
  // The bytes are copied, so the caller may reuse its buffer afterwards. A length of 0 records an
  // empty datagram and returns 0.
  table.sent.push_back(
      {address, port, std::vector<std::uint8_t>(bytes, bytes + len), PerformanceMicroseconds()});
  // Delivery needs only the caller's buffer and local values, so the table is released first and
  // other threads need not wait for it.
  lock.unlock();
  // Only the top byte is compared, so 0x7F000002 is delivered just as 0x7F000001 is.
  if ((address & kLoopbackMask) == (kLoopbackAddress & kLoopbackMask)) {
    standin::SendToLoopback(port, bytes, static_cast<std::size_t>(len));
  }
  return len;
}

int WINAPI closesocket(SOCKET s) {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  if (table.sockets.erase(s) == 0) {
    return Fail(WSAENOTSOCK);
  }
  return 0;
}

int WINAPI WSAIoctl(SOCKET s, DWORD dwIoControlCode, LPVOID, DWORD, LPVOID lpvOutBuffer,
                    DWORD cbOutBuffer, LPDWORD lpcbBytesReturned, LPWSAOVERLAPPED,
                    LPWSAOVERLAPPED_COMPLETION_ROUTINE) {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  if (table.sockets.count(s) == 0) {
    return Fail(WSAENOTSOCK);
  }
  if (dwIoControlCode != SIO_GET_INTERFACE_LIST || lpcbBytesReturned == nullptr) {
    return Fail(WSAEINVAL);
  }
  const std::vector<standin::NetworkInterface> all = table.AllInterfaces();
  // With two interfaces set, the loopback makes three records, and the buffer must hold all three.
  // Otherwise nothing is written, not even the byte count.
  const DWORD needed = static_cast<DWORD>(all.size() * sizeof(INTERFACE_INFO));
  if (lpvOutBuffer == nullptr || cbOutBuffer < needed) {
    return Fail(WSAEFAULT);
  }
  auto* out = static_cast<INTERFACE_INFO*>(lpvOutBuffer);
  for (const standin::NetworkInterface& network : all) {
    INTERFACE_INFO info{};
    info.iiFlags = network.Flags;
    info.iiAddress = Address(network.Address);
    info.iiNetmask = Address(network.Netmask);
    // What Windows reports here is always the limited broadcast; callers
    // work the directed one out from address and mask.
    info.iiBroadcastAddress = Address(kLimitedBroadcast);
    *out++ = info;
  }
  *lpcbBytesReturned = needed;
  return 0;
}

namespace standin {

std::vector<SentDatagram> SentDatagrams() {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  // Returns a copy made under the lock, so later sends or a reset do not change what the caller
  // holds.
  return table.sent;
}

void SetSendFailure(int wsaError) {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  table.sendFailure = wsaError;
}

void SetNetworkInterfaces(std::vector<NetworkInterface> interfaces) {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  table.interfaces = std::move(interfaces);
}

int OpenSocketCount() {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  return static_cast<int>(table.sockets.size());
}

void ResetWinsock() {
  SocketTable& table = SocketTable::Instance();
  std::lock_guard lock(table.mutex);
  table.sockets.clear();
  table.sent.clear();
  table.sendFailure = 0;
  table.interfaces.clear();
  // A program has to call WSAStartup again before its next socket().
  table.startups = 0;
}

}  // namespace standin
