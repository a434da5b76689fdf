// The web stand-in ends at once on SIGTERM, also while a client that sends nothing is
// connected (its request may take up to --timeout-ms, here an hour): the client is closed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/desk_log.h"
#include "tests/e2e/harness/process_stats.h"

#ifndef CMDLINE_WEBSIM
#define CMDLINE_WEBSIM ""
#endif

namespace desk {
namespace {

// Far below the client's hour, and long enough for a busy machine.
constexpr std::chrono::milliseconds kWait{20000};

TEST(WebsimStop, SigtermEndsItAtOnceAndClosesAnIdleClient) {
  if (CMDLINE_WEBSIM[0] == '\0') GTEST_SKIP() << "the program is not built";
  vomtel::test::TempDir dir;
  ChildOptions o;
  o.program = CMDLINE_WEBSIM;
  o.args = {"--port", "0", "--timeout-ms", "3600000"};
  o.outputFile = dir / "out.txt";
  ChildProcess web(o);
  ASSERT_TRUE(web.Started()) << web.Error();
  std::vector<std::uint16_t> ports;
  ASSERT_TRUE(PollUntil([&] { return !(ports = ListeningTcpPorts(web.Pid())).empty(); }, kWait));

  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(ports.front());
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  // Accepted: the server waits for this client's request.
  ASSERT_TRUE(PollUntil([&] { return EstablishedTcp(web.Pid()).value_or(0) > 0; }, kWait));

  web.Signal(SIGTERM);
  const std::optional<int> status = web.WaitExit(kWait);
  ASSERT_TRUE(status) << "still running " << kWait.count() << " ms after SIGTERM";
  EXPECT_EQ(ChildProcess::Describe(*status), "exit 0");
  pollfd p{client, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 0), 1) << "the client was not closed";
  char byte;
  EXPECT_EQ(::recv(client, &byte, 1, 0), 0);
  ::close(client);
  EXPECT_NE(vomtel::test::ReadFile(dir / "out.txt").find("websim stopped"), std::string::npos);
}

}  // namespace
}  // namespace desk
