// Calls after time-outs against servers that echo the request numbers and servers that do not:
// each reply carries its call's own value, so a call that returns another's is seen. The server
// answers in order; the replies of some calls it holds back past the caller's wait, one call
// or a burst of them, and every other reply may come a little late.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/vomtel/core/loopback/loopback_fixture.h"
#include "tools/ctisim/frame.h"
#include "tools/ctisim/sim_server.h"
#include "vomtel/core/orba_adapter.h"
#include "vomtel/core/result_codes.h"
#include "vomtel/requests/call/answer_clear_hold.h"

namespace vomtel::test {
namespace {

constexpr std::uint8_t kCodeHold = 0x5A;
constexpr std::uint8_t kCodeRetrieve = 0x78;
constexpr std::uint16_t kFixed = 0x4242;

// What the server echoes at bytes 12-13 for one kind of request.
enum class Echo { kOwn, kFixed, kFixedThenOwn };

struct Server {
  Echo hold = Echo::kOwn;
  Echo retrieve = Echo::kOwn;
  int echoFrom = 0;               // kFixedThenOwn: the request (0-based) from which it echoes
  milliseconds pace{0};           // every reply this much after its request
};

struct PairingCase {
  const char* name;
  Server server;
  int callers;   // threads calling on the one gate
  int stalled;   // requests in a row whose replies come after the callers' wait (1 or a burst)
};

void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }

// The call id a hold or retrieve request carries, its first field.
std::uint32_t CallOf(const ctisim::Request& request) { return request.Fields().GetU32(); }

class ReplyPairing : public ::testing::TestWithParam<PairingCase> {
 protected:
  // A hold waits three units: 750 ms, well above what a busy sanitizer build takes to answer.
  static constexpr milliseconds kUnit{250};
  static constexpr milliseconds kStall{1200};  // a held-back reply comes this late
  static constexpr int kCallsEach = 24;
  static constexpr int kStallAt = 6;  // the first held-back request (0-based)

  void SetUp() override {
    Settings settings;
    settings.logPath = dir_.Path();
    Timings timings = ShortTimings();
    timings.replyUnit = kUnit;
    adapter_ = std::make_unique<OrbaAdapter>(settings, timings);
    adapter_->AddServer(sim_.Address(), sim_.Port(), 0, 1, "1001", "app", 0x50, 0);
    ASSERT_EQ(adapter_->OpenServer(&gate_), kOk);
  }
  void TearDown() override { adapter_->Proxy().CloseAll(); }

  // Answers holds and retrieves in the order they came, each with its call id as the result.
  void Serve(const PairingCase& c) {
    auto state = std::make_shared<ServerState>();
    ctisim::ReplyRule rule;
    ctisim::SimServer* sim = &sim_;
    rule.hook = [state, c, sim](const ctisim::Request& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      const int index = state->requests++;
      const Echo echo = request.code == kCodeHold ? c.server.hold : c.server.retrieve;
      const bool own = echo == Echo::kOwn || (echo == Echo::kFixedThenOwn && index >= c.server.echoFrom);
      const bool stalled = index >= kStallAt && index < kStallAt + c.stalled;
      ctisim::SendShape shape;
      shape.delay = stalled ? kStall : c.server.pace;
      shape.in_order = true;
      sim->Send(ctisim::ReplyFrame({request.cls, request.code, request.version, request.word},
                                   CallOf(request), own ? request.number : kFixed),
                ctisim::kAllConnections, shape);
      return std::vector<ctisim::Bytes>{};
    };
    sim_.SetRule(kClassCall, kCodeHold, rule);
    sim_.SetRule(kClassCall, kCodeRetrieve, rule);
  }

  struct ServerState {
    std::mutex mutex;
    int requests = 0;
  };

  TempDir dir_;
  ctisim::SimServer sim_;
  std::unique_ptr<OrbaAdapter> adapter_;
  int gate_ = -1;
};

// No call returns another call's value; the calls that fail are the held-back ones and at most
// one more for each of them.
TEST_P(ReplyPairing, NoCallReturnsAnotherCallsResult) {
  const PairingCase c = GetParam();
  Serve(c);
  std::atomic<int> wrong{0};
  std::atomic<int> failed{0};
  auto caller = [&](int who) {
    for (int i = 0; i < kCallsEach; ++i) {
      const std::uint32_t call = 100000u * static_cast<std::uint32_t>(who + 1) + static_cast<std::uint32_t>(i);
      const int result = i % 2 == 0 ? HoldCall(*adapter_, "1001", call, gate_)
                                    : RetrieveCall(*adapter_, "1001", call, gate_);
      if (result == static_cast<int>(call)) continue;
      if (result == kTimeout || result == kNotConnected) {
        ++failed;
      } else {
        ++wrong;
        ADD_FAILURE() << "caller " << who << " call " << i << " returned " << result;
      }
    }
  };
  std::vector<std::thread> others;
  for (int who = 1; who < c.callers; ++who) others.emplace_back(caller, who);
  caller(0);
  for (std::thread& t : others) t.join();
  std::printf("%s: %d calls, %d with another call's result, %d failed\n", c.name,
              kCallsEach * c.callers, wrong.load(), failed.load());
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_LE(failed.load(), 2 * c.stalled);
}

constexpr Server kEchoing{};
constexpr Server kFixedHolds{Echo::kFixed, Echo::kOwn};
constexpr Server kFixedAll{Echo::kFixed, Echo::kFixed};
constexpr Server kEchoLate{Echo::kFixedThenOwn, Echo::kFixedThenOwn, 16};
constexpr Server kFixedPaced{Echo::kFixed, Echo::kFixed, 0, milliseconds(30)};

const PairingCase kCases[] = {
    {"EchoingOneTimeOut", kEchoing, 1, 1},
    {"EchoingBurstTwoCallers", kEchoing, 2, 4},
    {"FixedNumberForHoldsOneTimeOut", kFixedHolds, 1, 1},
    {"FixedNumberForHoldsTwoCallers", kFixedHolds, 2, 1},
    {"FixedNumberForAllOneTimeOut", kFixedAll, 1, 1},
    {"FixedNumberForAllBurstTwoCallers", kFixedAll, 2, 4},
    {"EchoingOnlyLaterOneTimeOut", kEchoLate, 1, 1},
    {"EchoingOnlyLaterBurst", kEchoLate, 1, 4},
    {"FixedNumberDelayedSendsTwoCallers", kFixedPaced, 2, 1},
    {"FixedNumberDelayedSendsBurst", kFixedPaced, 1, 4},
};

INSTANTIATE_TEST_SUITE_P(Replies, ReplyPairing, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vomtel::test
