// A call comes while the not-ready reason dialog is open: it rings and is answered while the
// dialog's loop runs. When the agent then picks a reason and confirms it, the reason goes to the
// switch (this one keeps it for the call's end), and the window goes on showing the call: the
// call can be hung up, and a desk program's dial request is answered "in a call" and dials
// nothing.
#include <QRadioButton>
#include <QTest>

#include "tests/e2e/desk_fixture.h"
#include "tests/e2e/harness/process_stats.h"
#include "tests/e2e/window_fixture.h"

namespace desk::test {
namespace {

constexpr char kCaller[] = "0212345678";

class CallUnderDialog : public WindowTest {
 protected:

  // The last agent-state request the switch received.
  std::optional<AgentStateRequest> LastAgentState() const {
    const std::vector<AgentStateRequest> all = server_->AgentStates();
    if (all.empty()) return std::nullopt;
    return all.back();
  }
};

TEST_F(CallUnderDialog, AReasonConfirmedOverACallLeavesTheCallsButtons) {
  const std::vector<std::uint16_t> before = ListeningTcpPorts(::getpid());
  ASSERT_NO_FATAL_FAILURE(
      StartLoggedIn(kNotReady, [](DeskConfig& config) { config.database = true; }));
  server_->KeepStatesForTheCallsEnd(true);
  const std::uint16_t dialPort = DialPortAfterStart(before);
  ASSERT_NE(dialPort, 0) << Report();
  ASSERT_NO_FATAL_FAILURE(Press("ImgReady"));  // ready first, so that not ready can be pressed
  ASSERT_TRUE(Until([&] { return Caption() == "대기" && Enabled("ImgNotReady"); })) << Report();

  bool confirmed = false;
  std::uint32_t call = 0;
  WhenShown("frmNotReady", [&](QWidget* dialog) {
    call = server_->PushDelivered(kCaller, "", std::nullopt);
    ASSERT_TRUE(Until([&] { return Enabled("ImgAnswer"); })) << Report();
    server_->PushEstablished(90001);
    ASSERT_TRUE(Until([&] { return Caption() == "통화중" && Enabled("ImgHold"); })) << Report();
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

  // The window shows the call as the switch's events left it.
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
  ASSERT_NO_FATAL_FAILURE(Press("ImgHangUp"));
  const std::optional<ctisim::Request> clear = Request(kClearCode);
  ASSERT_TRUE(clear) << Report();
  EXPECT_EQ(FirstParty(*clear).call, call);
  EXPECT_TRUE(Until([&] { return Caption() != "통화중" && Enabled("ImgMakeCall"); })) << Report();
  EXPECT_EQ(Count(kMakeCallCode), 0u);
}

}  // namespace
}  // namespace desk::test
