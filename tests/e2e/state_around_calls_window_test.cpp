// The switch reports an agent state while a call is up in ways other than over one connected
// call: while the call rings, after 전화끊기 and before the switch's clear, while a second call
// rings beside a connected one, and a supervisor's log-off. Until the switch has cleared the last
// call the window goes on showing the calls: 전화끊기 clears the call shown, a desk program's
// dial request is answered "in a call" and dials nothing, and nothing is sent to the switch; once
// the last call has cleared, a not ready or log-off is shown and no ready or after-call work is
// sent over it.
#include <QLineEdit>
#include <QTest>

#include "tests/e2e/desk_fixture.h"
#include "tests/e2e/harness/process_stats.h"
#include "tests/e2e/window_fixture.h"

namespace desk::test {
namespace {

constexpr char kCaller[] = "0212345678";
constexpr char kSecondCaller[] = "0313335555";

// The window with calls up, and a desk program that asks it to dial.
class CallsWindow : public WindowTest {
 public:
  using WindowTest::server_;
  using WindowTest::Press;
  using WindowTest::Report;
  using WindowTest::Until;
  using WindowTest::WhenShown;

  // Starts logged in (ready, as the agent makes itself with the database), the dial port found.
  void Start(bool database) {
    const std::vector<std::uint16_t> before = ListeningTcpPorts(::getpid());
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(
        database ? kNotReady : kReady, [&](DeskConfig& config) { config.database = database; }));
    dialPort_ = DialPortAfterStart(before);
    ASSERT_NE(dialPort_, 0) << Report();
    if (database) {
      ASSERT_NO_FATAL_FAILURE(Press("ImgReady"));
      ASSERT_TRUE(Until([&] { return Caption() == "대기"; })) << Report();
    }
    statesBefore_ = server_->AgentStates().size();
  }

  // An inbound call rings at the window.
  std::uint32_t Rings() {
    const std::uint32_t call = server_->PushDelivered(kCaller, "", std::nullopt);
    EXPECT_TRUE(Until([&] { return Enabled("ImgAnswer"); })) << Report();
    return call;
  }
  // An inbound call rings and is answered at the phone.
  std::uint32_t Connected() {
    const std::uint32_t call = Rings();
    server_->PushEstablished(90001);
    EXPECT_TRUE(Until([&] { return Enabled("ImgHold"); })) << Report();
    return call;
  }
  // The switch reports `mode`; the window has handled it.
  void Reports(int mode) {
    const int before = desk_->Trace().HandledCount(kLoggedOn + mode);
    statesBefore_ = server_->AgentStates().size();
    server_->PushAgentState(mode, mode == kNotReady ? 2 : 0);  // 교육
    EXPECT_TRUE(Until([&] { return desk_->Trace().HandledCount(kLoggedOn + mode) > before; }))
        << Report();
  }
  // 전화끊기 and its clear request's call.
  std::uint32_t HangUp() {
    const std::size_t nth = Count(kClearCode) + 1;
    Press("ImgHangUp");
    const std::optional<ctisim::Request> clear = Request(kClearCode, nth);
    EXPECT_TRUE(clear) << Report();
    return clear ? FirstParty(*clear).call : 0;
  }
  // A desk program's dial request: the code of its reply. The window answers it from its event
  // loop, which runs meanwhile.
  std::string Dial() {
    DialClient client;
    if (!client.Connect(dialPort_, kWindowWait)) return "no connection";
    if (!client.Send(DialRequestText("SP-100", "0312345678", "K1"))) return "not sent";
    std::optional<DialReply> reply;
    Until([&] {
      reply = client.Read(std::chrono::milliseconds(5));
      return reply.has_value();
    });
    return reply ? ReplyField(reply->text, 2) : "no reply";
  }
  // The modes of the agent-state requests sent since Reports or Start.
  std::vector<int> StatesSent() const {
    std::vector<int> sent;
    const std::vector<AgentStateRequest> states = server_->AgentStates();
    for (std::size_t i = statesBefore_; i < states.size(); ++i) sent.push_back(states[i].mode);
    return sent;
  }

