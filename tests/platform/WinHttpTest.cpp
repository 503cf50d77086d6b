// The stand-in's WinHTTP: a GET's way through the calls, a closed port, a
// time-out on the stand-in's clock, a dropped connection, misuse of a handle.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "platform/Api.h"
#include "platform/UniqueHandle.h"
#include "platform/standin/HttpControl.h"
#include "platform/standin/KernelControl.h"

namespace {

constexpr INTERNET_PORT kPort = 8080;

class WinHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetKernel();
    standin::ResetHttp();
    standin::UseSimulatedTime(true);
  }
  void TearDown() override {
    standin::ResetHttp();
    standin::ResetKernel();
  }

  // Session, connection and request to 127.0.0.1, receive time-out 300 ms.
  void Open(const wchar_t* path) {
    session.Reset(WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
    ASSERT_TRUE(session);
    ASSERT_TRUE(WinHttpSetTimeouts(session.Get(), 100, 100, 100, 300));
    connection.Reset(WinHttpConnect(session.Get(), L"127.0.0.1", kPort, 0));
    ASSERT_TRUE(connection);
    request.Reset(WinHttpOpenRequest(connection.Get(), L"GET", path, nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_REFRESH));
    ASSERT_TRUE(request);
  }

  BOOL Send() {
    return WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                              WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
  }

  UniqueInternet session;
  UniqueInternet connection;
  UniqueInternet request;
};

TEST_F(WinHttpTest, AGetReachesTheServerAndReadsItsAnswerInPieces) {
  standin::HttpRequest seen;
  const std::string body(10000, 'x');
  standin::ServeHttp("127.0.0.1", kPort, [&](const standin::HttpRequest& r) {
    seen = r;
    return standin::HttpAnswer{200, body, 20};
  });
  Open(L"/requests/status.json?command=pl_stop");
  ASSERT_TRUE(WinHttpAddRequestHeaders(request.Get(), L"Authorization: Basic OnNlY3JldA==",
                                       static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
  const auto before = standin::ElapsedMilliseconds();
  ASSERT_TRUE(Send());
  EXPECT_EQ(seen.Verb, "GET");
  EXPECT_EQ(seen.Path, "/requests/status.json?command=pl_stop");
  EXPECT_EQ(seen.Headers, "Authorization: Basic OnNlY3JldA==\r\n");
  ASSERT_TRUE(WinHttpReceiveResponse(request.Get(), nullptr));
  EXPECT_EQ(standin::ElapsedMilliseconds() - before, 20u);

  DWORD status = 0;
  DWORD size = sizeof status;
  ASSERT_TRUE(
      WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX));
  EXPECT_EQ(status, 200u);
  std::string read;
  char buffer[4096];
  DWORD count = 0;
  int pieces = 0;
  do {
    ASSERT_TRUE(WinHttpReadData(request.Get(), buffer, sizeof buffer, &count));
    read.append(buffer, count);
    ++pieces;
  } while (count > 0);
  EXPECT_EQ(read, body);
  EXPECT_EQ(pieces, 4);
  EXPECT_EQ(standin::OpenHttpHandleCount(), 3);
}

TEST_F(WinHttpTest, AClosedPortRefusesAtSending) {
  Open(L"/");
  EXPECT_FALSE(Send());
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_CANNOT_CONNECT);
  standin::ServeHttp("127.0.0.1", kPort,
                     [](const standin::HttpRequest&) { return standin::HttpAnswer{}; });
  standin::StopServingHttp("127.0.0.1", kPort);
  Open(L"/");
  EXPECT_FALSE(Send());
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_CANNOT_CONNECT);
}

TEST_F(WinHttpTest, AnAnswerLaterThanTheReceiveTimeoutTimesOutAtTheTimeout) {
  standin::ServeHttp("127.0.0.1", kPort, [](const standin::HttpRequest&) {
    return standin::HttpAnswer{200, "{}", 5000};
  });
  Open(L"/");
  ASSERT_TRUE(Send());
  const auto before = standin::ElapsedMilliseconds();
  EXPECT_FALSE(WinHttpReceiveResponse(request.Get(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_TIMEOUT);
  EXPECT_EQ(standin::ElapsedMilliseconds() - before, 300u);
}

TEST_F(WinHttpTest, AConnectionClosedWithoutAnAnswerIsAConnectionError) {
  standin::ServeHttp("127.0.0.1", kPort, [](const standin::HttpRequest&) {
    return standin::HttpAnswer{0, "", 0};
  });
  Open(L"/");
  ASSERT_TRUE(Send());
  EXPECT_FALSE(WinHttpReceiveResponse(request.Get(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_CONNECTION_ERROR);
}

TEST_F(WinHttpTest, CallsOutOfOrderOrOnClosedHandlesFail) {
  standin::ServeHttp("127.0.0.1", kPort, [](const standin::HttpRequest&) {
    return standin::HttpAnswer{200, "x", 0};
  });
  Open(L"/");
  DWORD status = 0;
  DWORD size = sizeof status;
  EXPECT_FALSE(
      WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  ASSERT_TRUE(Send());
  EXPECT_FALSE(Send());
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  // A request handle is no session.
  EXPECT_EQ(WinHttpConnect(request.Get(), L"127.0.0.1", kPort, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HINTERNET raw = request.Release();
  EXPECT_TRUE(WinHttpCloseHandle(raw));
  EXPECT_FALSE(WinHttpCloseHandle(raw));
  EXPECT_EQ(standin::OpenHttpHandleCount(), 2);
}

}  // namespace

#endif
