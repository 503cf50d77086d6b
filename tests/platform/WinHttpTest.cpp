// The stand-in's WinHTTP: a GET's way through the calls, a closed port, a
// time-out on the stand-in's clock, a dropped connection, misuse of a handle.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Api.h"
#include "platform/UniqueHandle.h"
#include "platform/standin/HttpControl.h"
#include "platform/standin/KernelControl.h"
#include "support/HttpStatus.h"

namespace {

constexpr INTERNET_PORT kPort = 8080;
constexpr INTERNET_PORT kElsewhere = 18081;

// A status of 0 with an empty body makes the server close the connection without answering, as one
// of the tests below needs.
standin::HttpAnswer Answer(DWORD status, std::string body, DWORD delayMs) {
  standin::HttpAnswer answer;
  answer.Status = status;
  answer.Body = std::move(body);
  answer.DelayMilliseconds = delayMs;
  return answer;
}

class WinHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetKernel();
    standin::ResetHttp();
    // With simulated time the waits can be compared to the exact millisecond, and an answer 5000
    // ms late costs the test run no such wait.
    standin::UseSimulatedTime(true);
  }
  void TearDown() override {
    // The handle members are destroyed after TearDown, so whatever they still own is still held
    // when this reset runs.
    standin::ResetHttp();
    standin::ResetKernel();
  }

  // Session, connection and request to 127.0.0.1, receive time-out 300 ms.
  void Open(const wchar_t* path) {
    // Open may be called repeatedly in one test: each Reset replaces the handle of the call
    // before. A failed ASSERT leaves only this helper, not the test that called it.
    session.Reset(WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
    ASSERT_TRUE(session);
    // The order is resolve, connect, send, receive. They are set on the session before the request
    // is opened, because a request takes its time-outs over from the session at that moment.
    ASSERT_TRUE(WinHttpSetTimeouts(session.Get(), 100, 100, 100, 300));
    connection.Reset(WinHttpConnect(session.Get(), L"127.0.0.1", kPort, 0));
    ASSERT_TRUE(connection);
    request.Reset(WinHttpOpenRequest(connection.Get(), L"GET", path, nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_REFRESH));
    ASSERT_TRUE(request);
  }

  // A DWORD option of the request.
  BOOL SetOption(DWORD option, DWORD value) {
    // The call gets the address of the by-value parameter, which lives until the call returns; the
    // size passed is that of a DWORD, so only options of that size fit here.
    return WinHttpSetOption(request.Get(), option, &value, sizeof value);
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
    return Answer(200, body, 20);
  });
  Open(L"/requests/status.json?command=pl_stop");
  // A length of -1 lets WinHTTP measure the zero-terminated header itself. The text has no line
  // end; the server sees it with CR LF added.
  ASSERT_TRUE(WinHttpAddRequestHeaders(request.Get(), L"Authorization: Basic OnNlY3JldA==",
                                       static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
  const auto before = standin::ElapsedMilliseconds();
  ASSERT_TRUE(Send());
  // The server's callback has already run inside Send: its request is checked here before the
  // response is received.
  EXPECT_EQ(seen.Verb, "GET");
  EXPECT_EQ(seen.Path, "/requests/status.json?command=pl_stop");
  EXPECT_EQ(seen.Headers, "Authorization: Basic OnNlY3JldA==\r\n");
  ASSERT_TRUE(WinHttpReceiveResponse(request.Get(), nullptr));
  // The clock was read before Send, so the 20 ms of the answer's delay are the whole cost of
  // sending and receiving together.
  EXPECT_EQ(standin::ElapsedMilliseconds() - before, 20u);

  DWORD status = 0;
  // The size goes in as the room available and comes back as the bytes written, so it must be set
  // before the query.
  DWORD size = sizeof status;
  ASSERT_TRUE(
      WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX));
  EXPECT_EQ(status, 200u);
  std::string read;
  char buffer[4096];
  DWORD count = 0;
  int pieces = 0;
  // A read that succeeds with zero bytes marks the end of the body. With 4096 bytes of room, 10000
  // bytes need three reads, such as 4096, 4096 and 1808, and the empty one makes four pieces.
  do {
    ASSERT_TRUE(WinHttpReadData(request.Get(), buffer, sizeof buffer, &count));
    read.append(buffer, count);
    ++pieces;
  } while (count > 0);
  EXPECT_EQ(read, body);
  EXPECT_EQ(pieces, 4);
  // Session, connection and request are still open after the body has been read to its end.
  EXPECT_EQ(standin::OpenHttpHandleCount(), 3);
}

TEST_F(WinHttpTest, AClosedPortRefusesAtSending) {
  Open(L"/");
  // Opening the three handles succeeds although nobody listens; the refusal shows only when the
  // request is sent.
  EXPECT_FALSE(Send());
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_CANNOT_CONNECT);
  // A port that was served and then given up must refuse just like one that never was.
  standin::ServeHttp("127.0.0.1", kPort,
                     [](const standin::HttpRequest&) { return standin::HttpAnswer{}; });
  standin::StopServingHttp("127.0.0.1", kPort);
  Open(L"/");
  EXPECT_FALSE(Send());
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_CANNOT_CONNECT);
}

