// The desk under a long, hostile run: a thousand inbound calls while the server drops its
// links, is replaced by a standby on its address, answers past the program's waits and sends
// junk and an oversized frame, and a hundred dial-request clients connect, send valid,
// malformed and oversized requests and go away. Afterwards the program still answers, its
// state follows the last events, it holds no descriptor or connection more than before, and
// nothing crashed. DESK_SOAK_CALLS changes the number of calls.
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/e2e/desk_fixture.h"
#include "tests/e2e/harness/process_stats.h"

namespace desk::test {
namespace {

constexpr int kBatch = 25;
constexpr int kDialClients = 100;
// The monitor start that ends the library's (re)connection.
constexpr std::uint8_t kMonitorClass = 0x42;
constexpr std::uint8_t kMonitorCode = 0x1E;

enum class Fault { kDropLink, kResetLink, kStandbyTakesOver, kLateReply, kJunk, kOversizedFrame };
constexpr Fault kFaults[] = {Fault::kDropLink,  Fault::kJunk,          Fault::kLateReply,
                             Fault::kResetLink, Fault::kStandbyTakesOver, Fault::kOversizedFrame};

int SoakCalls() {
  const char* v = std::getenv("DESK_SOAK_CALLS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 1000;
}

// What one dial client does, and what it must hear.
// What the process held at the baseline and at the end, one descriptor a line.
std::string Targets(const std::optional<Descriptors>& before,
                    const std::optional<Descriptors>& after) {
  std::string text;
  for (const auto* d : {&before, &after}) {
    text += d == &before ? "before:\n" : "after:\n";
    if (!*d) continue;
    for (const std::string& t : (*d)->targets) text += "  " + t + "\n";
    for (const std::string& t : (*d)->tcpRows) text += "  tcp " + t + "\n";
  }
  return text;
}

enum class Client { kDial, kShort, kMalformed, kOversized, kSilent, kSendAndLeave };
constexpr Client kClients[] = {Client::kDial,      Client::kShort,  Client::kMalformed,
                               Client::kOversized, Client::kSilent, Client::kSendAndLeave};

class Soak : public DeskTest {
 protected:
  // Pushes calls until `count` more have ended at the desk (each ends with a READY). A call
  // lost with a link is made up for by the next one. False when the desk stops ending calls.
  bool RunCalls(int count) {
    for (int attempts = 0; count > 0 && attempts < 8;) {
      if (!server_->Sim().WaitForLiveConnections(1, kWait)) return false;
      const std::size_t before = server_->CountAgentStates(kReady);
      const int batch = std::min(count, kBatch);
      for (int i = 0; i < batch; ++i) server_->PushWholeCall("0212345678", ++cnid_);
      const std::size_t target = before + static_cast<std::size_t>(batch);
      const bool all = PollUntil([&] { return server_->CountAgentStates(kReady) >= target; },
                                 kWait);
      const int ended =
          static_cast<int>(std::min(server_->CountAgentStates(kReady), target) - before);
      count -= ended;
      calls_ += ended;
      attempts = all ? 0 : attempts + 1;
    }
    return count <= 0;
  }

  void Inflict(Fault fault) {
    ctisim::SimServer& sim = server_->Sim();
    switch (fault) {
      case Fault::kDropLink:
      case Fault::kResetLink: {
        const std::size_t monitors = sim.CountRequests(kMonitorClass, kMonitorCode);
        sim.DropConnections(fault == Fault::kResetLink);
        // The next calls go out once the library has reconnected and monitors again.
        if (!sim.WaitForRequest(kMonitorClass, kMonitorCode, kWait, monitors + 1)) {
          Note("no reconnect after a dropped link");
        }
        break;
      }
      case Fault::kStandbyTakesOver: {
        const std::uint16_t port = server_->Port();
        sim.StopListening();
        ctisim::SimOptions options;
        options.port = port;
        auto standby = std::make_unique<DeskServer>("4001", options);
        standby->EndDialledCalls(true);
        sim.DropConnections();
        server_ = std::move(standby);
        if (!server_->Sim().WaitForRequest(kMonitorClass, kMonitorCode, kWait)) {
          Note("the standby was never opened");
        }
        break;
      }
      case Fault::kLateReply: {
        // The next agent-state request is answered after the program stopped waiting.
        ctisim::ReplyRule late;
        late.shape.delay = std::chrono::milliseconds(3500);
        sim.AddOnceRule(0x41, kAgentStateCode, late);
        break;
      }
      case Fault::kJunk:
        // Bytes that begin no frame, then a whole event frame whose body means nothing. Its
        // length is sent in full: a head whose body never comes would swallow what follows,
        // as it would from any server.
        sim.Send({0x00, 0x13, 0x37, 0xA3, 0x55, 0xFF, 0x01, 0x02, 0xA1, 0x00, 0x03, 0x55, 0xFF,
                  0x01});
        break;
      case Fault::kOversizedFrame: {
        // A frame past the longest the library takes, with every byte its head announces.
        ctisim::Bytes frame(9000, 0x5A);
        const std::size_t length = frame.size() - 3;
        frame[0] = 0xA1;
        frame[1] = static_cast<std::uint8_t>(length >> 8);
        frame[2] = static_cast<std::uint8_t>(length & 0xFF);
        sim.Send(std::move(frame));
        break;
      }
    }
  }

  // One dial client; a text for every reply that is not what its kind must hear.
  void RunClient(Client kind, int index) {
    DialClient client;
    if (!client.Connect(port_, kWait)) return Note("client " + std::to_string(index) + ": no connect");
    const std::string tag = "C" + std::to_string(index);
    switch (kind) {
      case Client::kDial: {
        const std::string request = DialRequestText("SP-100", "02-555-1234", "K" + tag, tag);
        const std::optional<DialReply> r = client.Ask(request, kWait);
        const std::string code = r ? ReplyField(r->text, 2) : "none" + Handled(request);
        // Ready or in one of the soak's calls; never logged out. The window serves a request
        // between two events, so one may come while a dropped link is being made again: not
        // placed, as the library had no connected session for it.
        if (code == "04" && FoundNoConnection(request)) break;
        if (code != "00" && code != "03") Note(tag + " dial: " + code);
        break;
      }
      case Client::kShort: {
        const std::string request = DialRequestText("SP-210", "1 2", "K", tag);
        const std::optional<DialReply> r = client.Ask(request, kWait);
        if (!r || r->text != tag + "|SP-210|01|f3|f4|1 2|f6|K|") {
          Note(tag + " short: " + (r ? r->text : "none" + Handled(request)));
        }
        break;
      }
      case Client::kMalformed: {
        const std::optional<DialReply> r = client.Ask(tag + "|SP-100|x", kWait);
        if (!r || !r->closed || !r->text.empty()) Note(tag + " malformed: not closed");
        break;
      }
      case Client::kOversized: {
        // 64 KiB without a field separator: malformed at its first read.
        client.Send(std::string(64 * 1024, '7'));
        const std::optional<DialReply> r = client.Read(kWait);
        if (r && !r->closed) Note(tag + " oversized: answered " + r->text.substr(0, 40));
        break;
      }
      case Client::kSilent: break;
      case Client::kSendAndLeave:
        client.Send(DialRequestText("SP-100", "123", "K", tag));
        break;
    }
  }

  // Whether the make call of a received request failed for want of a connected session
  // (3014), by the log line that follows the request's.
  bool FoundNoConnection(const std::string& request) const {
    const std::vector<LogLine> lines = desk_->Log().Lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].text == "[RECV]" + request) {
        return lines[i + 1].text == "전화걸기 실패  Ret : 3014";
      }
    }
    return false;
  }

