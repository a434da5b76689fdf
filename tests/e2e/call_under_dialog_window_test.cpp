// A not ready comes while a call is up: the agent's own, chosen in the reason dialog while a call
// rang and was answered, or a supervisor's. Whether the switch keeps it for the call's end or
// confirms it at once, the window goes on showing the call: the call can be hung up, and a desk
// program's dial request is answered "in a call" and dials nothing. A not ready confirmed during
// the call is shown once the call has cleared.
#include <QRadioButton>
#include <QTest>

#include "tests/e2e/desk_fixture.h"
#include "tests/e2e/harness/process_stats.h"
#include "tests/e2e/window_fixture.h"

namespace desk::test {
namespace {

constexpr char kCaller[] = "0212345678";

struct NotReadyCase {
  const char* name;
  bool underTheDialog;  // the agent's own reason; otherwise a supervisor's not ready
  bool switchKeepsIt;   // the switch reports it after the call (otherwise at once)
};

void PrintTo(const NotReadyCase& c, std::ostream* os) { *os << c.name; }

class NotReadyDuringACall : public WindowTest,
                            public ::testing::WithParamInterface<NotReadyCase> {
 protected:
  // The last agent-state request the switch received.
  std::optional<AgentStateRequest> LastAgentState() const {
    const std::vector<AgentStateRequest> all = server_->AgentStates();
    if (all.empty()) return std::nullopt;
    return all.back();
  }

  // Delivered and answered at the phone; the window shows it.
  std::uint32_t CallArrives() {
    const std::uint32_t call = server_->PushDelivered(kCaller, "", std::nullopt);
    EXPECT_TRUE(Until([&] { return Enabled("ImgAnswer"); })) << Report();
    server_->PushEstablished(90001);
    EXPECT_TRUE(Until([&] { return Caption() == "통화중" && Enabled("ImgHold"); })) << Report();
    return call;
  }
};

TEST_P(NotReadyDuringACall, LeavesTheCallToTheAgentUntilItClears) {
  const NotReadyCase& c = GetParam();
  const std::vector<std::uint16_t> before = ListeningTcpPorts(::getpid());
  ASSERT_NO_FATAL_FAILURE(
      StartLoggedIn(kNotReady, [](DeskConfig& config) { config.database = true; }));
  server_->KeepStatesForTheCallsEnd(c.switchKeepsIt);
  const std::uint16_t dialPort = DialPortAfterStart(before);
  ASSERT_NE(dialPort, 0) << Report();
  ASSERT_NO_FATAL_FAILURE(Press("ImgReady"));  // ready first, so that not ready can be pressed
  ASSERT_TRUE(Until([&] { return Caption() == "대기" && Enabled("ImgNotReady"); })) << Report();
  const int notReadysBefore = desk_->Trace().HandledCount(kLoggedOn + kNotReady);

  std::uint32_t call = 0;
  if (c.underTheDialog) {
    bool confirmed = false;
    WhenShown("frmNotReady", [&](QWidget* dialog) {
      call = CallArrives();
      dialog->findChild<QRadioButton*>(QStringLiteral("Option1_1"))->setChecked(true);  // 식사
      QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("cmdok")), Qt::LeftButton);
      confirmed = true;
    });
    ASSERT_NO_FATAL_FAILURE(Press("ImgNotReady"));
    ASSERT_TRUE(Until([&] { return confirmed; })) << Report();
    ASSERT_FALSE(HasFatalFailure());
    // The chosen reason went to the switch.
    ASSERT_TRUE(Until([&] {
      const std::optional<AgentStateRequest> last = LastAgentState();
      return last && last->mode == kNotReady && last->reason == 1;
    })) << Report();
  } else {
    call = CallArrives();
    ASSERT_FALSE(HasFailure());
    server_->PushAgentState(kNotReady, 1);
  }
  // The window has handled the not ready that the switch confirms at once, and before it the
  // one the button sends without a reason as it opens the dialog, which no call held back.
  const int expected = notReadysBefore + (c.underTheDialog ? 1 : 0) + (c.switchKeepsIt ? 0 : 1);
  ASSERT_TRUE(Until([&] {
    return desk_->Trace().HandledCount(kLoggedOn + kNotReady) == expected;
  })) << Report();

  // The window shows the call as the switch's call events left it.
  EXPECT_EQ(Caption(), "통화중");
  for (const char* b : {"ImgHangUp", "ImgHold", "ImgConsult"}) EXPECT_TRUE(Enabled(b)) << b;
  for (const char* b : {"ImgMakeCall", "ImgReady", "imgAftCallWork"}) EXPECT_FALSE(Enabled(b)) << b;
  EXPECT_TRUE(boxes_.informed.empty()) << Report();

  // A desk program's dial request is answered "in a call"; nothing is dialled.
  DialClient client;
  ASSERT_TRUE(client.Connect(dialPort, kWindowWait));
  ASSERT_TRUE(client.Send(DialRequestText("SP-100", "0312345678", "K1")));
  std::optional<DialReply> reply;
  ASSERT_TRUE(Until([&] {
    reply = client.Read(std::chrono::milliseconds(5));
    return reply.has_value();
  })) << Report();
  EXPECT_EQ(ReplyField(reply->text, 2), "03") << reply->text;
  EXPECT_EQ(Count(kMakeCallCode), 0u);

  // 전화끊기 clears the call.
  const std::size_t statesBeforeTheClear = server_->AgentStates().size();
  ASSERT_NO_FATAL_FAILURE(Press("ImgHangUp"));
  const std::optional<ctisim::Request> clear = Request(kClearCode);
  ASSERT_TRUE(clear) << Report();
  EXPECT_EQ(FirstParty(*clear).call, call);
  EXPECT_TRUE(Until([&] { return Caption() != "통화중" && Enabled("ImgMakeCall"); })) << Report();
  EXPECT_EQ(Count(kMakeCallCode), 0u);
  if (!c.switchKeepsIt) {
    // The not ready reported during the call holds after it: nothing sent overrules it.
    EXPECT_EQ(Caption(), "식사");
    EXPECT_TRUE(Enabled("ImgReady"));
    EXPECT_EQ(server_->AgentStates().size(), statesBeforeTheClear) << Report();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NotReadyDuringACall,
    ::testing::Values(NotReadyCase{"ReasonDialog_SwitchKeepsIt", true, true},
                      NotReadyCase{"ReasonDialog_ConfirmedAtOnce", true, false},
                      NotReadyCase{"Supervisor_ConfirmedAtOnce", false, false}),
    [](const ::testing::TestParamInfo<NotReadyCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace desk::test