  std::uint16_t dialPort_ = 0;
  std::size_t statesBefore_ = 0;
};

class StateAroundCalls;

struct AroundCase {
  const char* name;
  bool database;
  std::vector<std::uint32_t> (*run)(StateAroundCalls&);  // puts the calls up, reports the state
  int mode;                   // the state the switch reports
  std::vector<int> atTheEnd;  // agent-state requests from the last clear until `after` shows
  const char* after;          // the caption once the switch has answered them
};

void PrintTo(const AroundCase& c, std::ostream* os) { *os << c.name; }

class StateAroundCalls : public CallsWindow, public ::testing::WithParamInterface<AroundCase> {
 public:
  void Reports() { CallsWindow::Reports(GetParam().mode); }
};

// How the calls are up when the switch reports its state; each gives the calls 전화끊기 must
// clear, in the order pressed.
std::vector<std::uint32_t> WhileRinging(StateAroundCalls& t) {
  const std::uint32_t call = t.Rings();
  t.Reports();
  return {call};  // the ringing call is rejected
}

std::vector<std::uint32_t> BetweenHangUpAndClear(StateAroundCalls& t) {
  const std::uint32_t call = t.Connected();
  t.server_->HoldClears(true);
  EXPECT_EQ(t.HangUp(), call);
  t.Reports();
  t.server_->HoldClears(false);
  return {};  // the switch's clear comes without a press
}

// 전화끊기 clears the call shown (the one ringing), then the connected one, shown again.
std::vector<std::uint32_t> WithASecondCallRinging(StateAroundCalls& t) {
  const std::uint32_t first = t.Connected();
  const std::uint32_t second = t.server_->PushWaiting(kSecondCaller);
  EXPECT_TRUE(t.Until([&] { return t.Enabled("ImgAnswer"); })) << t.Report();
  t.Reports();
  return {second, first};
}

std::vector<std::uint32_t> DuringAConnectedCall(StateAroundCalls& t) {
  const std::uint32_t call = t.Connected();
  t.Reports();
  return {call};
}

// Without the database a not ready or after-call work shown goes on to ready as ever, once it
// is shown; a ready leaves the end to the automatic-ready box (not ticked: after-call work).
const AroundCase kCases[] = {
    {"NotReadyWhileRinging", true, WhileRinging, kNotReady, {}, "교육"},
    {"NotReadyWhileRinging_NoDatabase", false, WhileRinging, kNotReady, {kReady}, "대기"},
    {"NotReadyBeforeTheClear", true, BetweenHangUpAndClear, kNotReady, {}, "교육"},
    {"NotReadyBeforeTheClear_NoDatabase", false, BetweenHangUpAndClear, kNotReady, {kReady},
     "대기"},
    {"NotReadyWithASecondCallRinging", true, WithASecondCallRinging, kNotReady, {}, "교육"},
    {"NotReadyWithASecondCallRinging_NoDatabase", false, WithASecondCallRinging, kNotReady,
     {kReady}, "대기"},
    {"ReadyWithASecondCallRinging", true, WithASecondCallRinging, kReady, {kAfterCallWork},
     "후처리"},
    {"ReadyWithASecondCallRinging_NoDatabase", false, WithASecondCallRinging, kReady,
     {kAfterCallWork, kReady, kReady}, "대기"},
    {"LogOffDuringACall", true, DuringAConnectedCall, kLogout, {}, "로그아웃"},
    {"LogOffDuringACall_NoDatabase", false, DuringAConnectedCall, kLogout, {}, "로그아웃"},
};

TEST_P(StateAroundCalls, WaitsForTheLastClear) {
  const AroundCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.database));

  const std::vector<std::uint32_t> hangUps = c.run(*this);
  ASSERT_FALSE(HasFailure());

  // The window shows the call (hung up, it shows what 전화끊기 left); a dial request finds it;
  // nothing went to the switch.
  EXPECT_EQ(Caption(), "통화중");
  if (!hangUps.empty()) {
    EXPECT_TRUE(Enabled("ImgHangUp"));
    EXPECT_FALSE(Enabled("ImgMakeCall"));
    EXPECT_FALSE(Enabled("imgLogIn"));
  }
  EXPECT_EQ(Dial(), "03");
  EXPECT_EQ(Count(kMakeCallCode), 0u);
  EXPECT_EQ(server_->AgentStates().size(), statesBefore_) << Report();

  // 전화끊기 clears each call shown in turn; the last clear ends the calls.
  const int clearsBefore = desk_->Trace().HandledCount(kConnectionCleared);
  for (std::size_t i = 0; i < hangUps.size(); ++i) {
    SCOPED_TRACE("전화끊기 " + std::to_string(i + 1));
    ASSERT_TRUE(Until([&] { return Enabled("ImgHangUp"); })) << Report();
    EXPECT_EQ(HangUp(), hangUps[i]);
    if (i + 1 < hangUps.size()) {
      ASSERT_TRUE(Until([&] {
        return desk_->Trace().HandledCount(kConnectionCleared) > clearsBefore + static_cast<int>(i);
      })) << Report();
      EXPECT_EQ(Caption(), "통화중");
      EXPECT_EQ(Dial(), "03");
      EXPECT_EQ(server_->AgentStates().size(), statesBefore_) << Report();
    }
  }
  if (hangUps.empty()) server_->PushCleared();
  const int clears = clearsBefore + static_cast<int>(std::max<std::size_t>(hangUps.size(), 1));
  ASSERT_TRUE(Until([&] { return desk_->Trace().HandledCount(kConnectionCleared) >= clears; }))
      << Report();

  // What the window shows once the switch has answered what the last clear sent.
  EXPECT_TRUE(Until([&] { return Caption() == c.after; })) << Caption() << "\n" << Report();
  EXPECT_EQ(StatesSent(), c.atTheEnd) << Report();
  EXPECT_FALSE(Enabled("ImgHangUp"));
  EXPECT_EQ(Count(kMakeCallCode), 0u);
  if (c.mode == kLogout) {
    EXPECT_TRUE(Enabled("imgLogIn"));
    EXPECT_EQ(Picture("imgLogIn"), "ImgLogInOn");
    EXPECT_EQ(Dial(), "02");
  } else {
    EXPECT_TRUE(Enabled("ImgMakeCall"));
  }
  EXPECT_TRUE(boxes_.informed.empty()) << Report();
}

