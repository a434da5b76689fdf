// Which reply a request takes when the server's replies are not one per request in order: the
// late reply of a request that gave up long before, a reply that no request asked for, every
// reply sent twice, a server that echoes other numbers than the requests'.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/vomtel/core/loopback/loopback_fixture.h"
#include "tools/ctisim/frame.h"
#include "tools/ctisim/sim_server.h"
#include "vomtel/core/orba_adapter.h"
#include "vomtel/core/recv_queue.h"
#include "vomtel/core/result_codes.h"
#include "vomtel/core/send_queue.h"
#include "vomtel/core/session.h"
#include "vomtel/core/settings.h"
#include "vomtel/core/socket_service.h"
#include "vomtel/requests/call/answer_clear_hold.h"
#include "vomtel/requests/call/make_call.h"
#include "vomtel/requests/call/request_exchange.h"
#include "vomtel/requests/service/uploads.h"

namespace vomtel::test {
namespace {

constexpr std::uint8_t kCodeHold = 0x5A;
constexpr std::uint8_t kCodeTrace = 0xC0;  // the trace upload, sent without waiting

class ReplyMatching : public ::testing::Test {
 protected:
  // A monitor start that times out waits one unit, a call three: long enough for a reply to
  // come within its wait on a busy machine.
  static constexpr milliseconds kReplyUnit{400};

  static Timings GateTimings() {
    Timings timings = ShortTimings();
    timings.replyUnit = kReplyUnit;
    return timings;
  }

  void SetUp() override {
    Settings settings;
    settings.logPath = dir_.Path();
    adapter_ = std::make_unique<OrbaAdapter>(settings, GateTimings());
    adapter_->AddServer(sim_.Address(), sim_.Port(), 0, 1, "1001", "app", 0x50, 0);
    ASSERT_EQ(adapter_->OpenServer(&gate_), kOk);
    session_ = adapter_->Proxy().FindActive(gate_);
    ASSERT_TRUE(session_);
  }
  void TearDown() override { adapter_->Proxy().CloseAll(); }

  int MakeOne() { return MakeCall(*adapter_, "1001", "01012345678", "", "", "", "", "", gate_); }
  int UploadOne() { return PutTraceInfo(*adapter_, 1, 2, TraceTexts{}, gate_); }
  int HoldOne(std::uint32_t callId) { return HoldCall(*adapter_, "1001", callId, gate_); }
  // The call id a hold request carries.
  static std::uint32_t CallOf(const ctisim::Request& request) {
    return (std::uint32_t{request.body[6]} << 24) | (std::uint32_t{request.body[7]} << 16) |
           (std::uint32_t{request.body[8]} << 8) | request.body[9];
  }

  bool LogHas(const std::string& part) const {
    const std::filesystem::path folder = std::filesystem::path(dir_.Path()) / kLogFolderName;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (ReadFile(entry.path().string()).find(part) != std::string::npos) return true;
    }
    return false;
  }

