// An agent state that the switch reports while a call is up (a supervisor's not ready, a ready,
// or the not ready the agent chose under the reason dialog, confirmed at once) leaves the call
// on the window: its caption, its number and its buttons, so that it can be hung up and a dial
// request is refused. A not ready is shown once the call has cleared, in place of the ready or
// after-call work that the call's end would send; after any other the end goes as usual.
#include "core_fixture.h"

namespace agentphone::test {
namespace {

class StateDuringCall : public CoreFixture {
 public:
  using CoreFixture::dialogs_;
  using CoreFixture::Event;
  using CoreFixture::Phone;

  // An inbound call from 02-1234-5678 rings and is answered.
  void CallArrives() {
    Event(4, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
    Event(6, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
  }
  void NotReadyReported(const char* reason) { Event(203, {{telxevt::reasoncode, reason}}); }
};

struct DuringCallCase {
  const char* name;
  bool database;  // DB=1: the not ready stays; DB=0: it sends the ready straight back
  void (*run)(StateDuringCall&);
  const char* after;                  // the caption once the call has cleared
  std::vector<std::string> atTheEnd;  // sent from the hang-up on
};

void PrintTo(const DuringCallCase& c, std::ostream* os) { *os << c.name; }

const DuringCallCase kCases[] = {
    {"SupervisorsNotReady", true,
     [](StateDuringCall& t) {
       t.CallArrives();
       t.NotReadyReported("1");
     },
     "식사", {"CLEARCONNECTION"}},
    {"SupervisorsNotReadyWithoutTheDatabase", false,
     [](StateDuringCall& t) {
       t.CallArrives();
       t.NotReadyReported("2");
     },
     "교육", {"CLEARCONNECTION", "READY"}},
    {"NotReadyWhileHeld", true,
     [](StateDuringCall& t) {
       t.CallArrives();
       t.Event(8, {{telxevt::CallRefID, "5"}, {telxevt::MonitorParty, "1001"}});
       t.NotReadyReported("3");
       t.Event(12, {{telxevt::MonitorParty, "1001"}});
     },
     "회의", {"CLEARCONNECTION"}},
    {"ChosenUnderTheReasonDialog", true,
     [](StateDuringCall& t) {
       t.dialogs_.reason = 1;
       t.dialogs_.whileShown = [&t] { t.CallArrives(); };
       t.Phone().ImgNotReady_MouseUp();
       t.NotReadyReported("1");  // the switch confirms the reason at once
     },
     "식사", {"CLEARCONNECTION"}},
    {"ReadyReported", true,
     [](StateDuringCall& t) {
       t.CallArrives();
       t.Event(204);
     },
     "후처리", {"CLEARCONNECTION", "AFTERCALLWORK"}},
    {"NotReadyThenReadyReported", true,
     [](StateDuringCall& t) {
       t.CallArrives();
       t.NotReadyReported("1");
       t.Event(204);
     },
     "후처리", {"CLEARCONNECTION", "AFTERCALLWORK"}},
};

class StateReportedDuringACall : public StateDuringCall,
                                 public ::testing::WithParamInterface<DuringCallCase> {};

TEST_P(StateReportedDuringACall, LeavesTheCallOnTheWindowUntilItClears) {
  const DuringCallCase& c = GetParam();
  ReadyAgent(/*autoReady=*/false);  // the call's own end would send after-call work
  Phone().Vars().gDBFLAG = c.database;
  c.run(*this);

  EXPECT_EQ(D().sStatue, "통화중");
  EXPECT_EQ(D().sAninum, "02-1234-5678");
  EXPECT_TRUE(Phone().IsInCall()) << "a dial request would be placed";
  for (Button b : {Button::ImgHangUp, Button::ImgHold, Button::ImgConsult}) {
    EXPECT_TRUE(D()[b].enabled) << ButtonName(b);
  }
  for (Button b : {Button::ImgMakeCall, Button::ImgReady, Button::imgAftCallWork}) {
    EXPECT_FALSE(D()[b].enabled) << ButtonName(b);
  }

  telx_.Reset();
  Phone().ImgHangUp_MouseDown();
  Event(3, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "1001"}});
  EXPECT_EQ(Commands(), c.atTheEnd);
  EXPECT_EQ(D().sStatue, c.after);
  EXPECT_FALSE(D()[Button::ImgHangUp].enabled);
  EXPECT_TRUE(D()[Button::ImgMakeCall].enabled);

