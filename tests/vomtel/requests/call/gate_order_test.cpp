// The gate's order: eight callers share a gate against a server that reads one byte a second,
// so that every call holds the gate for its whole reply wait. The gate serves its calls in the
// order they came, and a close goes before every call that had not begun.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "call_gate.h"
#include "vomtel/core/result_codes.h"
#include "vomtel/core/session.h"
#include "vomtel/requests/call/answer_clear_hold.h"

namespace vomtel::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCallers = 8;
// What a loaded machine may add to a wait the library bounds.
constexpr milliseconds kSlack{1000};

class GateOrderTest : public CallGate {
 protected:
  // Short waits, with the send's shorter than the reply's: a request goes into the socket at
  // once, and the reply wait is what holds the gate.
  Timings GateTimings() const override {
    Timings timings = CallTimings();
    timings.replyUnit = milliseconds(100);
    timings.sendWait = milliseconds(150);
    return timings;
  }
  // The longest one call holds the gate: its send and its reply wait.
  milliseconds CallHold() const {
    const Timings timings = GateTimings();
    return timings.sendWait + timings.ReplyWait(3);
  }

  void SetUp() override {
    CallGate::SetUp();
    if (HasFatalFailure()) return;
    Sim().SetReadPace(1, milliseconds(1000));
    session_ = Adapter().Proxy().FindActive(Gate());
    ASSERT_TRUE(session_);
  }

  CSession& Session() { return *session_; }

 private:
  std::shared_ptr<CSession> session_;
};

// Eight calls queue one after another while the gate is held. Whoever comes next, even the one
// that held the gate, waits until all eight have had their turn, and they go out in order.
TEST_F(GateOrderTest, CallsTakeTheGateInTheOrderTheyCame) {
  ExchangeLock held = Session().LockExchange();
  ASSERT_TRUE(held.owns_lock());
  std::vector<std::thread> callers;
  std::vector<int> results(kCallers, 0);
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      results[i] = HoldCall(Adapter(), kAgentDn, static_cast<std::uint32_t>(i + 1), Gate());
    });
    ASSERT_TRUE(WaitUntil([&] { return Session().WaitingExchanges() == i + 1; })) << i;
  }

  held.unlock();
  held = Session().LockExchange();  // a later comer
  ASSERT_TRUE(held.owns_lock());
  // Every call went out before the later comer got the gate.
  Sim().SetReadPace(0, milliseconds(0));
  const bool all = Sim().WaitForRequestCount(kCallers, kPatience);
  const std::size_t wentOut = Sim().RequestCount();
  held.unlock();
  for (std::thread& caller : callers) caller.join();
  ASSERT_TRUE(all) << wentOut << " calls went out before the later comer's turn";

  const std::vector<ctisim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(kCallers));
  for (int i = 1; i < kCallers; ++i) EXPECT_LT(sent[i - 1].number, sent[i].number) << i;
  for (const int result : results) EXPECT_EQ(result, kTimeout);
}

struct Call {
  Clock::time_point start;
  Clock::time_point end;
  int result = 0;
};

// Eight callers call one after another; none waits longer than the calls that can be queued
// ahead of it. A close in the middle waits only for the call under way, then stops the monitor
// and sends its close request; the calls waiting for the gate return 3007 at once.
TEST_F(GateOrderTest, CloseGoesBeforeTheWaitingCalls) {
  std::mutex mutex;
  std::vector<Call> calls;
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      for (;;) {
        Call call;
        call.start = Clock::now();
        call.result = HoldCall(Adapter(), kAgentDn, static_cast<std::uint32_t>(i + 1), Gate());
        call.end = Clock::now();
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
        if (call.result == kNoSession) return;
      }
    });
  }
  const auto ended = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    return calls.size();
  };
  // The gate has served eight calls, and all callers but the one under way wait for their turn.
  ASSERT_TRUE(WaitUntil([&] { return ended() >= static_cast<std::size_t>(kCallers); }));
  ASSERT_TRUE(WaitUntil([&] { return Session().WaitingExchanges() == kCallers - 1; }));

  const auto closeStart = Clock::now();
  Adapter().Proxy().Close(Gate());
  const auto closeEnd = Clock::now();
  for (std::thread& caller : callers) caller.join();

  const Timings timings = GateTimings();
  const milliseconds monitorStop = timings.sendWait + timings.ReplyWait(3);
  EXPECT_LE(closeEnd - closeStart, CallHold() + monitorStop + timings.sendWait + kSlack);
  // At the close every caller was waiting for its turn, holding the gate, or between two calls;
  // only the caller whose call had just ended can be between, and only one holds the gate (the
  // one handed the gate at that moment may still be turned away).
  int turnedAway = 0;
  int underWay = 0;
  for (const Call& call : calls) {
    // At most the other callers' calls are ahead of a call.
    EXPECT_LE(call.end - call.start, CallHold() * kCallers + kSlack);
    if (call.start < closeStart && call.end > closeStart) {
      if (call.result == kNoSession) {
        ++turnedAway;
        EXPECT_LE(call.end - closeStart, kSlack);
      } else {
        ++underWay;
      }
    }
    if (call.start >= closeStart) {
      EXPECT_EQ(call.result, kNoSession);
      EXPECT_LE(call.end - call.start, kSlack);
    }
    if (call.end < closeStart) {
      EXPECT_EQ(call.result, kTimeout);
    }
  }
  EXPECT_LE(underWay, 1);
  EXPECT_GE(turnedAway, kCallers - 2);
  EXPECT_LE(turnedAway + underWay, kCallers);
  // Both parts of the close went out.
  const std::string log = LogText();
  EXPECT_NE(log.find("vomtelMonitorStop: gate["), std::string::npos);
  EXPECT_NE(log.find("<CSession::Close>Send invoke["), std::string::npos);
}

}  // namespace
}  // namespace vomtel::test
