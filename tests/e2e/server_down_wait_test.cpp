// The server going away under a logged-in desk while nothing takes its place: the library waits
// some seconds for a server of the gate to come back before it reports them all down. The
// window must not freeze meanwhile: dial requests are answered at once, a SIGTERM ends the
// program at once; afterwards the desk shows the logged-out state as before.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/desk_fixture.h"

namespace desk::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kDownLine[] = "[EVENT orbaEK_CCSEDown]";

// The longest a dial request or a signal may wait for the window's loop: well below the
// library's wait (about 5 s), well above a busy machine's answer.
constexpr std::chrono::milliseconds kPrompt{2000};
// How often the dial requests come while the library waits.
constexpr std::chrono::milliseconds kAskEvery{50};

// Gone, as a server killed: the link ends and connects are refused. The stopped server keeps its
// port bound, so that no server of another test, given the port, answers the desk's reconnects.
void ServerGone(DeskServer& server) {
  server.Sim().StopListening();
  server.Sim().DropConnections();
}

double Ms(std::chrono::nanoseconds d) { return std::chrono::duration<double, std::milli>(d).count(); }

TEST_F(DeskTest, ServerGoneDialRequestsAreAnsweredWhileTheLibraryWaits) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  DialClient client;
  ASSERT_TRUE(client.Connect(DialPort(), kWait));

  ServerGone(*server_);
  // Requests that dial nothing (a number too short), one every kAskEvery, from the server's end
  // until the desk has heard that the servers are down.
  std::chrono::nanoseconds longest{0};
  int asked = 0;
  while (desk_->Log().Count(kDownLine) == 0) {
    const std::string tag = "W" + std::to_string(asked++);
    const std::optional<DialReply> reply =
        client.Ask(DialRequestText("SP-100", "1-2-3", "K", tag), kWait);
    ASSERT_TRUE(reply && !reply->closed) << "request " << tag << "\n" << Report();
    EXPECT_EQ(ReplyField(reply->text, 0), tag);
    longest = std::max(longest, reply->elapsed);
    std::this_thread::sleep_for(kAskEvery);
    ASSERT_LT(asked, 100000) << Report();
  }
  std::cout << asked << " dial requests until the servers were reported down; the longest "
            << "answer " << Ms(longest) << " ms\n";
  EXPECT_LT(longest, kPrompt) << "the window's loop waited with the library\n" << Report();

  // Then as before: the desk is logged out.
  const std::optional<DialReply> reply =
      client.Ask(DialRequestText("SP-100", "1234", "K", "T9"), kWait);
  ASSERT_TRUE(reply) << Report();
  EXPECT_EQ(ReplyField(reply->text, 2), "02") << "logged out\n" << Report();
  EXPECT_EQ(desk_->Log().Count(kDownLine), 1u) << Report();
}

// Whether the event control's timer ticked while a fetch of it waited in the library: in the
// control's trace from line `from` on, a tick whose fetch has not returned and a later tick,
// before the servers were reported down (after that a tick fetches nothing).
bool TickedWhileAFetchWaited(const std::vector<std::string>& trace, std::size_t from) {
  bool fetchOut = false;  // a tick was logged, and no fetch has returned since
  for (std::size_t i = from; i < trace.size(); ++i) {
    const std::string& line = trace[i];
    if (line.find("orbaEK_CCSEDown") != std::string::npos) return false;
    if (line.rfind("getevent return [", 0) == 0) fetchOut = false;
    if (line.rfind("event timer id [3333]", 0) == 0) {
      if (fetchOut) return true;
      fetchOut = true;
    }
  }
  return false;
}

TEST_F(DeskTest, SigtermWhileTheLibraryWaitsForTheServerEndsTheProgramAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
  const std::size_t from = desk_->Trace().Lines().size();
  ServerGone(*server_);
  // The control's timer ticks on while its fetch waits in the library: the signal comes then.
  const auto deadline = Clock::now() + kWait;
  while (!TickedWhileAFetchWaited(desk_->Trace().Lines(), from)) {
    ASSERT_LT(Clock::now(), deadline) << "the window's loop did not run while the library "
                                         "waited\n" << Report();
    std::this_thread::sleep_for(10ms);
  }

  const auto signalled = Clock::now();
  desk_->Process()->Signal(SIGTERM);
  const std::optional<int> status = desk_->Process()->WaitExit(kWait);
  const auto took = Clock::now() - signalled;
  ASSERT_TRUE(status) << "still running after the signal\n" << Report();
  EXPECT_EQ(ChildProcess::Describe(*status), "exit 0") << Report();
  std::cout << "ended " << Ms(took) << " ms after the signal\n";
  EXPECT_LT(took, kPrompt) << Report();
  EXPECT_TRUE(desk_->Log().WaitForText("SoftPhone LogOut Start", kWait)) << Report();
  desk_.reset();  // ended as it should; nothing is left for the fixture to stop
}

}  // namespace
}  // namespace desk::test
