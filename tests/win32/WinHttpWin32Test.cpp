// The real WinHTTP (run under Wine) against misbehaving servers of the
// test's own: what the stand-in has to do for the options the web remote
// uses, the time-outs, the redirect policy "never", and a request handle
// closed from another thread while a call on it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/Api.h"
#include "platform/UniqueHandle.h"
#include "support/HttpStatus.h"
#include "win32/MisbehavingHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::wstring Location(u_short port) {
  const std::string text = "http://127.0.0.1:" + std::to_string(port) + "/requests/status.json";
  return std::wstring(text.begin(), text.end());
}

class WinHttpWin32Test : public ::testing::Test {
 protected:
  // Session, connection and request of a GET to 127.0.0.1:port, with the
  // time-outs given and the header of VLC's password.
  void Open(u_short port, int receiveMs) {
    session.Reset(WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
    ASSERT_TRUE(session);
    ASSERT_TRUE(WinHttpSetTimeouts(session.Get(), 300, 300, 300, receiveMs));
    connection.Reset(WinHttpConnect(session.Get(), L"127.0.0.1", port, 0));
    ASSERT_TRUE(connection);
    request.Reset(WinHttpOpenRequest(connection.Get(), L"GET", L"/requests/status.json", nullptr,
                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     WINHTTP_FLAG_REFRESH));
    ASSERT_TRUE(request);
    // The head has a time-out of its own, which WinHttpSetTimeouts leaves.
    DWORD headMs = static_cast<DWORD>(receiveMs);
    ASSERT_TRUE(WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headMs,
                                 sizeof headMs));
    ASSERT_TRUE(WinHttpAddRequestHeaders(request.Get(), L"Authorization: Basic OmdlaGVpbQ==",
                                         static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
  }

  // Sends and waits for the head; the last error when either fails.
  DWORD SendAndReceive() {
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.Get(), nullptr)) {
      return GetLastError();
    }
    return ERROR_SUCCESS;
  }

  UniqueInternet session;
  UniqueInternet connection;
  UniqueInternet request;
};

TEST_F(WinHttpWin32Test, APeerThatNeverAnswersTimesOutAtTheReceiveTimeOut) {
  TMisbehavingHttpServer silent(TServerWay::Silent);
  ASSERT_TRUE(silent.Listening());
  Open(silent.Port(), 400);
  const Clock::time_point start = Clock::now();
  const DWORD error = SendAndReceive();
  // Wine reports the socket's time-out under the socket's code.
  EXPECT_TRUE(error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT) << error;
  // Far below the peer's patience, which ends only with the test.
  EXPECT_LT(MillisecondsSince(start), 3000);
  EXPECT_EQ(silent.Requests().size(), 1u);
}

TEST_F(WinHttpWin32Test, ARedirectIsFollowedWithThePasswordUnlessThePolicyForbidsIt) {
  TMisbehavingHttpServer target(TServerWay::Answer);
  ASSERT_TRUE(target.Listening());
  const std::wstring location = Location(target.Port());
  TMisbehavingHttpServer redirect(TServerWay::Redirect,
                                  std::string(location.begin(), location.end()));
  ASSERT_TRUE(redirect.Listening());

  // WinHTTP's default: followed, the added header and all.
  Open(redirect.Port(), 2000);
  ASSERT_EQ(SendAndReceive(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(HttpStatusOf(request.Get()), 200u);
  ASSERT_EQ(target.Requests().size(), 1u);
  EXPECT_NE(target.Requests()[0].find("Authorization: Basic"), std::string::npos);

  Open(redirect.Port(), 2000);
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  ASSERT_TRUE(
      WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never));
  ASSERT_EQ(SendAndReceive(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(HttpStatusOf(request.Get()), 302u);
  EXPECT_EQ(target.Requests().size(), 1u);
  EXPECT_EQ(redirect.Requests().size(), 2u);
}

TEST_F(WinHttpWin32Test, APeerThatDripsKeepsACallWaitingPastEveryTimeOut) {
  TMisbehavingHttpServer drip(TServerWay::DripHeaders);
  ASSERT_TRUE(drip.Listening());
  // Each byte comes within the time-outs: the call ends only when the peer
  // lets go, so the remote's own deadline has to bound what the user sees.
  Open(drip.Port(), 400);
  const Clock::time_point start = Clock::now();
  // Wine takes the head cut off by the peer's close for a whole one.
  SendAndReceive();
  const long long elapsed = MillisecondsSince(start);
  EXPECT_GE(elapsed, 1200);
  EXPECT_LT(elapsed, 5000);
}

TEST_F(WinHttpWin32Test, EndlessHeaderLinesEndAtTheHeaderSizeLimitOrWithThePeer) {
  TMisbehavingHttpServer endless(TServerWay::EndlessHeaders);
  ASSERT_TRUE(endless.Listening());
  Open(endless.Port(), 400);
  DWORD most = 64 * 1024;
  EXPECT_TRUE(
      WinHttpSetOption(request.Get(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &most, sizeof most));
  const Clock::time_point start = Clock::now();
  const DWORD error = SendAndReceive();
  const long long elapsed = MillisecondsSince(start);
  // Windows stops at the size; Wine ignores the option and reads until the
  // peer lets go, so only the remote's own deadline bounds the wait there.
  EXPECT_TRUE(error == ERROR_WINHTTP_HEADER_SIZE_OVERFLOW || elapsed >= 1200)
      << error << " after " << elapsed << " ms";
  EXPECT_LT(elapsed, 5000);
}

}  // namespace
