// The exchange lock: callers are served in the order they came, one at a time; the close waits
// for the holder only, turns away every waiting and later caller, and has its turn once.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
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

// Callers that line up one after another behind a holder get the lock in that order, one at a
// time, each handed it by the one before.
TEST(ExchangeLock, ServesWaitingCallersInTheOrderTheyCame) {
  constexpr int kCallers = 6;
  ExchangeMutex mutex;
  ExchangeLock holder(mutex);
  std::mutex orderMutex;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      ExchangeLock lock(mutex);
      if (!lock.owns_lock()) return;
      if (++inside != 1) overlapped = true;
      {
        const std::lock_guard<std::mutex> guard(orderMutex);
        order.push_back(i);
      }
      --inside;
    });
    // The next caller comes only once this one waits in the line.
    ASSERT_TRUE(WaitUntil([&] { return mutex.Waiting() == i + 1; }));
  }
  holder.unlock();
  for (std::thread& caller : callers) caller.join();
  std::vector<int> expected;
  for (int i = 0; i < kCallers; ++i) expected.push_back(i);
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(mutex.Waiting(), 0);
}

// A close that begins while the lock is being handed over to the next caller: that caller is
// turned away (its turn goes to nobody), the close still gets its turn, and nobody holds the
// lock together with the close. Run many times to meet the hand-over at every point.
TEST(ExchangeLock, CloseDuringAHandOverTurnsTheNextCallerAwayAndStillHasItsTurn) {
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    ExchangeMutex mutex;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    const auto hold = [&] {
      if (++inside != 1) overlapped = true;
      --inside;
    };
    ExchangeLock holder(mutex);
    std::thread waiter([&] {
      ExchangeLock lock(mutex);
      if (lock.owns_lock()) hold();
    });
    ASSERT_TRUE(WaitUntil([&] { return mutex.Waiting() == 1; }));
    std::atomic<bool> closed{false};
    std::thread closer([&] {
      ExchangeLock close = ExchangeLock::ForClose(mutex);
      EXPECT_TRUE(close.owns_lock());
      if (close.owns_lock()) hold();
      closed = true;
    });
    hold();
    holder.unlock();  // hands over to the waiter, racing the close
    waiter.join();
    const bool closeTookItsTurn = WaitUntil([&] { return closed.load(); });
    ASSERT_TRUE(closeTookItsTurn) << "round " << round;
    closer.join();
    ASSERT_FALSE(overlapped) << "round " << round;
    EXPECT_FALSE(ExchangeLock(mutex).owns_lock());
  }
}

}  // namespace
}  // namespace vomtel::test
