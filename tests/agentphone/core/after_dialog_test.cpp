// A handler that goes on after a modal dialog or message box goes on from the state as it is
// when the box closes: when the agent was logged out meanwhile (every server down, or the
// switch logged the agent off), nothing more is sent and the window stays logged out; when a
// call came or ended meanwhile, the buttons and captions are those the switch's events set.
#include "core_fixture.h"

namespace agentphone::test {
namespace {

class AfterDialogTest : public CoreFixture {
 public:
  // For the table of cases.
  using CoreFixture::dialogs_;
  using CoreFixture::Event;
  using CoreFixture::Phone;
  using CoreFixture::telx_;
  using CoreFixture::timers_;

  AfterDialogTest() { ReadyAgent(); }

  // The event arrives while the next box or dialog is open; what is sent from then on is kept.
  void LoggedOutWhileOpen(int32_t kind) {
    dialogs_.whileShown = [this, kind] {
      telx_.Reset();
      Event(kind);
    };
  }
  // The same, while the box or dialog after the next one is open.
  void LoggedOutWhileSecondOpen(int32_t kind) {
    dialogs_.whileShown = [this, kind] { LoggedOutWhileOpen(kind); };
  }

  std::vector<std::string> EnabledButtons() {
    std::vector<std::string> out;
    for (size_t i = 0; i < kButtonCount; ++i) {
      if (D().buttons[i].enabled) out.emplace_back(ButtonName(static_cast<Button>(i)));
    }
    return out;
  }
};

struct ResumeCase {
  const char* name;
  void (*run)(AfterDialogTest&, int32_t kind);
  std::vector<std::string> shown;  // message boxes
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

const ResumeCase kCases[] = {
    {"DialPad",
     [](AfterDialogTest& t, int32_t kind) {
       t.dialogs_.dialPad = {"0212345678"};
       t.LoggedOutWhileOpen(kind);
       t.Phone().ImgMakeCall_MouseUp();
     },
     {}},
    {"ReasonDialog",
     [](AfterDialogTest& t, int32_t kind) {
       t.Phone().Vars().gDBFLAG = true;
       t.dialogs_.reason = 1;
       t.LoggedOutWhileOpen(kind);
       t.Phone().ImgNotReady_MouseUp();
     },
     {}},
    {"ConsultationDialog",
     [](AfterDialogTest& t, int32_t kind) {
       t.Phone().ufButtonSet("BUSY");
       t.dialogs_.consult = {"2002"};
       t.LoggedOutWhileOpen(kind);
       t.Phone().ImgConsult_Click();
       t.timers_.Advance(1000);
     },
     {}},
    {"ConsultationTimerAfterTheLogOut",
     [](AfterDialogTest& t, int32_t kind) {
       t.Phone().ufButtonSet("BUSY");
       t.Phone().ImgConsult_Click();
       t.telx_.Reset();
       t.Event(kind);  // before Timer3 opens the dialog: it does not open
       t.timers_.Advance(1000);
     },
     {}},
    {"CallBackListDial",
     [](AfterDialogTest& t, int32_t kind) {
       t.dialogs_.whileShown = [&t, kind] {
         t.telx_.Reset();
         t.Event(kind);
         std::string number = "0212345678";  // the list's dial button
         t.Phone().GfMakeCall(number);
       };
       t.Phone().cmdCallBack_Click();
     },
     {}},
    {"FailedMakeCallsMessage",
     [](AfterDialogTest& t, int32_t kind) {
       t.dialogs_.dialPad = {"1234"};
       t.telx_.results[telx::vomtelmakecall] = {3500};
       t.LoggedOutWhileSecondOpen(kind);
       t.Phone().ImgMakeCall_MouseUp();
     },
     {"전화걸기 실패 :3500"}},
    {"FailedListDialsMessage",
     [](AfterDialogTest& t, int32_t kind) {
       t.telx_.results[telx::vomtelmakecall] = {3500};
       t.LoggedOutWhileOpen(kind);
       std::string number = "0212345678";
       t.Phone().GfMakeCall(number);
     },
     {"전화걸기 실패 :3500"}},
    {"FailedNotReadysMessage",
     [](AfterDialogTest& t, int32_t kind) {
       t.Phone().Vars().gDBFLAG = true;
       t.dialogs_.reason = 1;
       t.telx_.results[telx::vomtelsetfeatureagentstatus] = {3014};
       t.LoggedOutWhileOpen(kind);
       t.Phone().ImgNotReady_MouseUp();  // the reason dialog does not open
     },
     {"[휴식 ERROR]3014"}},
    {"FailedReadysMessage",
     [](AfterDialogTest& t, int32_t kind) {
       t.Phone().ufButtonSet("NOTREADY");
       t.telx_.results[telx::vomtelsetfeatureagentstatus] = {3013};
       t.LoggedOutWhileOpen(kind);
       t.Phone().ImgReady_MouseUp();
     },
     {"[대기 ERROR]3013"}},
};

class ResumedAfterTheLogOut
    : public AfterDialogTest,
      public ::testing::WithParamInterface<std::tuple<ResumeCase, int32_t>> {};

TEST_P(ResumedAfterTheLogOut, SendsNothingMoreAndStaysLoggedOut) {
  const auto& [c, kind] = GetParam();
  c.run(*this, kind);

  EXPECT_FALSE(dialogs_.whileShown) << "the event was not delivered";
  EXPECT_EQ(dialogs_.notReadyDialogs, 0 + (std::string(c.name) == "ReasonDialog"));
  // Only the close of the dead gate (the server-down event's own).
  EXPECT_EQ(Commands(), kind == 999 ? std::vector<std::string>{"CLOSESERVERHA"}
                                    : std::vector<std::string>{});
  EXPECT_EQ(dialogs_.Texts(), c.shown);
  EXPECT_EQ(D().sStatue, "로그아웃");
  EXPECT_EQ(EnabledButtons(), std::vector<std::string>{"imgLogIn"});
  EXPECT_EQ(D()[Button::imgLogIn].picture, Picture::ImgLogInOn);
  for (size_t i = 1; i < kButtonCount; ++i) {
    const Button b = static_cast<Button>(i);
    EXPECT_EQ(D()[b].picture, OffPicture(b)) << ButtonName(b);
  }
  EXPECT_EQ(G().gREASONCODE, 0);  // a later login goes not ready with no reason
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ResumedAfterTheLogOut,
    ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(999, 202)),
    [](const ::testing::TestParamInfo<std::tuple<ResumeCase, int32_t>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == 999 ? "_ServerDown" : "_LoggedOff");
    });

TEST_F(AfterDialogTest, ACallArrivedUnderTheDialPadRefusesTheDial) {
  dialogs_.dialPad = {"1234"};
  dialogs_.whileShown = [this] {
    Event(4, {{telxevt::CallRefID, "5"}});
    Event(6, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
    telx_.Reset();
  };
  Phone().ImgMakeCall_MouseUp();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"통화중일 경우 는 전화걸기 가 불가 합니다."});
  EXPECT_EQ(D().sStatue, "통화중");
}