  // What was reported belongs to that call: the next call's end follows the usual rule.
  telx_.Reset();
  CallArrives();
  Event(3, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "1001"}});
  EXPECT_EQ(D().sStatue, "후처리");
}

INSTANTIATE_TEST_SUITE_P(Reports, StateReportedDuringACall, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DuringCallCase>& info) {
                           return std::string(info.param.name);
                         });

// Where the window still shows a call that is over for the agent (a conference left, a call
// that rang and was given up), or one that rings, the switch's state is shown when it comes: it
// is what ends that display.
struct CallOverCase {
  const char* name;
  void (*run)(StateDuringCall&);
  const char* after;  // the caption once the switch's states have come
};

void PrintTo(const CallOverCase& c, std::ostream* os) { *os << c.name; }

// A conference of the answered call and a consultation call to 2002.
void Conference(StateDuringCall& t) {
  t.CallArrives();
  t.Phone().Vars().gCONSULT = 1;
  t.Event(4, {{telxevt::CallRefID, "6"}, {telxevt::OtherParty, "2002"}});
  t.Event(6, {{telxevt::CallRefID, "6"}, {telxevt::OtherParty, "2002"}});
  t.Phone().ImgConference_Click();
}

const CallOverCase kCallOverCases[] = {
    {"AConferenceTheAgentHungUp",
     [](StateDuringCall& t) {
       Conference(t);
       t.Phone().ImgHangUp_MouseDown();
       t.Event(3, {{telxevt::CallRefID, "6"}, {telxevt::OtherParty, "1001"}});
       t.Event(206);
       t.Event(204);
     },
     "대기"},
    {"AConferenceTheSwitchTookTheAgentOutOf",
     [](StateDuringCall& t) {
       Conference(t);
       t.Event(3, {{telxevt::CallRefID, "6"}, {telxevt::OtherParty, "1001"}});
       t.Event(206);
     },
     "후처리"},
    {"ANotReadyDuringAConferenceTheAgentLeaves",
     [](StateDuringCall& t) {
       Conference(t);
       t.NotReadyReported("1");
       t.Event(3, {{telxevt::CallRefID, "6"}, {telxevt::OtherParty, "1001"}});
     },
     "식사"},
    {"ACallGivenUpWhileItRang",
     [](StateDuringCall& t) {
       t.Event(4, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
       t.Event(3, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
       t.NotReadyReported("0");
     },
     "휴식"},
};

class StateReportedOnACallThatIsOver : public StateDuringCall,
                                       public ::testing::WithParamInterface<CallOverCase> {};

TEST_P(StateReportedOnACallThatIsOver, IsShownAtOnce) {
  const CallOverCase& c = GetParam();
  ReadyAgent(/*autoReady=*/false);
  Phone().Vars().gDBFLAG = true;
  c.run(*this);
  EXPECT_EQ(D().sStatue, c.after);
  EXPECT_FALSE(Phone().IsInCall()) << "a dial request would be refused";
  EXPECT_TRUE(D()[Button::ImgMakeCall].enabled);
}

INSTANTIATE_TEST_SUITE_P(Reports, StateReportedOnACallThatIsOver,
                         ::testing::ValuesIn(kCallOverCases),
                         [](const ::testing::TestParamInfo<CallOverCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(StateDuringCall, ALogOutReportedDuringTheCallLeavesNothingForTheNextCall) {
  ReadyAgent(/*autoReady=*/true);
  Phone().Vars().gDBFLAG = true;
  CallArrives();
  NotReadyReported("1");
  Event(202);
  Event(201);
  Event(204);
  CallArrives();
  telx_.Reset();
  Event(3, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "1001"}});
  EXPECT_EQ(Commands(), std::vector<std::string>{"READY"});
  EXPECT_EQ(D().sStatue, "대기");
}

}  // namespace
}  // namespace agentphone::test
