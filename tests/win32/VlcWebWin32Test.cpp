// The web remote over the real WinHTTP (run under Wine) against misbehaving
// servers of the test's own: a peer that never answers or drips is shown as
// not answering within two seconds and the remote goes without waiting for
// it; a redirect is not followed, so its target never sees the password.
#include "player/VlcWeb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "win32/MisbehavingHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A deadline only for a test that fails.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const Clock::time_point end = Clock::now() + patience;
  while (!done()) {
    if (Clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool WorkersEnded() {
  return WaitFor([] { return TVLCWeb::RunningWorkers() == 0; }, std::chrono::seconds(10));
}

TEST(VlcWebWin32Test, APeerThatNeverAnswersOrDripsIsShownSoonAndTheRemoteGoesAtOnce) {
  for (TServerWay way : {TServerWay::Silent, TServerWay::DripHeaders}) {
    SCOPED_TRACE(static_cast<int>(way));
    TMisbehavingHttpServer server(way);
    ASSERT_TRUE(server.Listening());
    auto remote = std::make_unique<TVLCWeb>(TVlcWebAddress{"127.0.0.1", server.Port(), "geheim"});
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(
        WaitFor([&] { return remote->Snapshot().Connection == TVlcWebConnection::NoAnswer; },
                std::chrono::seconds(2)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    const Clock::time_point before = Clock::now();
    remote.reset();
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(200));
    EXPECT_TRUE(WorkersEnded());
  }
}

TEST(VlcWebWin32Test, ARedirectIsAnUnreadableAnswerAndItsTargetHearsNothing) {
  TMisbehavingHttpServer target(TServerWay::Answer);
  ASSERT_TRUE(target.Listening());
  TMisbehavingHttpServer redirect(
      TServerWay::Redirect,
      "http://127.0.0.1:" + std::to_string(target.Port()) + "/requests/status.json");
  ASSERT_TRUE(redirect.Listening());
  {
    TVLCWeb remote(TVlcWebAddress{"127.0.0.1", redirect.Port(), "geheim"});
    EXPECT_TRUE(WaitFor([&] { return remote.Snapshot().Connection == TVlcWebConnection::BadReply; },
                        std::chrono::seconds(5)));
    EXPECT_NE(remote.Snapshot().Detail.find("HTTP 302"), std::string::npos)
        << remote.Snapshot().Detail;
  }
  EXPECT_TRUE(WorkersEnded());
  EXPECT_FALSE(redirect.Requests().empty());
  EXPECT_TRUE(target.Requests().empty());
}

TEST(VlcWebWin32Test, APlayerThatAnswersIsFollowed) {
  TMisbehavingHttpServer vlc(TServerWay::Answer);
  ASSERT_TRUE(vlc.Listening());
  {
    TVLCWeb remote(TVlcWebAddress{"127.0.0.1", vlc.Port(), "geheim"});
    EXPECT_TRUE(
        WaitFor([&] { return remote.Snapshot().Connection == TVlcWebConnection::Connected; },
                std::chrono::seconds(5)));
    EXPECT_EQ(remote.Snapshot().Title, "tone.wav");
  }
  EXPECT_TRUE(WorkersEnded());
  ASSERT_FALSE(vlc.Requests().empty());
  EXPECT_NE(vlc.Requests()[0].find("Authorization: Basic OmdlaGVpbQ=="), std::string::npos);
}

}  // namespace
