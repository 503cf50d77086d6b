// The socket calls of the Art-Net output: the stand-in's, and the checks
// that must hold for Windows Sockets too under Wine (sending to 127.0.0.1
// only, so that nothing leaves the machine).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/UdpListener.h"
#include "platform/Api.h"
#if !defined(_WIN32)
#include "platform/standin/WinsockControl.h"
#endif

namespace {

class WinsockTest : public testing::Test {
 protected:
  // In Windows builds nothing is reset here, so a started library carries over from one test to
  // the next.
  void SetUp() override {
#if !defined(_WIN32)
    standin::ResetWinsock();
#endif
  }
  void TearDown() override {
#if !defined(_WIN32)
    standin::ResetWinsock();
#endif
  }

  // Address and port are given in host byte order and converted here, so 0x7F000001 means
  // 127.0.0.1.
  static sockaddr_in To(std::uint32_t address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.S_un.S_addr = htonl(address);
    return to;
  }

  // Returns what sendto returns: 3 when the whole datagram is taken, otherwise SOCKET_ERROR with
  // the reason left in WSAGetLastError.
  static int SendTo(SOCKET s, std::uint32_t address, std::uint16_t port) {
    const sockaddr_in to = To(address, port);
    const char bytes[3] = {1, 2, 3};
    return sendto(s, bytes, 3, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
};

#if defined(_WIN32)
// WinHTTP starts Windows Sockets for itself and keeps them started: once a
// test of this program has used it, only a process of its own still has the
// library unstarted. The test program runs again with only this test.
bool PassesInAProcessOfItsOwn(const char* test) {
  char module[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
  // The quotes keep a path with spaces in one piece. The line is built in a string of its own
  // because CreateProcessA needs a buffer it may write to.
  std::string line = "\"" + std::string(module, length) + "\" --gtest_filter=" + test;
  // The new process inherits this mark and so knows not to start another one. It can be removed
  // right after the start, as the child has its own copy of the environment.
  SetEnvironmentVariableA("MTC_WINSOCK_ALONE", "1");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process) != 0;
  SetEnvironmentVariableA("MTC_WINSOCK_ALONE", nullptr);
  if (!started) {
    return false;
  }
  // Stays a failure when the wait runs out or the exit code cannot be read.
  DWORD code = 1;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  // CreateProcessA hands over two handles, and both are the caller's to close.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code == 0;
}
#endif

TEST_F(WinsockTest, NothingBeforeTheLibraryStarts) {
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
#if defined(_WIN32)
  // A length of 0 means the mark is not set, so this is the ordinary run and the library was
  // already started. With the mark set, the test goes on to the checks below instead.
  if (s != INVALID_SOCKET && GetEnvironmentVariableA("MTC_WINSOCK_ALONE", nullptr, 0) == 0) {
    closesocket(s);
    EXPECT_TRUE(PassesInAProcessOfItsOwn("WinsockTest.NothingBeforeTheLibraryStarts"));
    return;
  }
#endif
  EXPECT_EQ(s, INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST_F(WinsockTest, ADatagramReachesAListenerOn127001) {
  UdpListener desk;
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  ASSERT_NE(s, INVALID_SOCKET);
  EXPECT_EQ(SendTo(s, 0x7F000001, desk.Port()), 3);
  const auto received = desk.Receive(2000);
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(*received, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(closesocket(s), 0);
  // Closing the same socket twice must be reported, not accepted.
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(WSACleanup(), 0);
}

TEST_F(WinsockTest, TheInterfaceListHoldsTheLoopback) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  std::vector<INTERFACE_INFO> list(32);
  DWORD bytes = 0;
  ASSERT_EQ(
      WSAIoctl(s, SIO_GET_INTERFACE_LIST, nullptr, 0, list.data(),
               static_cast<DWORD>(list.size() * sizeof(INTERFACE_INFO)), &bytes, nullptr, nullptr),
      0);
  // The call reports the bytes it filled; the list is cut to the entries that are really there.
  list.resize(bytes / sizeof(INTERFACE_INFO));
  bool loopback = false;
  for (const INTERFACE_INFO& info : list) {
    if (ntohl(info.iiAddress.AddressIn.sin_addr.S_un.S_addr) == 0x7F000001) {
      // The address alone is not enough; the entry must also carry the loopback flag.
      loopback = (info.iiFlags & IFF_LOOPBACK) != 0;
    }
  }
  EXPECT_TRUE(loopback);
  closesocket(s);
  WSACleanup();
}

#if !defined(_WIN32)

TEST_F(WinsockTest, BroadcastNeedsThePermissionAndNothingLeavesTheMachine) {
  standin::SetNetworkInterfaces({{0xC0A80105, 0xFFFFFF00}});
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  for (const std::uint32_t broadcast : {0xFFFFFFFFu, 0xC0A801FFu}) {
    EXPECT_EQ(SendTo(s, broadcast, 6454), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEACCES);
  }
  const BOOL on = TRUE;
  ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on),
            0);
  EXPECT_EQ(SendTo(s, 0xC0A801FF, 6454), 3);
  EXPECT_EQ(SendTo(s, 0, 6454), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEADDRNOTAVAIL);
  // The destination is an ordinary address in the same network, so the error can only come from
  // the failure set here.
  standin::SetSendFailure(WSAENETUNREACH);
  EXPECT_EQ(SendTo(s, 0xC0A80107, 6454), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENETUNREACH);
  const std::vector<standin::SentDatagram> sent = standin::SentDatagrams();
  // Of the five sends only the permitted broadcast is recorded; refused and failed ones leave no
  // trace.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Address, 0xC0A801FFu);
  EXPECT_EQ(sent[0].Port, 6454);
  EXPECT_EQ(standin::OpenSocketCount(), 1);
  closesocket(s);
  EXPECT_EQ(standin::OpenSocketCount(), 0);
  WSACleanup();
}

TEST_F(WinsockTest, TheInterfacesATestSetsFollowTheLoopback) {
  standin::SetNetworkInterfaces({{0x0A000002, 0xFF000000}});
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  INTERFACE_INFO list[2];
  DWORD bytes = 0;
  // Room for one entry when there are two, the loopback and the interface set above. The call
  // fails instead of giving a shortened list.
  EXPECT_EQ(WSAIoctl(s, SIO_GET_INTERFACE_LIST, nullptr, 0, list, sizeof(INTERFACE_INFO), &bytes,
                     nullptr, nullptr),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  ASSERT_EQ(
      WSAIoctl(s, SIO_GET_INTERFACE_LIST, nullptr, 0, list, sizeof list, &bytes, nullptr, nullptr),
      0);
  EXPECT_EQ(bytes, sizeof list);
  // The loopback comes first, so the interface set by the test is at index 1.
  EXPECT_EQ(ntohl(list[1].iiAddress.AddressIn.sin_addr.S_un.S_addr), 0x0A000002u);
  EXPECT_EQ(ntohl(list[1].iiNetmask.AddressIn.sin_addr.S_un.S_addr), 0xFF000000u);
  EXPECT_EQ(list[1].iiFlags & IFF_BROADCAST, IFF_BROADCAST);
  closesocket(s);
  WSACleanup();
}

#endif

}  // namespace
