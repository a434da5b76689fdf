// Two threads close one gate at once (a desk's exit path and its server-down handler): the
// later close waits for the one under way, which stops the monitor, sends its close request
// and ends the link; the call that close waited for gets the reply the server sent it. Only the
// sessions a close closed are dropped: a gate opened meanwhile under the same number stays.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "call_gate.h"
#include "vomtel/core/result_codes.h"
#include "vomtel/core/session.h"
#include "vomtel/requests/call/answer_clear_hold.h"

namespace vomtel::test {
namespace {

constexpr std::uint8_t kCodeHold = 0x5A;
constexpr std::uint32_t kHoldWord = 4242;

struct TwoCloseCase {
  const char* name;
  bool callUnderWay;  // a call waits for its reply when the closes come
};

void PrintTo(const TwoCloseCase& c, std::ostream* os) { *os << c.name; }

class Closes : public CallGate {
 protected:
  // The replies are sent by the test once both closes are in; the waits only bound a failure.
  Timings GateTimings() const override {
    Timings timings = CallTimings();
    timings.replyUnit = milliseconds(2000);
    return timings;
  }

  // Sends the reply of `request` with `word` as its result.
  void Answer(const ctisim::Request& request, std::uint32_t word) {
    const ctisim::Head head{request.cls, request.code, request.version, request.word};
    ASSERT_EQ(Sim().Send(ctisim::ReplyFrame(head, word, request.number)), 1);
  }
};

class TwoCloses : public Closes, public ::testing::WithParamInterface<TwoCloseCase> {};

TEST_P(TwoCloses, TheLaterWaitsForTheCloseUnderWay) {
  ctisim::ReplyRule withheld;
  withheld.withhold = true;
  Sim().SetRule(kClassCall, kCodeHold, withheld);
  Sim().SetRule(kClassMonitor, kCodeMonitorStop, withheld);
  const std::shared_ptr<CSession> session = Adapter().Proxy().FindActive(Gate());
  ASSERT_TRUE(session);

  std::future<int> call;
  std::optional<ctisim::Request> held;
  if (GetParam().callUnderWay) {
    call = std::async(std::launch::async, [&] { return HoldCall(Adapter(), kAgentDn, 7, Gate()); });
    held = Sim().WaitForRequest(kClassCall, kCodeHold, kPatience);
    ASSERT_TRUE(held);
  }
  auto first = std::async(std::launch::async, [&] { Adapter().Proxy().Close(Gate()); });
  if (!GetParam().callUnderWay) {
    ASSERT_TRUE(Sim().WaitForRequest(kClassMonitor, kCodeMonitorStop, kPatience));
  }
  auto second = std::async(std::launch::async, [&] { Adapter().Proxy().Close(Gate()); });
  const auto over = [](const std::future<void>& close) {
    return close.wait_for(milliseconds(0)) == std::future_status::ready;
  };
  // Both closes are in: one is under way, the other waits for it (or, wrongly, is over).
  ASSERT_TRUE(WaitUntil([&] { return over(first) || over(second) || session->WaitingCloses() == 1; }));

  if (held) {
    Answer(*held, kHoldWord);
    EXPECT_EQ(call.get(), static_cast<int>(kHoldWord));
  }
  const auto stop = Sim().WaitForRequest(kClassMonitor, kCodeMonitorStop, kPatience);
  ASSERT_TRUE(stop);
  Answer(*stop, 1);
  EXPECT_TRUE(Sim().WaitForRequest(kClassSession, kCodeClose, kPatience));
  first.get();
  second.get();
  EXPECT_TRUE(session->Stopped());
  EXPECT_EQ(Sim().CountRequests(kClassMonitor, kCodeMonitorStop), 1u);
  EXPECT_EQ(Sim().CountRequests(kClassSession, kCodeClose), 1u);
}

// The close that waited is held after its sessions are closed until a new gate has taken the
// number; the close that ran dropped the gate before.
class TwoClosesAndAnOpen : public Closes {
 protected:
  void SetUp() override {
    Closes::SetUp();
    Adapter().Proxy().SetCloseHook([this](int) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (std::this_thread::get_id() == held_) released_.wait(lock, [&] { return release_; });
    });
  }
  void TearDown() override {
    Release();
    Closes::TearDown();
  }

 public:
  // From now on the calling thread's close waits in the hook until Release.
  void HoldThisThread() {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = std::this_thread::get_id();
  }
  void Release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id held_;  // guarded by mutex_
  bool release_ = false;  // guarded by mutex_
};

TEST_F(TwoClosesAndAnOpen, TheLaterLeavesTheNewGateOfTheSameNumber) {
  ctisim::ReplyRule withheld;
  withheld.withhold = true;
  Sim().AddOnceRule(kClassMonitor, kCodeMonitorStop, withheld);
  const std::shared_ptr<CSession> session = Adapter().Proxy().FindActive(Gate());
  ASSERT_TRUE(session);

  auto first = std::async(std::launch::async, [&] { Adapter().Proxy().Close(Gate()); });
  const auto stop = Sim().WaitForRequest(kClassMonitor, kCodeMonitorStop, kPatience);
  ASSERT_TRUE(stop);
  auto second = std::async(std::launch::async, [&] {
    HoldThisThread();
    Adapter().Proxy().Close(Gate());
  });
  struct ReleaseAtEnd {  // a failed assertion does not leave the later close held
    TwoClosesAndAnOpen& test;
    ~ReleaseAtEnd() { test.Release(); }
  } releaseAtEnd{*this};
  ASSERT_TRUE(WaitUntil([&] { return session->WaitingCloses() == 1; }));
  Answer(*stop, 1);
  first.get();
  ASSERT_FALSE(Adapter().Proxy().HasSessions(Gate()));

  Adapter().AddServer(Sim().Address(), Sim().Port(), 0, 0, kAgentDn, "agent", kVersion,
                      kHeaderWord);
  int again = -1;
  ASSERT_EQ(Adapter().OpenServer(&again), 1);
  ASSERT_EQ(again, Gate());
  const std::shared_ptr<CSession> fresh = Adapter().Proxy().FindActive(again);
  ASSERT_TRUE(fresh);
  Release();
  second.get();

  EXPECT_EQ(Adapter().Proxy().FindActive(again).get(), fresh.get());
  EXPECT_EQ(Adapter().Proxy().MonitorStart(again), kOk);
}

const TwoCloseCase kTwoCloseCases[] = {
    {"WhileACallWaitsForItsReply", true},
    {"WhileTheMonitorStopWaitsForItsReply", false},
};

INSTANTIATE_TEST_SUITE_P(Close, TwoCloses, ::testing::ValuesIn(kTwoCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vomtel::test
