// A fetch that the library holds (every server of the gate is down and it waits seconds for
// one to come back before it answers 999) must not hold the host: its loop goes on while the
// fetch waits, and the fetch's event is fired on the host's thread afterwards, in its turn.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "event_control_fixture.h"

namespace vomtelx::test {
namespace {

using namespace std::chrono_literals;

constexpr DISPID kEventKind = 1;

// Holds one fetch of the fake library (the `heldFetch`-th, counted from 1) inside the library
// until the test lets it go, or `limit` passes (then a host that waited for it goes on too).
class FetchHold {
 public:
  FetchHold(int heldFetch, std::chrono::milliseconds limit) : held_(heldFetch), limit_(limit) {}

  // The fake's hook; runs on the thread of the fetch.
  void OnFetch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (++fetches_ != held_) return;
    entered_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, limit_, [&] { return released_; });
  }
  bool Entered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entered_;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  const int held_;
  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int fetches_ = 0;
  bool entered_ = false;
  bool released_ = false;
};

class HeldFetchTest : public EventControlTest {
 protected:
  // The control waits for a fetch as long as it does in the program.
  EventControlTimings Timings() override {
    EventControlTimings timings;
    timings.fetchPause = 10ms;
    return timings;
  }
  void TearDown() override {
    hold_.Release();  // a fetch still held would keep the control's end waiting
    EventControlTest::TearDown();
  }

  // The host's loop runs, its clock a millisecond a step, until `done`; false after `limit`
  // of real time.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      site_.Advance(1);
      site_.Pump();
      std::this_thread::yield();
    }
    return true;
  }
  // The second fetch is held: starts the polling and runs the host's loop until the first
  // event has been fired and the second fetch waits in the library.
  void StartAndHoldTheSecondFetch(std::vector<EventData> events) {
    Fake().events.assign(events.begin(), events.end());
    Fake().onFetch = [this] { hold_.OnFetch(); };
    OpenGate(0);
    ASSERT_EQ(StartTimer(), 3333);
    ASSERT_TRUE(PumpUntil([&] { return hold_.Entered(); }));
    ASSERT_EQ(fired_, (std::vector<int>{events.front().EventKind}));
  }

  // Longer than the library's wait: a host that waited for the held fetch shows it.
  FetchHold hold_{2, 10s};
};

TEST_F(HeldFetchTest, HostLoopRunsWhileTheLibraryHoldsAFetchAndTheServerDownComesAfter) {
  ASSERT_NO_FATAL_FAILURE(StartAndHoldTheSecondFetch({EventOf(4), EventOf(999)}));

  // The host's loop goes on: periods pass, their ticks are delivered and start nothing, the
  // properties are read (the record is zeroed for the fetch under way).
  for (int i = 0; i < 3; ++i) {
    site_.Advance(800);
    EXPECT_GE(site_.Pump(), 1u);
  }
  EXPECT_TRUE(fired_ == std::vector<int>{4}) << "fired while the library still held the fetch";
  EXPECT_EQ(Fake().fetchGates.size(), 2u) << "one fetch at a time";
  EXPECT_EQ(Get(kEventKind), "0");

  // The library answers: the server-down event is fired on the host's thread, as before.
  hold_.Release();
  ASSERT_TRUE(PumpUntil([&] { return fired_.size() == 2; }));
  EXPECT_EQ(fired_, (std::vector<int>{4, 999}));
  EXPECT_EQ(Get(kEventKind), "999");
  // After 999 the timer still ticks, but no tick fetches.
  for (int i = 0; i < 2; ++i) {
    site_.Advance(800);
    EXPECT_EQ(site_.Pump(), 1u);
  }
  EXPECT_EQ(Fake().fetchGates.size(), 2u);
  EXPECT_EQ(site_.ActiveTimerCount(), 1u);
}

// The host stops the polling, or hands a new gate over, while the library holds a fetch: no
// event is fired while stopped; started again on the same gate, the held fetch's event comes
// first (nothing is lost); on a new gate, the held fetch belonged to the old one and is dropped.
struct Crossing {
  const char* name;
  int newGate;  // -1: the same gate
  std::vector<int> fired;
  std::vector<int> gatesFetched;
};
void PrintTo(const Crossing& c, std::ostream* os) { *os << c.name; }

class HeldFetchCrossingTest : public HeldFetchTest,
                              public ::testing::WithParamInterface<Crossing> {};

TEST_P(HeldFetchCrossingTest, StoppedWhileAFetchIsHeldThenStartedAgain) {
  const Crossing& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAndHoldTheSecondFetch({EventOf(3), EventOf(6), EventOf(9)}));
  EXPECT_EQ(StopTimer(), 1);
  if (c.newGate >= 0) OpenGate(c.newGate);
  hold_.Release();
  // Stopped: the finished fetch waits, nothing is fired.
  for (int i = 0; i < 3; ++i) {
    site_.Advance(800);
    site_.Pump();
  }
  EXPECT_EQ(fired_, (std::vector<int>{3}));

  EXPECT_EQ(StartTimer(), 3333);
  ASSERT_TRUE(PumpUntil([&] { return fired_.size() == c.fired.size(); }));
  RunFetches();
  EXPECT_EQ(fired_, c.fired);
  EXPECT_EQ(Fake().fetchGates, c.gatesFetched);
  StopTimer();
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HeldFetchCrossingTest,
    ::testing::Values(Crossing{"SameGate", -1, {3, 6, 9}, {0, 0, 0, 0}},
                      Crossing{"NewGate", 5, {3, 9}, {0, 0, 5, 5}}),
    [](const ::testing::TestParamInfo<Crossing>& info) { return std::string(info.param.name); });

// The control goes while the library holds its fetch: its end waits for the fetch to return
// (the host closes the gate first, which ends the library's wait), and nothing of the fetch
// reaches the host afterwards.
TEST_F(HeldFetchTest, ControlReleasedWhileAFetchIsHeldEndsWhenTheFetchReturns) {
  ASSERT_NO_FATAL_FAILURE(StartAndHoldTheSecondFetch({EventOf(4), EventOf(999)}));
  std::thread closeGate([this] { hold_.Release(); });
  point_->Unadvise(cookie_);
  point_ = nullptr;
  site_control_->SetClientSite(nullptr);
  site_control_ = nullptr;
  control_ = nullptr;
  closeGate.join();
  EXPECT_EQ(site_.ActiveTimerCount(), 0u);
  site_.Advance(800);
  EXPECT_EQ(site_.Pump(), 0u);
  EXPECT_EQ(fired_, (std::vector<int>{4}));
}

}  // namespace
}  // namespace vomtelx::test
