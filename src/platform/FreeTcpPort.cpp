#include "platform/FreeTcpPort.h"

#include <vector>

#include "platform/Api.h"
#include "platform/Exception.h"
#include "platform/IpHelperApi.h"
#include "platform/SystemRandom.h"

namespace {

// Draws before giving up: with half the range taken, 64 draws all miss once
// in 10^19 tries.
constexpr int kDraws = 64;

std::uint16_t HostOrderPort(DWORD networkPort) {
  return static_cast<std::uint16_t>(((networkPort & 0xFF) << 8) | ((networkPort >> 8) & 0xFF));
}

// The local ports of one of the system's tables; nothing when it does not
// tell.
template <class Table, class Row, class GetTable>
void AddLocalPorts(GetTable getTable, std::set<std::uint16_t>& taken) {
  std::vector<unsigned char> buffer(sizeof(Table));
  ULONG size = static_cast<ULONG>(buffer.size());
  ULONG result = ERROR_INSUFFICIENT_BUFFER;
  // The table may grow between asking for its size and reading it.
  for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.resize(size);
    result = getTable(reinterpret_cast<Table*>(buffer.data()), &size, FALSE);
  }
  if (result != NO_ERROR) {
    return;
  }
  const auto* table = reinterpret_cast<const Table*>(buffer.data());
  // The rows run on past the one that the type declares.
  const Row* rows = table->table;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    taken.insert(HostOrderPort(rows[i].dwLocalPort));
  }
}

}  // namespace

std::set<std::uint16_t> TakenTcpPorts() {
  std::set<std::uint16_t> taken;
  AddLocalPorts<MIB_TCPTABLE, MIB_TCPROW>(GetTcpTable, taken);
  AddLocalPorts<MIB_TCP6TABLE, MIB_TCP6ROW>(GetTcp6Table, taken);
  return taken;
}

std::uint16_t PickFreeTcpPort() {
  const std::set<std::uint16_t> taken = TakenTcpPorts();
  const std::vector<unsigned char> random = SystemRandomBytes(2 * kDraws);
  for (int draw = 0; draw < kDraws; ++draw) {
    const std::uint32_t value =
        random[2 * static_cast<std::size_t>(draw)] |
        (std::uint32_t{random[2 * static_cast<std::size_t>(draw) + 1]} << 8);
    // 65536 is a multiple of the range's 16384 ports: the remainder is even.
    const auto port = static_cast<std::uint16_t>(kFirstServerPort + value % kServerPorts);
    if (taken.count(port) == 0) {
      return port;
    }
  }
  throw Exception("Kein freier TCP-Port gefunden");
}
