/*
 * Keeps one mutex-guarded table of IPv4 and IPv6 rows, filled by the Add functions and copied out
 * by the two table calls. Rows are stored in network byte order, so a read copies them as they
 * are, and sorting turns addresses and ports back before comparing. A reader can call with a null
 * buffer to learn the size, then again with a buffer that large.
 */
#include "platform/standin/IpHelper.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/standin/IpHelperControl.h"
#include "platform/standin/Kernel.h"

namespace {

// Reverses the four bytes, so 0x7F000001 becomes 0x0100007F; applying it again restores the value,
// which the sort relies on.
DWORD NetworkOrder32(DWORD value) {
  return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

// Swaps the two bytes and leaves the upper half zero: port 8080 (0x1F90) becomes 0x901F.
DWORD NetworkOrderPort(std::uint16_t port) {
  return static_cast<DWORD>(((port & 0xFF) << 8) | (port >> 8));
}

class TcpTable {
 public:
  static TcpTable& Instance() {
    static TcpTable table;
    return table;
  }

  std::mutex mutex;
  std::vector<MIB_TCPROW> rows;
  std::vector<MIB_TCP6ROW> rows6;
  int calls = 0;
};

}  // namespace

ULONG WINAPI GetTcpTable(PMIB_TCPTABLE TcpTable, PULONG SizePointer, BOOL Order) {
  if (SizePointer == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  ::TcpTable& table = ::TcpTable::Instance();
  std::lock_guard lock(table.mutex);
  ++table.calls;
  // Sorting works on a copy, so a call with Order set leaves the stored insertion order alone.
  std::vector<MIB_TCPROW> rows = table.rows;
  if (Order) {
    std::sort(rows.begin(), rows.end(), [](const MIB_TCPROW& a, const MIB_TCPROW& b) {
      const DWORD addressA = NetworkOrder32(a.dwLocalAddr);
      const DWORD addressB = NetworkOrder32(b.dwLocalAddr);
      return addressA != addressB ? addressA < addressB
                                  : NetworkOrderPort(static_cast<std::uint16_t>(a.dwLocalPort)) <
                                        NetworkOrderPort(static_cast<std::uint16_t>(b.dwLocalPort));
    });
  }
  // Room for one row is asked for even when there are none, since the struct declares one: zero or
  // one row needs the header plus one row, two rows the header plus two.
  const auto needed = static_cast<ULONG>(
      offsetof(MIB_TCPTABLE, table) + std::max<std::size_t>(rows.size(), 1) * sizeof(MIB_TCPROW));
  if (TcpTable == nullptr || *SizePointer < needed) {
    *SizePointer = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  TcpTable->dwNumEntries = static_cast<DWORD>(rows.size());
  if (!rows.empty()) {
    std::memcpy(reinterpret_cast<BYTE*>(TcpTable) + offsetof(MIB_TCPTABLE, table), rows.data(),
                rows.size() * sizeof(MIB_TCPROW));
  }
  return NO_ERROR;
}

// Order is ignored here, so rows come out in the order they were added, and TcpTableCalls does not
// count this call.
ULONG WINAPI GetTcp6Table(PMIB_TCP6TABLE TcpTable, PULONG SizePointer, BOOL) {
  if (SizePointer == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  ::TcpTable& table = ::TcpTable::Instance();
  std::lock_guard lock(table.mutex);
  const std::vector<MIB_TCP6ROW>& rows = table.rows6;
  const auto needed = static_cast<ULONG>(
      offsetof(MIB_TCP6TABLE, table) + std::max<std::size_t>(rows.size(), 1) * sizeof(MIB_TCP6ROW));
  if (TcpTable == nullptr || *SizePointer < needed) {
    *SizePointer = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  TcpTable->dwNumEntries = static_cast<DWORD>(rows.size());
  if (!rows.empty()) {
    std::memcpy(reinterpret_cast<BYTE*>(TcpTable) + offsetof(MIB_TCP6TABLE, table), rows.data(),
                rows.size() * sizeof(MIB_TCP6ROW));
  }
  return NO_ERROR;
}

namespace standin {

void AddTcp6Endpoint(std::uint16_t port, DWORD state) {
  ::TcpTable& table = ::TcpTable::Instance();
  std::lock_guard lock(table.mutex);
  // Zeroing the row leaves both addresses at the IPv6 unspecified address.
  MIB_TCP6ROW row{};
  row.State = static_cast<MIB_TCP_STATE>(state);
  row.dwLocalPort = NetworkOrderPort(port);
  table.rows6.push_back(row);
}

void AddTcpEndpoint(std::uint16_t port, DWORD state, DWORD localAddress) {
  ::TcpTable& table = ::TcpTable::Instance();
  std::lock_guard lock(table.mutex);
  table.rows.push_back(
      MIB_TCPROW{state, NetworkOrder32(localAddress), NetworkOrderPort(port), 0, 0});
}

int TcpTableCalls() {
  ::TcpTable& table = ::TcpTable::Instance();
  std::lock_guard lock(table.mutex);
  return table.calls;
}

void ResetIpHelper() {
  ::TcpTable& table = ::TcpTable::Instance();
  std::lock_guard lock(table.mutex);
  table.rows.clear();
  table.rows6.clear();
  table.calls = 0;
}

}  // namespace standin
