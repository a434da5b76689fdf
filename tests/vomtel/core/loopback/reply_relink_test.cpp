// A link whose replies can no longer be paired is opened again, and what the server then sees;
// the answers to the server's requests, sent without waiting, whose replies the server may send
// or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/vomtel/core/loopback/loopback_fixture.h"
#include "tools/ctisim/frame.h"
#include "tools/ctisim/sim_server.h"
#include "vomtel/core/orba_adapter.h"
#include "vomtel/core/result_codes.h"
#include "vomtel/requests/call/answer_clear_hold.h"
#include "vomtel/requests/service/outbound_lists.h"

namespace vomtel::test {
namespace {

constexpr std::uint8_t kCodeHold = 0x5A;
constexpr std::uint8_t kCodeMaxCPSQ = 0xF6;
constexpr std::uint16_t kFixed = 0x4242;

class ReplyRelink : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings settings;
    settings.logPath = dir_.Path();
    Timings timings = ShortTimings();
    timings.replyUnit = milliseconds(250);  // a hold waits 750 ms
    adapter_ = std::make_unique<OrbaAdapter>(settings, timings);
    adapter_->AddServer(sim_.Address(), sim_.Port(), 0, 1, "1001", "app", 0x50, 0);
    ASSERT_EQ(adapter_->OpenServer(&gate_), kOk);
  }
  void TearDown() override { adapter_->Proxy().CloseAll(); }

  // The server answers holds with one fixed number, each with its call id as the result; the
  // first hold it leaves unanswered.
  void FixedNumberHoldsFirstUnanswered() {
    ctisim::ReplyRule unanswered;
    unanswered.withhold = true;
    sim_.AddOnceRule(kClassCall, kCodeHold, unanswered);
    ctisim::ReplyRule rule;
    rule.hook = [](const ctisim::Request& request) {
      const std::uint32_t call = request.Fields().GetU32();  // the call id held
      return std::vector<ctisim::Bytes>{ctisim::ReplyFrame(
          {request.cls, request.code, request.version, request.word}, call, kFixed)};
    };
    sim_.SetRule(kClassCall, kCodeHold, rule);
  }

  TempDir dir_;
  ctisim::SimServer sim_;
  std::unique_ptr<OrbaAdapter> adapter_;
  int gate_ = -1;
};

// Hold 1 is never answered; hold 2's reply may be hold 1's, so hold 2 drops it and fails. The
// link is then opened again: the server sees the old connection end and, on a new one, the
// open, the monitor start and every device registered, in that order; hold 3 returns its own.
TEST_F(ReplyRelink, LinkOpenedAgainRegistersTheDevices) {
  ASSERT_EQ(adapter_->Proxy().MonitorStart(gate_), kOk);
  ASSERT_EQ(adapter_->Proxy().AddDevice("2001", 1, 0, gate_), kOk);
  ASSERT_EQ(adapter_->Proxy().AddDevice("2002", 1, 0, gate_), kOk);
  FixedNumberHoldsFirstUnanswered();
  sim_.ClearReceived();

  EXPECT_EQ(HoldCall(*adapter_, "1001", 11, gate_), kTimeout);
  EXPECT_EQ(HoldCall(*adapter_, "1001", 12, gate_), kTimeout);
  ASSERT_TRUE(sim_.WaitForAccepted(2, kPatience));
  ASSERT_TRUE(sim_.WaitForLiveConnections(1, kPatience));
  EXPECT_EQ(HoldCall(*adapter_, "1001", 13, gate_), 13);

  std::vector<std::pair<int, int>> first;
  std::vector<std::pair<int, int>> second;
  std::vector<std::string> devices;
  for (const ctisim::Request& request : sim_.Received()) {
    (request.connection == 1 ? first : second).emplace_back(request.cls, request.code);
    if (request.connection != 1 && request.code == kCodeAddDevice) {
      ctisim::FrameReader fields = request.Fields();
      fields.GetU8();  // device type
      fields.GetU8();  // ext
      devices.push_back(fields.GetStr8());
    }
  }
  const std::vector<std::pair<int, int>> holds{{kClassCall, kCodeHold}, {kClassCall, kCodeHold}};
  EXPECT_EQ(first, holds);
  const std::vector<std::pair<int, int>> relinked{{kClassSession, kCodeOpen},
                                                  {kClassMonitor, kCodeMonitorStart},
                                                  {kClassSession, kCodeAddDevice},
                                                  {kClassSession, kCodeAddDevice},
                                                  {kClassCall, kCodeHold}};
  EXPECT_EQ(second, relinked);
  EXPECT_EQ(devices, (std::vector<std::string>{"2001", "2002"}));
}

// The answer to the server's CPSQ request shares its class and code with the CPSQ query.
struct AnswerCase {
  const char* name;
  bool answered;  // the server replies to the answer (with one fixed number, result 77)
  int first;      // what the query right after the answer returns
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerThenQuery : public ReplyRelink, public ::testing::WithParamInterface<AnswerCase> {};

// The query never returns the reply to the answer; when the server does not answer answers,
// the query right after one cannot tell its reply from the answer's and fails, and the next
// query returns its own.
TEST_P(AnswerThenQuery, QueryNeverTakesTheAnswersReply) {
  const AnswerCase c = GetParam();
  ctisim::ReplyRule rule;
  ctisim::SimServer* sim = &sim_;
  rule.hook = [c, sim](const ctisim::Request& request) {
    const bool answer = request.body.size() == 26;  // session id, server request id, number, 4 x 4
    if (answer && !c.answered) return std::vector<ctisim::Bytes>{};
    const ctisim::Head head{request.cls, request.code, request.version, request.word};
    ctisim::Bytes data(12, 0);
    data[11] = 40;  // the third number: maxcpsq 40
    // The reply to the answer comes once the query is sent; the server answers in order.
    ctisim::SendShape shape;
    shape.in_order = true;
    if (answer) shape.delay = milliseconds(100);
    sim->Send(answer ? ctisim::ReplyFrame(head, 77, kFixed) : ctisim::ReplyFrame(head, 1, kFixed, data),
              request.connection, shape);
    return std::vector<ctisim::Bytes>{};
  };
  sim_.SetRule(kClassSession, kCodeMaxCPSQ, rule);

  EXPECT_EQ(GetMaxCPSQResult(*adapter_, 0x102, 5, 6, 30, 1, gate_), kOk);
  std::uint32_t maxcpsq = 0;
  EXPECT_EQ(GetMaxCPSQ(*adapter_, 5, 6, maxcpsq, gate_), c.first);
  maxcpsq = 0;
  EXPECT_EQ(GetMaxCPSQ(*adapter_, 5, 6, maxcpsq, gate_), kOk);
  EXPECT_EQ(maxcpsq, 40u);
}

const AnswerCase kAnswers[] = {
    {"ServerRepliesToTheAnswer", true, kOk},
    {"ServerDoesNotReplyToTheAnswer", false, kTimeout},
};

INSTANTIATE_TEST_SUITE_P(Replies, AnswerThenQuery, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vomtel::test
