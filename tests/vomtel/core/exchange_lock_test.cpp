// The exchange lock's close: it waits for the holder only, turns away every waiting and later
// caller, and has its turn once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vomtel/core/exchange_lock.h"
#include "vomtel/core/loopback/loopback_fixture.h"

namespace vomtel::test {
namespace {

TEST(ExchangeLock, CloseWaitsForTheHolderOnlyAndTurnsAwayTheRest) {
  ExchangeMutex mutex;
  ExchangeLock holder(mutex);
  ASSERT_TRUE(holder.owns_lock());
  std::vector<std::thread> waiters;
  std::atomic<int> turnedAway{0};
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (!ExchangeLock(mutex).owns_lock()) ++turnedAway;
    });
  }
  ASSERT_TRUE(WaitUntil([&] { return mutex.Waiting() == 3; }));

  std::atomic<bool> closed{false};
  std::thread closer([&] {
    ExchangeLock close = ExchangeLock::ForClose(mutex);
    EXPECT_TRUE(close.owns_lock());
    closed = true;
  });
  // The waiters are turned away while the holder still holds; the close waits for it.
  const bool allTurnedAway = WaitUntil([&] { return turnedAway == 3; });
  const bool closedEarly = closed;
  holder.unlock();
  closer.join();
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_TRUE(allTurnedAway);
  EXPECT_FALSE(closedEarly);
  EXPECT_TRUE(closed);

  // Closed for good: no caller and no second close gets a turn.
  EXPECT_FALSE(ExchangeLock(mutex).owns_lock());
  EXPECT_FALSE(ExchangeLock::ForClose(mutex).owns_lock());
}

}  // namespace
}  // namespace vomtel::test