INSTANTIATE_TEST_SUITE_P(Cases, StateAroundCalls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AroundCase>& info) {
                           return std::string(info.param.name);
                         });

// Calls whose clear never reaches the window: cleared while the link was down, a dial the
// switch accepted and never reported, a second call that stops ringing unanswered or is picked
// up at another extension. The window never stays on a call that is gone: 전화끊기 clears the
// call shown, and a clear the switch refuses (it has no such call) ends it on the window as its
// clear would; a state the switch reported meanwhile is shown at the end.
class CallsNeverCleared;

struct NeverClearedCase {
  const char* name;
  bool database;
  std::uint32_t (*run)(CallsNeverCleared&);  // the call 전화끊기 must name (0: none the switch has)
  const char* box;                           // what 전화끊기 tells the agent ("": nothing)
  std::vector<int> atTheEnd;                 // agent-state requests from the start on
  const char* after;                         // the caption once the switch has answered them
};

void PrintTo(const NeverClearedCase& c, std::ostream* os) { *os << c.name; }

class CallsNeverCleared : public CallsWindow,
                          public ::testing::WithParamInterface<NeverClearedCase> {};

std::uint32_t ClearedWhileTheLinkWasDown(CallsNeverCleared& t) {
  const std::uint32_t call = t.Connected();
  t.server_->ClearUnseen();
  return call;
}

std::uint32_t NotReadyThenClearedUnseen(CallsNeverCleared& t) {
  const std::uint32_t call = ClearedWhileTheLinkWasDown(t);
  t.Reports(kNotReady);
  return call;
}

