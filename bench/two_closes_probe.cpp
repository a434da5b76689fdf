// vomtel_two_closes: gates closed by two threads at once while their callers call, through the
// library's C interface. Each round opens the gates (one simulator each), lets every gate's
// callers hold calls for a while, then closes each gate from `closers` threads, the later ones
// `close-gap-ms` after the first. Each hold's reply carries the call id it was sent as its
// result, and the simulator notes every call id it answered; the monitor stop's reply comes
// `monitor-stop-ms` late. Prints the rounds, the gate closes whose close request never reached
// the server, and the calls that returned 3014 although the server had answered them.
//
//   vomtel_two_closes [--gates N] [--callers N] [--seconds S] [--closers N] [--close-gap-ms MS]
//                     [--monitor-stop-ms MS] [--run-ms MS]
//
// Defaults: 4 gates, 8 callers a gate, 20 s, 2 closers at once, a monitor stop answered
// 500 ms late, 300 ms of calls a round.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/probe_options.h"
#include "bench/sim_gate.h"
#include "bench/work_dir.h"
#include "tools/ctisim/frame.h"
#include "vomtel/vomtel.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint8_t kCallClass = 0x41;
constexpr std::uint8_t kHoldCode = 0x5A;
constexpr std::uint8_t kMonitorClass = 0x42;
constexpr std::uint8_t kMonitorStopCode = 0x28;
constexpr std::uint8_t kSessionClass = 0x45;
constexpr std::uint8_t kCloseCode = 0x1E;
constexpr int kNotConnected = 3014;
constexpr int kNoSession = 3007;

struct Options {
  int gates = 4;
  int callers = 8;
  int seconds = 20;
  int closers = 2;
  int closeGapMs = 0;
  int monitorStopMs = 500;
  int runMs = 300;
};

// The call ids a server answered, across every gate.
class Answered {
 public:
  void Add(std::int32_t call) {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls_.insert(call);
  }
  bool Has(std::int32_t call) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_.count(call) != 0;
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::int32_t> calls_;
};

// Holds answered at once with the call id as the result; the monitor stop answered late.
void Script(ctisim::SimServer& server, Answered& answered, const Options& options) {
  ctisim::ReplyRule hold;
  hold.hook = [&answered](const ctisim::Request& request) {
    const std::uint32_t call = (std::uint32_t{request.body[6]} << 24) |
                               (std::uint32_t{request.body[7]} << 16) |
                               (std::uint32_t{request.body[8]} << 8) | request.body[9];
    answered.Add(static_cast<std::int32_t>(call));
    return std::vector<ctisim::Bytes>{ctisim::ReplyFrame(
        {request.cls, request.code, request.version, request.word}, call, request.number)};
  };
  server.SetRule(kCallClass, kHoldCode, hold);
  ctisim::ReplyRule stop;
  stop.shape.delay = milliseconds(options.monitorStopMs);
  server.SetRule(kMonitorClass, kMonitorStopCode, stop);
}

int Hold(int gate, std::int32_t call) {
  ConnectionId id{};
  id.CallId = call;
  std::snprintf(id.Device, sizeof id.Device, "%s", vomtel::bench::kAgentDn);
  return vomtelHoldCall(gate, 0, &id, 0, nullptr);
}

struct Tally {
  int rounds = 0;
  int closes = 0;
  int closesWithoutRequest = 0;
  long long calls = 0;
  int cutAfterAnswer = 0;       // once the closes had begun
  int lostBeforeClose = 0;      // 3014 after the server answered, before any close began
  long long ownAtClose = 0;     // calls running at the close that returned their own result
  std::map<int, long long> otherAtClose;  // the other results of the calls running then
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string fault;
  if (!vomtel::bench::ParseProbeOptions<Options>(argc, argv,
                                                 {{"--gates", 64, &Options::gates},
                                                  {"--callers", 256, &Options::callers},
                                                  {"--seconds", 86400, &Options::seconds},
                                                  {"--closers", 16, &Options::closers},
                                                  {"--close-gap-ms", 60000, &Options::closeGapMs},
                                                  {"--monitor-stop-ms", 2500, &Options::monitorStopMs},
                                                  {"--run-ms", 60000, &Options::runMs}},
                                                 options, fault)) {
    std::fprintf(stderr, "vomtel_two_closes: %s\n", fault.c_str());
    return 2;
  }
  const vomtel::bench::WorkDir dir{vomtel::bench::BenchIni{0, 10000}};
  if (!dir.ok()) {
    std::fprintf(stderr, "vomtel_two_closes: cannot make a working directory\n");
    return 1;
  }
  Answered answered;
  std::vector<std::unique_ptr<ctisim::SimServer>> servers;
  for (int g = 0; g < options.gates; ++g) {
    servers.push_back(vomtel::bench::StartServer());
    Script(*servers.back(), answered, options);
  }

