// A port for the player's web interface: random below the ranges of outgoing connections and
// never one that the machine's TCP table holds.
#if !defined(_WIN32)

#include "platform/FreeTcpPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Api.h"
#include "platform/Exception.h"
#include "platform/IpHelperApi.h"
#include "platform/SystemRandom.h"
#include "platform/standin/CryptControl.h"
#include "platform/standin/IpHelperControl.h"

namespace {

class FreeTcpPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetCrypt();
    standin::ResetIpHelper();
  }
  void TearDown() override { SetUp(); }

  // The two random bytes that make the port, low byte first.
  static void ScriptPorts(const std::vector<std::uint16_t>& ports) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t port : ports) {
      const std::uint16_t offset = static_cast<std::uint16_t>(port - kFirstServerPort);
      bytes.push_back(static_cast<std::uint8_t>(offset & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(offset >> 8));
    }
    standin::ScriptRandomBytes(bytes);
  }
};

TEST_F(FreeTcpPortTest, APortThatAnyEndpointHoldsIsPassedOver) {
  standin::AddTcpEndpoint(20000, MIB_TCP_STATE_LISTEN, 0);
  standin::AddTcpEndpoint(20001, MIB_TCP_STATE_ESTAB);
  standin::AddTcpEndpoint(32767, MIB_TCP_STATE_LISTEN);
  // A listener on every IPv6 address takes the IPv4 port with it.
  standin::AddTcp6Endpoint(20002, MIB_TCP_STATE_LISTEN);
  EXPECT_EQ(TakenTcpPorts(), (std::set<std::uint16_t>{20000, 20001, 20002, 32767}));
  ScriptPorts({20000, 20001, 32767, 20002, 20003});
  EXPECT_EQ(PickFreeTcpPort(), 20003);
}

TEST_F(FreeTcpPortTest, EveryPortOfTheRangeCanBeDrawn) {
  ScriptPorts({16384, 32767});
  EXPECT_EQ(PickFreeTcpPort(), 16384);
  // The bytes of the first pick are all used: the next one starts afresh.
  standin::ResetCrypt();
  ScriptPorts({32767});
  EXPECT_EQ(PickFreeTcpPort(), 32767);
}

TEST_F(FreeTcpPortTest, NoFreeDrawOrNoRandomNumbersIsAFailure) {
  standin::AddTcpEndpoint(20000, MIB_TCP_STATE_LISTEN);
  ScriptPorts(std::vector<std::uint16_t>(64, 20000));
  EXPECT_THROW(PickFreeTcpPort(), Exception);
  standin::FailRandom(true);
  EXPECT_THROW(PickFreeTcpPort(), Exception);
  EXPECT_THROW(SystemRandomBytes(1), Exception);
  EXPECT_TRUE(SystemRandomBytes(0).empty());
}

TEST_F(FreeTcpPortTest, TheTableIsReadWhateverItsSize) {
  for (std::uint16_t port = 60000; port < 60300; ++port) {
    standin::AddTcpEndpoint(port, MIB_TCP_STATE_LISTEN);
  }
  EXPECT_EQ(TakenTcpPorts().size(), 300u);
  ULONG size = 0;
  EXPECT_EQ(GetTcpTable(nullptr, &size, TRUE), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_GE(size, 300 * sizeof(MIB_TCPROW));
}

}  // namespace

#endif
