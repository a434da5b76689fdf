// The program ended (SIGTERM) right after an outbound call's customer page, before the three
// seconds after which the call's recording link goes: the link is sent within the end, or,
// when the recording server does not answer, logged as not sent with its name and URL.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/desk_fixture.h"

namespace desk::test {
namespace {

// A recording server that takes connections and never answers: a listening socket of the test
// that is never accepted from (the system completes the connections and keeps what is sent).
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

struct EndCase {
  const char* name;
  bool recordingServerSilent;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndAfterOutboundPage : public DeskTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndAfterOutboundPage, SendsTheRecordingLinkOrLogsItAsNotSent) {
  const EndCase& c = GetParam();
  SilentServer silent;
  ASSERT_NE(silent.Port(), 0);
  const std::string rec = (c.recordingServerSilent ? silent.BaseUrl() : web_.BaseUrl()) + "/rec/";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn([&](DeskConfig& config) { config.rec = rec; }));
  DialClient client;
  ASSERT_TRUE(client.Connect(DialPort(), kWait));
  const std::optional<DialReply> reply =
      client.Ask(DialRequestText("SP-210", "02-1234-5678", "CUST77"), kWait);
  ASSERT_TRUE(reply) << Report();
  ASSERT_EQ(ReplyField(reply->text, 2), "00") << reply->text;
  const std::string cnid = std::to_string(server_->CurrentCall());

  // The customer page has been called: the end comes well inside its three seconds.
  ASSERT_TRUE(web_.WaitFor(
      [](const HttpRequest& r) { return r.target.rfind("/cust/frmUrlSave.do", 0) == 0; }, kWait))
      << Report();
  desk_->Process()->Signal(SIGTERM);
  const std::optional<int> status = desk_->Process()->WaitExit(kWait);
  ASSERT_TRUE(status) << "still running after the signal\n" << Report();
  EXPECT_EQ(ChildProcess::Describe(*status), "exit 0") << Report();

  const std::string link =
      rec + "CustIdLinkage.jsp?RCallID=" + cnid + "&StartTime=20260102&Ext=4001 &CustId=CUST77";
  if (c.recordingServerSilent) {
    EXPECT_TRUE(desk_->Log().WaitForText("[녹취 링크 전송 실패] " + link, kWait)) << Report();
  } else {
    const std::optional<HttpRequest> linkCall = web_.WaitFor(
        [](const HttpRequest& r) { return r.target.rfind("/rec/", 0) == 0; }, kWait);
    ASSERT_TRUE(linkCall) << Report();
    EXPECT_EQ(linkCall->body, link);
    EXPECT_TRUE(desk_->Log().WaitForText("고객Data  전송 :" + link, kWait)) << Report();
  }
  desk_.reset();  // ended as it should; nothing is left for the fixture to stop
}

INSTANTIATE_TEST_SUITE_P(RecordingServer, EndAfterOutboundPage,
                         ::testing::Values(EndCase{"Answers", false}, EndCase{"Silent", true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace desk::test