TEST_F(WinHttpTest, AnAnswerLaterThanTheReceiveTimeoutTimesOutAtTheTimeout) {
  standin::ServeHttp("127.0.0.1", kPort,
                     [](const standin::HttpRequest&) { return Answer(200, "{}", 5000); });
  Open(L"/");
  ASSERT_TRUE(Send());
  // Read after Send, so that only the wait for the answer is measured: it ends at the 300 ms
  // receive time-out, not at the 5000 ms of the answer.
  const auto before = standin::ElapsedMilliseconds();
  EXPECT_FALSE(WinHttpReceiveResponse(request.Get(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_TIMEOUT);
  EXPECT_EQ(standin::ElapsedMilliseconds() - before, 300u);
}

TEST_F(WinHttpTest, AConnectionClosedWithoutAnAnswerIsAConnectionError) {
  standin::ServeHttp("127.0.0.1", kPort,
                     [](const standin::HttpRequest&) { return Answer(0, "", 0); });
  Open(L"/");
  // Sending still succeeds; the dropped connection is reported when the response is asked for.
  ASSERT_TRUE(Send());
  EXPECT_FALSE(WinHttpReceiveResponse(request.Get(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_CONNECTION_ERROR);
}

TEST_F(WinHttpTest, CallsOutOfOrderOrOnClosedHandlesFail) {
  standin::ServeHttp("127.0.0.1", kPort,
                     [](const standin::HttpRequest&) { return Answer(200, "x", 0); });
  Open(L"/");
  DWORD status = 0;
  DWORD size = sizeof status;
  // There are no headers to query before a response has been received, and the handle itself is
  // valid, so the error names its state.
  EXPECT_FALSE(
      WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  ASSERT_TRUE(Send());
  // A request handle can be sent only once here; the second try finds it in the wrong state.
  EXPECT_FALSE(Send());
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  // A request handle is no session.
  EXPECT_EQ(WinHttpConnect(request.Get(), L"127.0.0.1", kPort, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Release takes the handle from its owner, so the two closes below are the only ones. The second
  // must fail, and session and connection remain as the two open handles.
  HINTERNET raw = request.Release();
  EXPECT_TRUE(WinHttpCloseHandle(raw));
  EXPECT_FALSE(WinHttpCloseHandle(raw));
  EXPECT_EQ(standin::OpenHttpHandleCount(), 2);
}

TEST_F(WinHttpTest, ARedirectIsFollowedWithTheHeadersUnlessThePolicyIsNever) {
  std::vector<standin::HttpRequest> elsewhere;
  standin::ServeHttp("127.0.0.1", kElsewhere, [&](const standin::HttpRequest& r) {
    elsewhere.push_back(r);
    return Answer(200, "there", 0);
  });
  standin::ServeHttp("127.0.0.1", kPort, [](const standin::HttpRequest&) {
    standin::HttpAnswer answer = Answer(302, "", 0);
    // The port in this text has to stay equal to kElsewhere, or the redirect would miss the second
    // server.
    answer.Location = "http://127.0.0.1:18081/requests/status.json";
    return answer;
  });
  struct Case {
    DWORD Policy;
    DWORD Status;
    std::size_t Elsewhere;
  };
  // The first policy allows this http to http redirect, so the final status is 200 and one request
  // arrives elsewhere. Under the second the 302 itself is the result and the other server sees
  // nothing.
  for (const Case& c : {Case{WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP, 200, 1},
                        Case{WINHTTP_OPTION_REDIRECT_POLICY_NEVER, 302, 0}}) {
    SCOPED_TRACE(c.Policy);
    // The vector is shared by both cases; without this the second would still count the first
    // one's request.
    elsewhere.clear();
    Open(L"/");
    ASSERT_TRUE(SetOption(WINHTTP_OPTION_REDIRECT_POLICY, c.Policy));
    ASSERT_TRUE(WinHttpAddRequestHeaders(request.Get(), L"Authorization: Basic OnNlY3JldA==",
                                         static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
    ASSERT_TRUE(Send());
    ASSERT_TRUE(WinHttpReceiveResponse(request.Get(), nullptr));
    EXPECT_EQ(HttpStatusOf(request.Get()), c.Status);
    ASSERT_EQ(elsewhere.size(), c.Elsewhere);
    if (c.Elsewhere > 0) {
      EXPECT_EQ(elsewhere[0].Path, "/requests/status.json");
      EXPECT_EQ(elsewhere[0].Headers, "Authorization: Basic OnNlY3JldA==\r\n");
    }
  }
  // 7 is none of the policies; the request left from the last case serves to show that the value
  // is rejected.
  EXPECT_FALSE(SetOption(WINHTTP_OPTION_REDIRECT_POLICY, 7));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WinHttpTest, AHeadThatDripsOrNeverEndsIsCutByTheHeadsTimeOutOrSize) {
  // ExtraHeadBytes of npos means a head without end, and MostHeadBytes of 0 means no size limit.
  // ElapsedMs is the exact simulated wait until the failure.
  struct Case {
    std::string Name;
    std::size_t ExtraHeadBytes;
    DWORD DripMs;
    DWORD MostHeadBytes;
    DWORD Error;
    std::uint64_t ElapsedMs;
  };
  // In the first case 100 extra bytes at 10 ms each need at least 1000 ms, beyond the 700 ms for
  // the whole head. In the second the gap of 400 ms already exceeds the 300 ms receive time-out.
  const std::vector<Case> cases{
      // Each byte within the receive time-out; the whole head is not.
      {"drip", 100, 10, 65536, ERROR_WINHTTP_TIMEOUT, 700},
      {"drip slower than the receive time-out", 0, 400, 65536, ERROR_WINHTTP_TIMEOUT, 300},
      {"endless", std::string::npos, 0, 65536, ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, 0},
      {"endless, no size limit", std::string::npos, 0, 0, ERROR_WINHTTP_TIMEOUT, 700},
      {"too large", 70000, 0, 65536, ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Serving the same port again replaces the answer of the case before. The callback refers to
    // c, which stays valid for each request because cases outlives the loop.
    standin::ServeHttp("127.0.0.1", kPort, [&](const standin::HttpRequest&) {
      standin::HttpAnswer answer = Answer(200, "{}", 0);
      answer.ExtraHeadBytes = c.ExtraHeadBytes;
      answer.DripMilliseconds = c.DripMs;
      return answer;
    });
    Open(L"/");
    ASSERT_TRUE(SetOption(WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, 700));
    ASSERT_TRUE(SetOption(WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, c.MostHeadBytes));
    ASSERT_TRUE(Send());
    const auto before = standin::ElapsedMilliseconds();
    EXPECT_FALSE(WinHttpReceiveResponse(request.Get(), nullptr));
    EXPECT_EQ(GetLastError(), c.Error);
    EXPECT_EQ(standin::ElapsedMilliseconds() - before, c.ElapsedMs);
  }
}

TEST_F(WinHttpTest, ABodyThatDripsComesAByteAReadAndTimeOutsApplyToEachRead) {
  standin::ServeHttp("127.0.0.1", kPort, [](const standin::HttpRequest&) {
    standin::HttpAnswer answer = Answer(200, "abc", 0);
    answer.DripMilliseconds = 50;
    return answer;
  });
  Open(L"/");
  ASSERT_TRUE(Send());
  ASSERT_TRUE(WinHttpReceiveResponse(request.Get(), nullptr));
  char buffer[16];
  DWORD count = 0;
  const auto before = standin::ElapsedMilliseconds();
  ASSERT_TRUE(WinHttpReadData(request.Get(), buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(standin::ElapsedMilliseconds() - before, 50u);
  // Time-outs set on the request itself apply from the next read on: 10 ms is less than the 50 ms
  // to the next byte, so the read fails with two bytes still to come.
  ASSERT_TRUE(WinHttpSetTimeouts(request.Get(), 10, 10, 10, 10));
  EXPECT_FALSE(WinHttpReadData(request.Get(), buffer, sizeof buffer, &count));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_TIMEOUT);
}

TEST_F(WinHttpTest, ANameIsLookedUpOncePerConnectionAndAgainAfterAFailure) {
  session.Reset(WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0));
  UniqueInternet vlc(WinHttpConnect(session.Get(), L"vlc.example", kPort, 0));
  // Opens a fresh request on the given connection for each call, so the connection is the only
  // thing that can carry a looked-up name along. The error is read before get is destroyed, since
  // closing it might change the last error.
  const auto sendTo = [&](HINTERNET connectionHandle) {
    UniqueInternet get(WinHttpOpenRequest(connectionHandle, L"GET", L"/", nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    const BOOL sent = WinHttpSendRequest(get.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                         WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
    return sent ? ERROR_SUCCESS : GetLastError();
  };
  EXPECT_EQ(sendTo(vlc.Get()), ERROR_WINHTTP_NAME_NOT_RESOLVED);
  EXPECT_EQ(sendTo(vlc.Get()), ERROR_WINHTTP_NAME_NOT_RESOLVED);
  // A failed lookup is not remembered: both sends asked again.
  EXPECT_EQ(standin::HttpNameLookupCount(), 2);
  standin::ServeHttp("vlc.example", kPort,
                     [](const standin::HttpRequest&) { return Answer(200, "", 0); });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sendTo(vlc.Get()), static_cast<DWORD>(ERROR_SUCCESS));
  }
  // Three successful sends add a single lookup to the two failed ones, so the connection keeps the
  // name once it is found.
  EXPECT_EQ(standin::HttpNameLookupCount(), 3);
  UniqueInternet numeric(WinHttpConnect(session.Get(), L"127.0.0.1", kPort, 0));
  // Nobody serves this address in this test, so the send gets as far as the connection and fails
  // there, without a name lookup.
  EXPECT_EQ(sendTo(numeric.Get()), ERROR_WINHTTP_CANNOT_CONNECT);
  EXPECT_EQ(standin::HttpNameLookupCount(), 3);
}

}  // namespace

#endif
