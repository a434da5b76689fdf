// vomtel_echo: calls against a server whose replies do not echo the request numbers, through
// the library's C interface. Every hold's reply carries the call id it was sent as its result
// and echoes either one fixed number (--lag 0: the number of the call that is answered late)
// or the request's number less `lag`. One call (--late-call K, 1-based) is answered
// `late-ms` after it came, past the library's 3-s reply wait; `after` calls follow it. Prints
// what the late call returned and how many of the calls after it did not return their own
// result, with their results.
//
//   vomtel_echo [--lag N] [--late-call K] [--late-ms MS] [--after N]
//
// Defaults: a fixed number, the 5th call answered 4000 ms late, 100 calls after it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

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

struct Options {
  int lag = 0;
  int lateCall = 5;
  int lateMs = 4000;
  int after = 100;
};

int Hold(int gate, std::int32_t call) {
  ConnectionId id{};
  id.CallId = call;
  std::snprintf(id.Device, sizeof id.Device, "%s", vomtel::bench::kAgentDn);
  return vomtelHoldCall(gate, 0, &id, 0, nullptr);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string fault;
  if (!vomtel::bench::ParseProbeOptions<Options>(argc, argv,
                                                 {{"--lag", 1000, &Options::lag},
                                                  {"--late-call", 1000, &Options::lateCall, 1},
                                                  {"--late-ms", 60000, &Options::lateMs},
                                                  {"--after", 100000, &Options::after}},
                                                 options, fault)) {
    std::fprintf(stderr, "vomtel_echo: %s\n", fault.c_str());
    return 2;
  }
  const vomtel::bench::WorkDir dir{vomtel::bench::BenchIni{0, 60000}};
  if (!dir.ok()) {
    std::fprintf(stderr, "vomtel_echo: cannot make a working directory\n");
    return 1;
  }
  const auto server = vomtel::bench::StartServer();
  ctisim::SimServer& sim = *server;
  std::atomic<int> first{-1};  // the first hold's request number
  ctisim::ReplyRule hold;
  hold.hook = [&](const ctisim::Request& request) {
    int expected = -1;
    first.compare_exchange_strong(expected, request.number);
    const int late = (first + options.lateCall - 1) & 0xFFFF;
    const std::uint16_t echo = static_cast<std::uint16_t>(
        options.lag == 0 ? late : (request.number - options.lag) & 0xFFFF);
    const std::uint32_t call = (std::uint32_t{request.body[6]} << 24) |
                               (std::uint32_t{request.body[7]} << 16) |
                               (std::uint32_t{request.body[8]} << 8) | request.body[9];
    const ctisim::Bytes reply = ctisim::ReplyFrame(
        {request.cls, request.code, request.version, request.word}, call, echo);
    if (request.number != late) return std::vector<ctisim::Bytes>{reply};
    ctisim::SendShape shape;
    shape.delay = milliseconds(options.lateMs);
    sim.Send(reply, request.connection, shape);
    return std::vector<ctisim::Bytes>{};
  };
  sim.SetRule(kCallClass, kHoldCode, hold);
  const vomtel::bench::SimGate gate(sim);
  if (!gate.ok()) {
    std::fprintf(stderr, "vomtel_echo: open failed: %d\n", gate.Result());
    return 1;
  }

  constexpr std::int32_t kFirstCall = 7001;
  std::optional<int> lateResult;
  int notOwn = 0;
  std::map<int, int> notOwnResults;
  const int calls = options.lateCall + options.after;
  const auto start = Clock::now();
  for (int i = 1; i <= calls; ++i) {
    const std::int32_t call = kFirstCall + i - 1;
    const int result = Hold(gate.Gate(), call);
    if (i == options.lateCall) {
      lateResult = result;
    } else if (i > options.lateCall && result != call) {
      ++notOwn;
      ++notOwnResults[result];
    }
  }
  const double took = Seconds(Clock::now() - start);
  std::printf("replies echo %s; call %d answered %d ms late, %d calls after it (%.1f s in all)\n",
              options.lag == 0 ? "one fixed number"
                               : ("the request number less " + std::to_string(options.lag)).c_str(),
              options.lateCall, options.lateMs, options.after, took);
  std::printf("the late call returned: %d\n", lateResult.value_or(0));
  std::printf("calls after it that did not return their own result: %d of %d\n", notOwn,
              options.after);
  for (const auto& [result, count] : notOwnResults) {
    std::printf("  %d x %d\n", count, result);
  }
  return 0;
}