std::uint32_t DialNeverReported(CallsNeverCleared& t) {
  t.server_->SilentDials(true);
  EXPECT_EQ(t.Dial(), "00");
  EXPECT_TRUE(t.Until([&] { return t.Caption() == "통화중"; })) << t.Report();
  t.server_->SilentDials(false);
  return 0;
}

// The second call goes: the window shows the connected one again.
std::uint32_t SecondCallEnds(CallsNeverCleared& t, int (DeskServer::*ends)()) {
  const std::uint32_t first = t.Connected();
  t.server_->PushWaiting(kSecondCaller);
  EXPECT_TRUE(t.Until([&] { return t.Enabled("ImgAnswer"); })) << t.Report();
  ((*t.server_).*ends)();
  EXPECT_TRUE(t.Until([&] { return !t.Enabled("ImgAnswer") && t.Enabled("ImgHold"); }))
      << t.Report();
  return first;
}

const NeverClearedCase kNeverCleared[] = {
    {"ClearedWhileTheLinkWasDown", false, ClearedWhileTheLinkWasDown, "[전화끊기 ERROR] :61",
     {kAfterCallWork, kReady, kReady}, "대기"},
    {"NotReadyThenClearedUnseen", true, NotReadyThenClearedUnseen, "[전화끊기 ERROR] :61", {},
     "교육"},
    {"DialNeverReported", false, DialNeverReported, "[전화끊기 ERROR] :61",
     {kAfterCallWork, kReady, kReady}, "대기"},
    {"SecondCallAbandoned", false,
     [](CallsNeverCleared& t) { return SecondCallEnds(t, &DeskServer::AbandonWaiting); }, "",
     {kAfterCallWork, kReady, kReady}, "대기"},
    {"SecondCallPickedUpElsewhere", false,
     [](CallsNeverCleared& t) { return SecondCallEnds(t, &DeskServer::DivertWaiting); }, "",
     {kAfterCallWork, kReady, kReady}, "대기"},
};

TEST_P(CallsNeverCleared, HangUpEndsTheCallShown) {
  const NeverClearedCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.database));
  const std::size_t statesAtStart = statesBefore_;
  const std::uint32_t call = c.run(*this);
  ASSERT_FALSE(HasFailure());
  statesBefore_ = statesAtStart;

  // The call is up on the window until 전화끊기.
  EXPECT_EQ(Caption(), "통화중");
  EXPECT_TRUE(Enabled("ImgHangUp"));
  const std::size_t dials = Count(kMakeCallCode);
  EXPECT_EQ(Dial(), "03");
  EXPECT_EQ(Count(kMakeCallCode), dials);

  EXPECT_EQ(HangUp(), call);
  EXPECT_TRUE(Until([&] { return Caption() == c.after && StatesSent() == c.atTheEnd; }))
      << Caption() << "\n" << Report();
  EXPECT_EQ(StatesSent(), c.atTheEnd) << Report();
  EXPECT_EQ(boxes_.informed, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{})
      << Report();
  EXPECT_FALSE(Enabled("ImgHangUp"));
  EXPECT_TRUE(Enabled("ImgMakeCall"));
  EXPECT_EQ(Dial(), "00");
}

INSTANTIATE_TEST_SUITE_P(Cases, CallsNeverCleared, ::testing::ValuesIn(kNeverCleared),
                         [](const ::testing::TestParamInfo<NeverClearedCase>& info) {
                           return std::string(info.param.name);
                         });

// The other party of a call the agent holds hangs up. The switch's clear names the held call and
// the party that left: the call is over for the agent, who on the held call's window has only
// 보류해제 (which the switch refuses, as it has the call no more). The window ends the call as
// the agent's own clear would; beside a consultation it shows the consulted call, which
// 전화끊기 then clears.
class HeldPartyLeaves;