TEST_F(AfterDialogTest, StillLoggedInTheDialogsGoOnAsBefore) {
  dialogs_.dialPad = {"1234"};
  dialogs_.whileShown = [this] { Event(204); };  // an event that keeps the agent logged in
  Phone().ImgMakeCall_MouseUp();
  EXPECT_EQ(Commands(), std::vector<std::string>{"MAKECALL"});
  EXPECT_EQ(D().sStatue, "통화중");
}

// What the switch reports while a box or dialog is open: a call rings and is answered, or the
// agent's own call ends.
void CallArrives(AfterDialogTest& t) {
  t.Event(4, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
  t.Event(6, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
}
void CallEnds(AfterDialogTest& t) {
  t.Event(3, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "1001"}});
}

class CallUnderTheBox : public AfterDialogTest {
 public:
  // The switch's `events` arrive; the display they leave and what is sent from then on are kept.
  void Now(void (*events)(AfterDialogTest&)) {
    events(*this);
    byEvents_ = D();
    telx_.Reset();
  }
  // The same, while the next box or dialog is open.
  void WhileOpen(void (*events)(AfterDialogTest&)) {
    dialogs_.whileShown = [this, events] { Now(events); };
  }
  // The same, while the box or dialog after the next one is open.
  void WhileSecondOpen(void (*events)(AfterDialogTest&)) {
    dialogs_.whileShown = [this, events] { WhileOpen(events); };
  }
  std::optional<Display> byEvents_;
};

