// vomtel_pairing: calls through the library's C interface after time-outs, against servers that
// echo the request numbers and servers that do not. Holds and retrieves alternate, each reply
// carries its call's own id as the result, and the server answers in order; the replies of
// `stalled` calls in a row (from the 20th request on) come `late-ms` after they were asked,
// past the 3-s reply wait. Prints, per server and caller count: the calls that returned another
// call's result, the calls that failed (3013, 3014), and the calls in all.
//
//   vomtel_pairing [--calls N] [--callers 1|2] [--stalled N] [--late-ms MS] [--server S]
//
// Servers (--server): 0 echoes every number; 1 echoes one fixed number for holds; 2 one fixed
// number for every kind; 3 one fixed number until the 100th request, then every number; 4 one
// fixed number for every kind, each reply sent 20 ms after its request.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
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
constexpr std::uint8_t kRetrieveCode = 0x78;
constexpr std::uint16_t kFixed = 0x4242;
constexpr int kStallFrom = 20;     // the first stalled request (0-based)
constexpr int kEchoFrom = 100;     // server 3: the first request whose number it echoes
constexpr int kPacedMs = 20;       // server 4: every reply this late

struct Options {
  int calls = 300;  // per caller
  int callers = 1;
  int stalled = 1;
  int lateMs = 4000;
  int server = 0;
};

const char* const kServers[] = {"echoes every number", "one fixed number for holds",
                                "one fixed number for every kind",
                                "one fixed number, every number from the 100th request",
                                "one fixed number, sends 20 ms late"};

ConnectionId Call(std::int32_t call) {
  ConnectionId id{};
  id.CallId = call;
  std::snprintf(id.Device, sizeof id.Device, "%s", vomtel::bench::kAgentDn);
  return id;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string fault;
  if (!vomtel::bench::ParseProbeOptions<Options>(argc, argv,
                                                 {{"--calls", 100000, &Options::calls, 1},
                                                  {"--callers", 2, &Options::callers, 1},
                                                  {"--stalled", 100, &Options::stalled},
                                                  {"--late-ms", 60000, &Options::lateMs},
                                                  {"--server", 4, &Options::server}},
                                                 options, fault)) {
    std::fprintf(stderr, "vomtel_pairing: %s\n", fault.c_str());
    return 2;
  }
  const vomtel::bench::WorkDir dir{vomtel::bench::BenchIni{0, 60000}};
  if (!dir.ok()) {
    std::fprintf(stderr, "vomtel_pairing: cannot make a working directory\n");
    return 1;
  }
  const auto server = vomtel::bench::StartServer();
  ctisim::SimServer& sim = *server;
  std::mutex mutex;
  int requests = 0;
  ctisim::ReplyRule rule;
  rule.hook = [&](const ctisim::Request& request) {
    int index = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      index = requests++;
    }
    const bool fixedKind = options.server == 2 || options.server == 4 ||
                           (options.server == 1 && request.code == kHoldCode) ||
                           (options.server == 3 && index < kEchoFrom);
    const std::uint32_t call = request.Fields().GetU32();  // the call id held or retrieved
    ctisim::SendShape shape;
    shape.in_order = true;
    if (options.server == 4) shape.delay = milliseconds(kPacedMs);
    if (index >= kStallFrom && index < kStallFrom + options.stalled) {
      shape.delay = milliseconds(options.lateMs);
    }
    sim.Send(ctisim::ReplyFrame({request.cls, request.code, request.version, request.word}, call,
                                fixedKind ? kFixed : request.number),
             request.connection, shape);
    return std::vector<ctisim::Bytes>{};
  };
  sim.SetRule(kCallClass, kHoldCode, rule);
  sim.SetRule(kCallClass, kRetrieveCode, rule);
  const vomtel::bench::SimGate gate(sim);
  if (!gate.ok()) {
    std::fprintf(stderr, "vomtel_pairing: open failed: %d\n", gate.Result());
    return 1;
  }

  std::atomic<int> wrong{0};
  std::atomic<int> failed{0};
  auto caller = [&](int who) {
    for (int i = 0; i < options.calls; ++i) {
      const auto call = static_cast<std::int32_t>(100000 * (who + 1) + i);
      ConnectionId id = Call(call);
      const int result = i % 2 == 0 ? vomtelHoldCall(gate.Gate(), 0, &id, 0, nullptr)
                                    : vomtelRetrieveCall(gate.Gate(), 0, &id, nullptr);
      if (result == call) continue;
      if (result == 3013 || result == 3014) {
        ++failed;
      } else {
        ++wrong;
      }
    }
  };
  const auto start = Clock::now();
  std::vector<std::thread> others;
  for (int who = 1; who < options.callers; ++who) others.emplace_back(caller, who);
  caller(0);
  for (std::thread& t : others) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("server %s, %d caller(s), %d stalled: %d calls, %d with another call's result, "
              "%d failed (%.1f s)\n",
              kServers[options.server], options.callers, options.stalled,
              options.calls * options.callers, wrong.load(), failed.load(), took);
  return wrong.load() == 0 ? 0 : 3;
}