struct HeldCase {
  const char* name;
  bool database;
  std::uint32_t (*run)(HeldPartyLeaves&);  // the call 전화끊기 must clear (0: none is left)
  std::vector<int> atTheEnd;  // agent-state requests from the held party's clear (or the last
                              // state reported) until `after` shows
  const char* after;          // the caption once the switch has answered them
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldPartyLeaves : public CallsWindow, public ::testing::WithParamInterface<HeldCase> {
 public:
  // The held party hangs up; the window has handled its clear.
  void HangsUp() {
    const int before = desk_->Trace().HandledCount(kConnectionCleared);
    server_->HeldPartyHangsUp();
    EXPECT_TRUE(Until([&] { return desk_->Trace().HandledCount(kConnectionCleared) > before; }))
        << Report();
  }
};

// A connected call held with 보류: the window shows 보류중 and the call is up.
void Held(HeldPartyLeaves& t) {
  t.Connected();
  t.Press("ImgHold");
  EXPECT_TRUE(t.Until([&] { return t.Enabled("ImgRetrieve") && t.Caption() == "보류중"; }))
      << t.Report();
  EXPECT_EQ(t.Dial(), "03");
}

std::uint32_t HeldCallerHangsUp(HeldPartyLeaves& t) {
  Held(t);
  t.HangsUp();
  return 0;
}

std::uint32_t NotReadyWhileHeld(HeldPartyLeaves& t) {
  Held(t);
  t.Reports(kNotReady);
  EXPECT_EQ(t.Caption(), "보류중");
  t.HangsUp();
  return 0;
}

// The customer held by a consultation (dialled through its dialog, answered) hangs up.
std::uint32_t CustomerHangsUpDuringAConsultation(HeldPartyLeaves& t) {
  t.Connected();
  t.WhenShown("frm_Dial_Con", [](QWidget* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("txtNum"))->setText(QStringLiteral("4002"));
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("cmdMakeCall")), Qt::LeftButton);
  });
  t.Press("ImgConsult");
  EXPECT_TRUE(t.Until([&] { return t.Enabled("ImgTransfer") && t.Enabled("ImgReConnect"); }))
      << t.Report();
  t.HangsUp();
  return t.server_->CurrentCall();  // the consulted call
}

const HeldCase kHeldCases[] = {
    {"HeldCallerHangsUp", true, HeldCallerHangsUp, {kAfterCallWork}, "후처리"},
    {"HeldCallerHangsUp_NoDatabase", false, HeldCallerHangsUp, {kAfterCallWork, kReady, kReady},
     "대기"},
    {"NotReadyWhileHeld", true, NotReadyWhileHeld, {}, "교육"},
    {"CustomerHangsUpDuringAConsultation_NoDatabase", false, CustomerHangsUpDuringAConsultation,
     {kAfterCallWork, kReady, kReady}, "대기"},
};

TEST_P(HeldPartyLeaves, EndsTheHeldCall) {
  const HeldCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.database));
  const std::uint32_t call = c.run(*this);
  ASSERT_FALSE(HasFailure());

  if (call != 0) {
    // The consulted call is the agent's one call: shown connected, 전화끊기 clears it.
    EXPECT_EQ(Caption(), "통화중");
    EXPECT_TRUE(Enabled("ImgHangUp"));
    EXPECT_FALSE(Enabled("ImgRetrieve"));
    EXPECT_FALSE(Enabled("ImgReConnect"));
    EXPECT_FALSE(Enabled("ImgTransfer"));
    EXPECT_EQ(Dial(), "03");
    EXPECT_EQ(StatesSent(), std::vector<int>{}) << Report();
    EXPECT_EQ(HangUp(), call);
  }

  EXPECT_TRUE(Until([&] { return Caption() == c.after && StatesSent() == c.atTheEnd; }))
      << Caption() << "\n" << Report();
  EXPECT_EQ(StatesSent(), c.atTheEnd) << Report();
  EXPECT_FALSE(Enabled("ImgRetrieve"));
  EXPECT_FALSE(Enabled("ImgHangUp"));
  EXPECT_TRUE(Enabled("ImgMakeCall"));
  EXPECT_EQ(Count(kRetrieveCode), 0u);
  EXPECT_TRUE(boxes_.informed.empty()) << Report();
  EXPECT_EQ(Dial(), "00");
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldPartyLeaves, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace desk::test