  // For a request that got no reply: how far the program got with it, by its log.
  std::string Handled(const std::string& request) const {
    const std::string tag = request.substr(0, request.find('|') + 1);
    const bool received = desk_->Log().Count("[RECV]" + request) > 0;
    const bool answered = desk_->Log().Count("[SEND]" + tag) > 0;
    return std::string(" (logged as received: ") + (received ? "yes" : "no") +
           ", a reply to its tag logged: " + (answered ? "yes" : "no") + ")";
  }

  void Note(const std::string& text) {
    std::lock_guard<std::mutex> lock(notes_mu_);
    notes_.push_back(text);
  }

  std::uint32_t cnid_ = 90000;
  std::atomic<int> calls_{0};
  std::uint16_t port_ = 0;
  std::mutex notes_mu_;
  std::vector<std::string> notes_;
};

TEST_F(Soak, ThousandCallsThroughLinkFaultsAndDialClients) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn([](DeskConfig& c) { c.autoReady = true; }));
  server_->EndDialledCalls(true);
  port_ = DialPort();
  const pid_t pid = desk_->Pid();

  // Warm up what the program opens once (the web client, the first dial connection), then
  // take its descriptors as the baseline.
  ASSERT_TRUE(RunCalls(kBatch)) << Report();
  RunClient(Client::kShort, 0);
  ASSERT_TRUE(web_.WaitForCount(kBatch, kWait));
  std::optional<Descriptors> baseline;
  ASSERT_TRUE(PollUntil([&] {
    baseline = OpenDescriptors(pid);
    return baseline && baseline->tcp == 2;  // the CTI link and the dial listener
  }, kWait)) << "TCP sockets after the warm-up: " << (baseline ? baseline->tcp : -1) << "\n"
              << Targets(baseline, std::nullopt);

  const int total = SoakCalls();
  std::thread clients([&] {
    for (int i = 0; i < kDialClients; ++i) {
      // Spread over the run: client i goes once i% of the calls have ended.
      PollUntil([&] { return calls_ >= total * i / kDialClients; }, std::chrono::minutes(3));
      RunClient(kClients[i % std::size(kClients)], i + 1);
    }
  });
  int batches = 0;
  bool going = true;
  while (going && calls_ < total) {
    going = RunCalls(std::min(kBatch, total - calls_));
    Inflict(kFaults[batches++ % std::size(kFaults)]);
  }
  clients.join();
  ASSERT_TRUE(going) << "the desk stopped ending calls after " << calls_ << "\n" << Report();
  ASSERT_TRUE(RunCalls(1)) << Report();  // past the last fault
  for (const std::string& note : notes_) ADD_FAILURE() << note;

  // Still answering, and in the state of the last events. A READY's answer (the agent-state
  // event) may still be behind the call's first events; once the program has met the
  // established call it sends nothing more, so after everything queued has gone out a second
  // established event is the last thing it hears.
  ASSERT_TRUE(desk_->Running()) << Report();
  // Call ids start again on each server: the log lines are told apart by the call's UEI.
  const std::uint32_t call = server_->PushDelivered("0311112222", "SOAKEND", std::nullopt);
  server_->PushEstablished(++cnid_);
  const std::string established = "[EVENT orbaEK_Established]SOAKEND-" + std::to_string(call);
  ASSERT_TRUE(desk_->Log().WaitForText(established, kWait)) << Report();
  ASSERT_TRUE(server_->Sim().WaitUntilSent(kWait));
  server_->PushEstablished(cnid_);
  ASSERT_TRUE(desk_->Log().WaitForText(established, kWait, 2)) << Report();
  // Both established events' customer-field notifications have been answered (the desk logs
  // each once its answer has come).
  constexpr char kFieldSent[] = "고객Data  전송 :";
  ASSERT_TRUE(desk_->Log().WaitForText("CNID= " + std::to_string(cnid_) + "&", kWait, 2))
      << Report();
  DialClient probe;
  ASSERT_TRUE(probe.Connect(port_, kWait));
  std::optional<DialReply> r = probe.Ask(DialRequestText("SP-100", "4321", "P", "P1"), kWait);
  ASSERT_TRUE(r);
  EXPECT_EQ(ReplyField(r->text, 2), "03") << r->text;
  const std::size_t readies = server_->CountAgentStates(kReady);
  server_->PushCleared();
  ASSERT_TRUE(PollUntil([&] { return server_->CountAgentStates(kReady) > readies; }, kWait));
  const std::size_t fieldsSent = desk_->Log().Count(kFieldSent);
  r = probe.Ask(DialRequestText("SP-100", "4321", "P", "P2"), kWait);
  ASSERT_TRUE(r);
  EXPECT_EQ(ReplyField(r->text, 2), "00") << r->text;
  probe.Close();
  // The placed call's own notification has been answered too: its web connection is open
  // before the count below, never after it.
  ASSERT_TRUE(PollUntil([&] { return desk_->Log().Count(kFieldSent) > fieldsSent; }, kWait))
      << "the placed call's customer-field notification\n" << Report();

  // Nothing left open: the descriptors of the warm-up, one CTI link, no dial connection. The
  // placed call's established event sends a customer-field notification of its own, whose web
  // connection lives until the web server closes it as idle: waited for, not counted as left.
  std::optional<Descriptors> after;
  const bool settled = PollUntil([&] {
    after = OpenDescriptors(pid);
    return after && after->total <= baseline->total && after->tcp == baseline->tcp &&
           EstablishedTcp(pid).value_or(-1) == 1;
  }, kWait);
  EXPECT_TRUE(settled) << "descriptors " << (after ? after->total : -1) << " after, "
                       << baseline->total << " before; TCP sockets "
                       << (after ? after->tcp : -1) << "\n" << Targets(baseline, after);
  EXPECT_EQ(EstablishedTcp(pid).value_or(-1), 1);
  EXPECT_EQ(server_->Sim().LiveConnections(), 1);
  EXPECT_EQ(desk_->Output().find("Sanitizer"), std::string::npos) << desk_->Output();
  EXPECT_EQ(desk_->Output().find("runtime error"), std::string::npos) << desk_->Output();
  RecordProperty("calls", calls_.load());
  RecordProperty("batches", batches);
}

}  // namespace
}  // namespace desk::test