  TempDir dir_;
  ctisim::SimServer sim_;
  std::unique_ptr<OrbaAdapter> adapter_;
  std::shared_ptr<CSession> session_;
  int gate_ = -1;
};

// --- A late reply after many other requests gave up ---------------------------------------

struct GiveUps {
  const char* name;
  int uploads;        // trace uploads, each given up at once (sent without waiting)
  int monitorStarts;  // monitor starts that time out
};

void PrintTo(const GiveUps& c, std::ostream* os) { *os << c.name; }

class LateReplyAfterGiveUps : public ReplyMatching, public ::testing::WithParamInterface<GiveUps> {};

// Make call #1 times out; after the other requests have given up, its reply comes during make
// call #2's wait. #2 returns its own result, not #1's.
TEST_P(LateReplyAfterGiveUps, IsNotTakenByALaterCall) {
  constexpr std::uint32_t kFirstWord = 1000001;
  constexpr std::uint32_t kSecondWord = 1000002;
  ctisim::ReplyRule withheld;
  withheld.withhold = true;
  sim_.SetRule(kClassCall, kCodeMakeCall, withheld);  // the test sends the replies
  ASSERT_EQ(MakeOne(), kTimeout);
  const auto first = sim_.WaitForRequest(kClassCall, kCodeMakeCall, kPatience);
  ASSERT_TRUE(first);

  for (int i = 0; i < GetParam().uploads; ++i) ASSERT_EQ(UploadOne(), kOk) << i;
  sim_.SetRule(kClassMonitor, kCodeMonitorStart, withheld);
  for (int i = 0; i < GetParam().monitorStarts; ++i) {
    ASSERT_EQ(adapter_->Proxy().MonitorStart(gate_), kTimeout) << i;
  }
  ASSERT_TRUE(sim_.WaitForRequestCount(
      1 + static_cast<std::size_t>(GetParam().uploads + GetParam().monitorStarts), kPatience));

  // #1's reply comes once #2 has been sent; #2's own only after the session has dealt with
  // #1's: dropped (its line logged), or taken (the call is over).
  auto second = std::async(std::launch::async, [&] { return MakeOne(); });
  const auto request = sim_.WaitForRequest(kClassCall, kCodeMakeCall, kPatience, 2);
  ASSERT_TRUE(request);
  const ctisim::Head head{kClassCall, kCodeMakeCall, request->version, request->word};
  ASSERT_EQ(sim_.Send(ctisim::ReplyFrame(head, kFirstWord, first->number)), 1);
  const std::string dropped = "late reply dropped: invoke[" + std::to_string(first->number) + "]";
  EXPECT_TRUE(WaitUntil([&] {
    return second.wait_for(milliseconds(0)) == std::future_status::ready || LogHas(dropped);
  }));
  ASSERT_EQ(sim_.Send(ctisim::ReplyFrame(head, kSecondWord, request->number)), 1);
  EXPECT_EQ(second.get(), static_cast<int>(kSecondWord));
}

const GiveUps kGiveUps[] = {
    {"After64Uploads", 64, 0},
    {"After200Uploads", 200, 0},
    {"After64MonitorStartsTimedOut", 0, 64},
};

INSTANTIATE_TEST_SUITE_P(Replies, LateReplyAfterGiveUps, ::testing::ValuesIn(kGiveUps),
                         [](const auto& info) { return std::string(info.param.name); });

// A request withdrawn before any of its bytes went out never reached the server: no reply of
// it can come, and its number is not kept as given up. The server stops reading while a hook
// of its holds its thread; requests then fill the link until the bytes of one are stuck half
// sent, and the next one cannot begin.
TEST_F(ReplyMatching, WithdrawnRequestIsNotGivenUp) {
  constexpr int kMostFrames = 20000;  // far more than any loopback link holds
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  struct Release {
    std::promise<void>& promise;
    ~Release() { promise.set_value(); }
  } guard{release};
  ctisim::ReplyRule stall;
  stall.hook = [released](const ctisim::Request&) {
    released.wait();
    return std::vector<ctisim::Bytes>{};
  };
  sim_.AddOnceRule(kClassSession, kCodeTrace, stall);
  ASSERT_EQ(UploadOne(), kOk);
  ASSERT_TRUE(sim_.WaitForRequest(kClassSession, kCodeTrace, kPatience));
  session_->Logger().SetLevel(0);  // no dumps of megabytes

  const std::vector<std::uint8_t> filler(8000, 0x5A);
  // One request with `fill` bytes of filler: its send's result and its number.
  const auto send = [&](bool fill) {
    RequestExchange exchange(*adapter_, gate_);
    Stream& body = exchange.BeginBody().PutU32(0);
    if (fill) body.PutBytes(filler.data(), filler.size());
    EXPECT_EQ(exchange.NumberRequest(), kOk);
    return std::pair{exchange.Send(kClassSession, kCodeTrace), exchange.RequestNumber()};
  };
  const CSendQueue& queue = session_->Socket().SendQueue();
  int frames = 0;
  while (frames < kMostFrames && send(true).first == kOk) ++frames;
  // The bytes of a frame stuck half sent, whether the full link withdrew the last one whole.
  while (frames < kMostFrames && queue.PendingBytes() == 0) {
    ASSERT_NE(send(false).first, kNoRoom);
    ++frames;
  }
  ASSERT_GT(queue.PendingBytes(), 0);
  const auto [sent, number] = send(false);
  ASSERT_EQ(sent, kTimeout);
  EXPECT_FALSE(session_->GivenUp().IsGivenUp(number));
}

// --- Replies that no request waits for ----------------------------------------------------

struct Disorder {
  const char* name;
  bool strayFirst;                    // one reply that no request asked for comes first
  bool twice;                         // the server sends every reply twice
  std::optional<std::uint16_t> echo;  // the number every reply echoes (default: its request's)
};

void PrintTo(const Disorder& c, std::ostream* os) { *os << c.name; }

class ReplyDisorder : public ReplyMatching, public ::testing::WithParamInterface<Disorder> {};

// Each hold's reply carries the call id it was sent as its result: every call of one caller
// returns its own.
TEST_P(ReplyDisorder, EveryCallReturnsItsOwnResult) {
  constexpr int kCalls = 20;
  constexpr std::uint32_t kStrayWord = 424242;
  constexpr std::uint16_t kStrayNumber = 0x7777;  // no request of the test takes it
  const Disorder disorder = GetParam();
  ctisim::ReplyRule echo;
  echo.hook = [disorder](const ctisim::Request& request) {
    const std::uint32_t call = CallOf(request);
    const ctisim::Bytes reply =
        ctisim::ReplyFrame({request.cls, request.code, request.version, request.word}, call,
                           disorder.echo.value_or(request.number));
    std::vector<ctisim::Bytes> frames{reply};
    if (disorder.twice) frames.push_back(reply);
    return frames;
  };
  sim_.SetRule(kClassCall, kCodeHold, echo);
  if (disorder.strayFirst) {
    ASSERT_EQ(sim_.Send(ctisim::ReplyFrame({kClassCall, kCodeHold, 0x50, 0}, kStrayWord,
                                           kStrayNumber)),
              1);
    ASSERT_TRUE(WaitUntil([&] { return session_->Socket().RecvQueue().ReplyCount() == 1; }));
  }

  int others = 0;
  for (int i = 1; i <= kCalls; ++i) {
    const std::uint32_t call = 5000 + static_cast<std::uint32_t>(i);
    const int result = HoldOne(call);
    if (result != static_cast<int>(call)) ++others;
    EXPECT_EQ(result, static_cast<int>(call)) << "call " << i;
  }
  EXPECT_EQ(others, 0);
  if (disorder.strayFirst) {
    EXPECT_TRUE(LogHas("reply dropped: class[0x41] code[0x5a] invoke[30583] result[424242]"));
  }
}

const Disorder kDisorders[] = {
    {"OneStrayReplyFirst", true, false, std::nullopt},
    {"EveryReplySentTwice", false, true, std::nullopt},
    {"OneStrayReplyFirstWithOtherNumbersEchoed", true, false, std::uint16_t{0xBEEF}},
    {"OtherNumbersEchoed", false, false, std::uint16_t{0xBEEF}},
};

INSTANTIATE_TEST_SUITE_P(Replies, ReplyDisorder, ::testing::ValuesIn(kDisorders),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A time-out against a server that echoes other numbers ---------------------------------

struct OtherEchoes {
  const char* name;
  int lag;             // each reply echoes its request's number less this; 0: one fixed number,
                       // that of the call answered late
  int lateCall;        // the call (1-based) whose reply comes after its wait has given up
  int after;           // the calls after it
  int beforeLateReply; // of those, the ones made before its reply comes
  int lost;            // of those, the first ones that may fail with it (3013)
  // A monitor start, whose reply echoes its number as every server's does, goes just before
  // the late call: the echoes of one kind of request vouch for no other.
  bool monitorStartFirst = false;
};

void PrintTo(const OtherEchoes& c, std::ostream* os) { *os << c.name; }

class TimeOutWithOtherEchoes : public ReplyMatching,
                               public ::testing::WithParamInterface<OtherEchoes> {};

// Each hold's reply carries the call id it was sent as its result; one call's reply comes
// only after that call has timed out, between two later calls. The calls after it return
// their own results.
TEST_P(TimeOutWithOtherEchoes, LaterCallsReturnTheirOwnResults) {
  const OtherEchoes c = GetParam();
  auto first = std::make_shared<std::atomic<int>>(-1);  // the first hold's request number
  ctisim::ReplyRule echo;
  echo.hook = [first, c](const ctisim::Request& request) {
    int expected = -1;
    first->compare_exchange_strong(expected, request.number);
    const int late = (*first + c.lateCall - 1) & 0xFFFF;
    if (request.number == late) return std::vector<ctisim::Bytes>{};  // the test answers it
    const std::uint16_t number =
        static_cast<std::uint16_t>(c.lag == 0 ? late : request.number - c.lag);
    return std::vector<ctisim::Bytes>{ctisim::ReplyFrame(
        {request.cls, request.code, request.version, request.word}, CallOf(request), number)};
  };
  sim_.SetRule(kClassCall, kCodeHold, echo);

  const auto hold = [&](int i) { return HoldOne(7000 + static_cast<std::uint32_t>(i)); };
  for (int i = 1; i < c.lateCall; ++i) ASSERT_EQ(hold(i), 7000 + i) << "call " << i;
  if (c.monitorStartFirst) {
    ASSERT_EQ(adapter_->Proxy().MonitorStart(gate_), kOk);
  }
  ASSERT_EQ(hold(c.lateCall), kTimeout);
  const auto late = sim_.WaitForRequest(kClassCall, kCodeHold, kPatience,
                                        static_cast<std::size_t>(c.lateCall));
  ASSERT_TRUE(late);
  int others = 0;
  for (int k = 1; k <= c.after; ++k) {
    if (k == c.beforeLateReply + 1) {
      const std::size_t queued = session_->Socket().RecvQueue().ReplyCount();
      const std::uint16_t number = static_cast<std::uint16_t>(late->number - c.lag);
      ASSERT_EQ(sim_.Send(ctisim::ReplyFrame({kClassCall, kCodeHold, late->version, late->word},
                                             CallOf(*late), number)),
                1);
      ASSERT_TRUE(WaitUntil([&] { return session_->Socket().RecvQueue().ReplyCount() > queued; }));
    }
    const int i = c.lateCall + k;
    const int result = hold(i);
    if (k <= c.lost) {
      EXPECT_TRUE(result == 7000 + i || result == kTimeout) << "call " << i << ": " << result;
    } else if (result != 7000 + i) {
      ++others;
      ADD_FAILURE() << "call " << i << " returned " << result;
    }
  }
  EXPECT_EQ(others, 0);
}

// The late reply comes after the replies of later calls: a server that does not echo the
// numbers and answers out of order. The first call after the time-out then takes its own reply
// for the late one and fails; the link is opened again and every later call returns its own.
const OtherEchoes kOtherEchoes[] = {
    {"OneFixedNumber", 0, 3, 5, 2, 1},
    {"OneFixedNumberBeforeAnyReplyWasTaken", 0, 1, 5, 2, 1},
    {"NumbersLaggingBy50", 50, 3, 55, 52, 1},
    {"OneFixedNumberAfterAnEchoedMonitorStart", 0, 3, 5, 2, 1, true},
    {"OneFixedNumberBeforeAnyReplyWasTakenAfterAnEchoedMonitorStart", 0, 1, 5, 2, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Replies, TimeOutWithOtherEchoes, ::testing::ValuesIn(kOtherEchoes),
                         [](const auto& info) { return std::string(info.param.name); });

// The server sends a reply that nobody asked for just ahead of the request's own: with both
// queued when the request waits, the one that echoes its class, code and number is its reply,
// and the one ahead of it is dropped.
TEST_F(ReplyMatching, ReplyAheadOfTheOwnOneIsDropped) {
  constexpr std::uint32_t kOwnWord = 7;
  constexpr std::uint32_t kStrayWord = 424242;
  constexpr std::uint16_t kStrayNumber = 0x7777;
  ctisim::ReplyRule strayAhead;
  strayAhead.hook = [](const ctisim::Request& request) {
    const ctisim::Head head{request.cls, request.code, request.version, request.word};
    return std::vector<ctisim::Bytes>{ctisim::ReplyFrame(head, kStrayWord, kStrayNumber),
                                      ctisim::ReplyFrame(head, kOwnWord, request.number)};
  };
  sim_.SetRule(kClassCall, kCodeHold, strayAhead);

  RequestExchange exchange(*adapter_, gate_);
  exchange.BeginBody().PutU32(1);
  ASSERT_EQ(exchange.NumberRequest(), kOk);
  ASSERT_EQ(exchange.Send(kClassCall, kCodeHold), kOk);
  ASSERT_TRUE(WaitUntil([&] { return session_->Socket().RecvQueue().ReplyCount() == 2; }));
  ASSERT_EQ(exchange.WaitReply(exchange.ReplyWait(3)), kOk);
  EXPECT_EQ(exchange.Result(), kOwnWord);
  EXPECT_EQ(session_->Socket().RecvQueue().ReplyCount(), 0u);
  EXPECT_TRUE(LogHas("reply dropped: class[0x41] code[0x5a] invoke[30583] result[424242]"));
}

}  // namespace
}  // namespace vomtel::test