  Tally tally;
  std::atomic<std::int32_t> nextCall{100000};  // above every result code
  const auto end = Clock::now() + std::chrono::seconds(options.seconds);
  while (Clock::now() < end) {
    std::vector<std::unique_ptr<vomtel::bench::SimGate>> gates;
    std::vector<std::size_t> closesBefore;
    for (const auto& server : servers) {
      closesBefore.push_back(server->CountRequests(kSessionClass, kCloseCode));
      gates.push_back(std::make_unique<vomtel::bench::SimGate>(*server));
      if (!gates.back()->ok()) {
        std::fprintf(stderr, "vomtel_two_closes: open failed: %d\n", gates.back()->Result());
        return 1;
      }
    }
    std::mutex mutex;
    std::vector<std::thread> callers;
    std::atomic<bool> closing{false};
    for (const auto& gate : gates) {
      for (int c = 0; c < options.callers; ++c) {
        callers.emplace_back([&, number = gate->Gate()] {
          for (;;) {
            const bool closeBegun = closing;
            const std::int32_t call = nextCall++;
            const int result = Hold(number, call);
            const std::lock_guard<std::mutex> lock(mutex);
            ++tally.calls;
            const bool atClose = closing;
            if (atClose) ++(result == call ? tally.ownAtClose : tally.otherAtClose[result]);
            if (result == kNotConnected && answered.Has(call)) {
              ++(atClose ? tally.cutAfterAnswer : tally.lostBeforeClose);
            }
            if (result == kNoSession || closeBegun) return;
          }
        });
      }
    }
    std::this_thread::sleep_for(milliseconds(options.runMs));
    closing = true;
    std::vector<std::thread> closers;
    for (const auto& gate : gates) {
      for (int k = 0; k < options.closers; ++k) {
        closers.emplace_back([&, k, number = gate->Gate()] {
          std::this_thread::sleep_for(milliseconds(options.closeGapMs) * k);
          vomtelCloseServer(number, 0);
        });
      }
    }
    for (std::thread& closer : closers) closer.join();
    for (std::thread& caller : callers) caller.join();
    // The close request goes out without a reply: the servers get a second to read it.
    const auto readBy = Clock::now() + milliseconds(1000);
    for (std::size_t g = 0; g < servers.size(); ++g) {
      const auto left = std::chrono::duration_cast<milliseconds>(readBy - Clock::now());
      const bool sent = servers[g]->WaitForRequestMatching(
          [](const ctisim::Request& r) { return r.cls == kSessionClass && r.code == kCloseCode; },
          std::max(left, milliseconds(0)), closesBefore[g] + 1).has_value();
      ++tally.closes;
      if (!sent) ++tally.closesWithoutRequest;
    }
    gates.clear();  // closed already: the second close of each is a no-op
    ++tally.rounds;
  }

  std::printf("%d gates x %d callers, %d s, %d closers a gate %d ms apart, monitor stop "
              "answered %d ms late\n",
              options.gates, options.callers, options.seconds, options.closers,
              options.closeGapMs, options.monitorStopMs);
  std::printf("rounds: %d, calls: %lld\n", tally.rounds, tally.calls);
  std::printf("gate closes whose close request never reached the server: %d of %d\n",
              tally.closesWithoutRequest, tally.closes);
  std::printf("calls that returned 3014 after the server had answered them: %d\n",
              tally.cutAfterAnswer);
  std::printf("  (and %d before any close began)\n", tally.lostBeforeClose);
  std::printf("calls running at the close: %lld returned their own result\n", tally.ownAtClose);
  for (const auto& [result, count] : tally.otherAtClose) {
    std::printf("  %lld x %d\n", count, result);
  }
  return 0;
}
