// The window's timers on the manual clock: each stops itself first and does its work once per
// expiry.
#include "core_fixture.h"

namespace agentphone::test {
namespace {

class TimersTest : public CoreFixture {
 protected:
  // Readies the agent, puts the buttons in the BUSY set and enables Consult by hand, as D() is
  // only given as const; the reset of telx_ leaves each test to see only the calls it makes.
  TimersTest() {
    ReadyAgent();
    Phone().ufButtonSet("BUSY");
    const_cast<Display&>(D())[Button::ImgConsult].enabled = true;
    telx_.Reset();
  }

  // The consultation dialog's answer, and whether Timer3 ran while it was open.
  void ConsultAnswer(std::string number) { dialogs_.consult.push_back(std::move(number)); }
};

// The consultation button starts Timer3 rather than opening the dialog itself; the dialog opens on
// the expiry at 1000 ms, and its one answer is used by that expiry alone.
TEST_F(TimersTest, Timer3OpensTheConsultationDialogOnceAndDials) {
  readyAgents_[0] = {{"kim", 1002}};
  ConsultAnswer("0212345678");
  G().gUEI = "u1";
  Phone().ImgConsult_Click();
  EXPECT_EQ(G().gREADYLIST, "kim|1002|0|30^");  // ready before the dialog shows them
  // Advancing to 999 and then by 1 pins the expiry to exactly the interval.
  timers_.Advance(999);
  EXPECT_EQ(dialogs_.consult.size(), 1u);  // not yet
  timers_.Advance(1);
  EXPECT_TRUE(dialogs_.consult.empty());
  EXPECT_FALSE(timers_.IsRunning(TimerId::Timer3));
  const auto calls = telx_.CallsOf(telx::vomtelconsultationcall);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at(4).text, "012345678");  // called device, the make-call rule
  EXPECT_EQ(calls[0].args.at(5).i4, 0);              // consultation call
  EXPECT_EQ(calls[0].args.at(9).text, "u1");
  EXPECT_EQ(G().gCONSULT, 1);
  timers_.Advance(10000);  // would open an unprepared dialog again (a test failure)
  EXPECT_EQ(telx_.Count(telx::vomtelconsultationcall), 1u);
}

// An empty answer places no consultation call, and gCONSULT stays 0, so the call is not treated as
// a consultation.
TEST_F(TimersTest, Timer3ClosedWithoutANumberSendsNothing) {
  ConsultAnswer("");
  Phone().ImgConsult_Click();
  timers_.Advance(1000);
  EXPECT_EQ(telx_.Count(telx::vomtelconsultationcall), 0u);
  EXPECT_EQ(G().gCONSULT, 0);
}

// Result 3014 from the switch is shown in a dialog and logged with the number, the UEI and the
// code. gCONSULT is reset to 0, so a later ringing call is handled as DELIVERED.
TEST_F(TimersTest, AFailedConsultationLeavesNoConsultationBehind) {
  ConsultAnswer("2002");
  G().gUEI = "u1";
  telx_.results[telx::vomtelconsultationcall] = {3014};
  Phone().ImgConsult_Click();
  timers_.Advance(1000);
  EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"[호전환시도 ERROR] 3014"});
  EXPECT_NE(LogText().find("] : [호전환시도 ERROR] 2002-u1-3014\r\n"), std::string::npos);
  EXPECT_EQ(G().gCONSULT, 0);
  Event(4, {{telxevt::CallRefID, "9"}});
  EXPECT_TRUE(D()[Button::ImgAnswer].enabled);  // DELIVERED, not CONSULT
}

// The mode is set after the timer starts, so it is read at the expiry; mode 2 sends 1 in the
// call's sixth argument.
TEST_F(TimersTest, Timer3SendsAConsultationConferenceInTheOtherMode) {
  ConsultAnswer("2002");
  timers_.Start(TimerId::Timer3, 1000);
  G().gCONSULTMODE = 2;
  timers_.Advance(1000);
  const auto calls = telx_.CallsOf(telx::vomtelconsultationcall);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at(5).i4, 1);
}

// The one advance of 10000 ms spans three intervals, yet the page is closed and the link sent only
// once, because Timer2 stops itself before its work.
TEST_F(TimersTest, Timer2ClosesTheOutboundPageAndSendsTheRecordingLinkOnce) {
  G().gOUTPOPHWND = 42;
  G().gCNID = "77";
  G().gCUSTKEYSENT = "CK1";
  timers_.Start(TimerId::Timer2, 3000);
  timers_.Advance(2999);
  EXPECT_TRUE(pops_.calls.empty());
  timers_.Advance(10000);
  EXPECT_EQ(pops_.calls, (std::vector<std::string>{"Close(42)", "NewRecDataSend(77,CK1)"}));
  EXPECT_FALSE(timers_.IsRunning(TimerId::Timer2));
}

// EndTimers carries out Timer2's work at once and drops Timer3 and Timer4 without running them, so
// no dialog opens and no query is asked.
TEST_F(TimersTest, AtTheEndTheRecordingLinkStillDueGoesAtOnceAndNoTimerRunsOn) {
  G().gOUTPOPHWND = 42;
  G().gCNID = "77";
  G().gCUSTKEYSENT = "CK1";
  timers_.Start(TimerId::Timer2, 3000);
  timers_.Start(TimerId::Timer3, 1000);
  timers_.Start(TimerId::Timer4, 60000);
  timers_.Advance(500);
  Phone().EndTimers();
  EXPECT_EQ(pops_.calls, (std::vector<std::string>{"Close(42)", "NewRecDataSend(77,CK1)"}));
  for (TimerId id : {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4}) {
    EXPECT_FALSE(timers_.IsRunning(id)) << static_cast<int>(id);
  }
  Phone().EndTimers();  // nothing left due
  EXPECT_EQ(pops_.calls.size(), 2u);
  EXPECT_TRUE(dialogs_.consult.empty() && database_.calls.empty());
}

// Each expiry makes two queries, so the first expiry plus two more minutes gives 2 + 2 × 2 = 6.
TEST_F(TimersTest, Timer4AsksBothDatabasesEveryMinuteWhileStopped) {
  timers_.Start(TimerId::Timer4, 60000);
  timers_.Advance(59999);
  EXPECT_TRUE(database_.calls.empty());
  timers_.Advance(1);
  // Stopped while the queries run, then started again for a full minute.
  EXPECT_EQ(database_.calls, (std::vector<std::string>{"GetDate01-", "GetDate02"}));
  EXPECT_TRUE(timers_.IsRunning(TimerId::Timer4));
  EXPECT_EQ(timers_.Interval(TimerId::Timer4), 60000);
  timers_.Advance(120000);
  EXPECT_EQ(database_.calls.size(), 6u);
}

}  // namespace
}  // namespace agentphone::test