struct CallCase {
  const char* name;
  void (*run)(CallUnderTheBox&);
  std::vector<std::string> sent;   // once the box closed
  std::vector<std::string> shown;  // message boxes
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

const CallCase kCallCases[] = {
    // A call that rings and is answered while the box is open.
    {"ArrivedUnderTheReasonDialog",
     [](CallUnderTheBox& t) {
       t.Phone().Vars().gDBFLAG = true;
       t.dialogs_.reason = 1;
       t.WhileOpen(CallArrives);
       t.Phone().ImgNotReady_MouseUp();
     },
     {"NOTREADY"},  // the chosen reason still goes to the switch
     {}},
    {"ArrivedUnderTheFailedNotReadysMessage",
     [](CallUnderTheBox& t) {
       t.Phone().Vars().gDBFLAG = true;
       t.dialogs_.reason = 2;
       t.telx_.results[telx::vomtelsetfeatureagentstatus] = {3014};
       t.WhileOpen(CallArrives);
       t.Phone().ImgNotReady_MouseUp();
     },
     {"NOTREADY"},
     {"[휴식 ERROR]3014"}},
    {"ArrivedUnderTheFailedMakeCallsMessage",
     [](CallUnderTheBox& t) {
       t.dialogs_.dialPad = {"1234"};
       t.telx_.results[telx::vomtelmakecall] = {3500};
       t.WhileSecondOpen(CallArrives);
       t.Phone().ImgMakeCall_MouseUp();
     },
     {},
     {"전화걸기 실패 :3500"}},
    {"ArrivedUnderTheFailedListDialsMessage",
     [](CallUnderTheBox& t) {
       t.telx_.results[telx::vomtelmakecall] = {3500};
       t.WhileOpen(CallArrives);
       std::string number = "0212345678";
       t.Phone().GfMakeCall(number);
     },
     {},
     {"전화걸기 실패 :3500"}},
    {"ArrivedUnderTheCallBackList",
     [](CallUnderTheBox& t) {
       t.dialogs_.whileShown = [&t] {
         t.Now(CallArrives);
         std::string number = "0212345678";  // the list's dial button
         t.Phone().GfMakeCall(number);
       };
       t.Phone().cmdCallBack_Click();
     },
     {},
     {"통화중일 경우 는 전화걸기 가 불가 합니다."}},
    {"ArrivedUnderTheFailedReadysMessage",
     [](CallUnderTheBox& t) {
       t.Phone().ufButtonSet("NOTREADY");
       t.Phone().ImgReady_MouseDown();  // the pressed look
       t.telx_.results[telx::vomtelsetfeatureagentstatus] = {3013};
       t.WhileOpen(CallArrives);
       t.Phone().ImgReady_MouseUp();
     },
     {},
     {"[대기 ERROR]3013"}},
    // The agent's call ends while the box is open.
    {"EndedUnderTheConsultationDialog",
     [](CallUnderTheBox& t) {
       t.Phone().ufButtonSet("BUSY");
       t.dialogs_.consult = {"2002"};
       t.WhileOpen(CallEnds);
       t.Phone().ImgConsult_Click();
       t.timers_.Advance(1000);
     },
     {},
     {}},
    {"EndedBeforeTheConsultationTimer",
     [](CallUnderTheBox& t) {
       t.Phone().ufButtonSet("BUSY");
       t.dialogs_.consult = {"2002"};
       t.Phone().ImgConsult_Click();
       t.Now(CallEnds);
       t.timers_.Advance(1000);
       EXPECT_EQ(t.dialogs_.consult.size(), 1u) << "the consultation dialog opened";
     },
     {},
     {}},
    {"EndedUnderTheFailedRetrievesMessage",
     [](CallUnderTheBox& t) {
       t.Phone().ufButtonSet("BUSY");
       t.Event(8, {{telxevt::CallRefID, "5"}, {telxevt::MonitorParty, "1001"}});
       t.telx_.results[telx::vomtelretrievecall] = {3000};
       t.WhileOpen(CallEnds);
       t.Phone().ImgRetrieve_MouseDown();
     },
     {},
     {"[보류해제 ERROR]3000"}},
};

class ResumedAfterACall : public CallUnderTheBox,
                          public ::testing::WithParamInterface<CallCase> {};

TEST_P(ResumedAfterACall, LeavesTheButtonsAndCaptionsToTheSwitchsEvents) {
  const CallCase& c = GetParam();
  c.run(*this);

  ASSERT_FALSE(dialogs_.whileShown) << "the events were not delivered";
  ASSERT_TRUE(byEvents_.has_value());
  EXPECT_EQ(Commands(), c.sent);
  EXPECT_EQ(dialogs_.Texts(), c.shown);
  EXPECT_EQ(D().sStatue, byEvents_->sStatue);
  EXPECT_EQ(D().sAninum, byEvents_->sAninum);
  for (size_t i = 0; i < kButtonCount; ++i) {
    const Button b = static_cast<Button>(i);
    EXPECT_EQ(D()[b].enabled, byEvents_->buttons[i].enabled) << ButtonName(b);
    EXPECT_EQ(PictureName(D()[b].picture), PictureName(byEvents_->buttons[i].picture))
        << ButtonName(b);
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ResumedAfterACall, ::testing::ValuesIn(kCallCases),
                         [](const ::testing::TestParamInfo<CallCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CallUnderTheBox, TheReasonGoesOverACallAndTheCallKeepsItsButtons) {
  Phone().Vars().gDBFLAG = true;
  dialogs_.reason = 1;
  WhileOpen(CallArrives);
  Phone().ImgNotReady_MouseUp();
  EXPECT_EQ(Commands(), std::vector<std::string>{"NOTREADY"});
  EXPECT_EQ(G().gREASONCODE, 1);  // sent with it
  EXPECT_EQ(D().sStatue, "통화중");
  EXPECT_TRUE(D()[Button::ImgHangUp].enabled);
  EXPECT_TRUE(D()[Button::ImgHold].enabled);
  EXPECT_FALSE(D()[Button::ImgMakeCall].enabled);
}

TEST_F(CallUnderTheBox, ACallThatCameAndEndedUnderTheReasonDialogLeavesTheBreak) {
  Phone().Vars().gDBFLAG = true;
  dialogs_.reason = 1;
  dialogs_.whileShown = [this] {
    CallArrives(*this);
    CallEnds(*this);
    telx_.Reset();
  };
  Phone().ImgNotReady_MouseUp();
  EXPECT_EQ(Commands(), std::vector<std::string>{"NOTREADY"});
  EXPECT_EQ(D().sStatue, "식사");
  EXPECT_TRUE(D()[Button::ImgReady].enabled);
  EXPECT_FALSE(D()[Button::ImgHangUp].enabled);
}

}  // namespace
}  // namespace agentphone::test
