// The one idiom of ownership: a unique handle over traits, and a scope guard.
#include "platform/UniqueHandle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Handles are small numbers, -1 holds nothing; each close is noted in the log
// that the traits object carries, with the traits' own mark.
struct NotedTraits {
  using Handle = int;
  static int Invalid() noexcept { return -1; }
  void Close(int handle) const noexcept { log->push_back(mark * 100 + handle); }

  std::vector<int>* log = nullptr;
  int mark = 0;
};
using Noted = UniqueHandle<NotedTraits>;

TEST(UniqueHandle, GivesBackWhatItHoldsOnceAndNothingElse) {
  std::vector<int> closed;
  {
    Noted empty(-1, NotedTraits{&closed, 1});
    EXPECT_FALSE(empty);
    Noted handle(7, NotedTraits{&closed, 1});
    EXPECT_TRUE(handle);
    EXPECT_EQ(handle.Get(), 7);
    handle.Reset(8);
    EXPECT_EQ(closed, (std::vector<int>{107}));
    EXPECT_EQ(handle.Release(), 8);
    EXPECT_FALSE(handle);
    handle.Reset(9);
  }
  EXPECT_EQ(closed, (std::vector<int>{107, 109})) << "a released handle is the caller's";
}

TEST(UniqueHandle, AMoveTakesTheHandleAndTheTraitsThatCloseIt) {
  std::vector<int> closed;
  Noted target(1, NotedTraits{&closed, 1});
  {
    Noted source(2, NotedTraits{&closed, 2});
    target = std::move(source);
    EXPECT_EQ(closed, (std::vector<int>{101})) << "the target's own handle goes with its traits";
    EXPECT_FALSE(source);
  }
  EXPECT_EQ(closed, (std::vector<int>{101})) << "the moved-from handle closes nothing";
  Noted moved(std::move(target));
  moved.Reset();
  EXPECT_EQ(closed, (std::vector<int>{101, 202}));
}

TEST(ScopeGuard, RunsOnTheWayOutAlsoWhenAnExceptionLeaves) {
  int runs = 0;
  {
    ScopeGuard guard([&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(
      {
        ScopeGuard guard([&runs] { ++runs; });
        throw std::runtime_error("failure");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);
}

}  // namespace
