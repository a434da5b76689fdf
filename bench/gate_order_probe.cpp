// vomtel_gate_order: callers sharing one gate against a server that reads slowly, through the
// library's C interface. Each caller makes calls one after another for the run's time, then
// the gate is closed while they still wait. Prints the longest call, the most later calls that
// ended before one call did (overtakes), the close's time and what the calls cut off by the
// close returned. Overtakes are counted among the calls that ended before the close.
//
//   vomtel_gate_order [--callers N] [--seconds S] [--pace-ms MS]
//
// Defaults: 8 callers, 90 s, a server reading one byte of each client every 1000 ms.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/probe_options.h"
#include "bench/sim_gate.h"
#include "bench/work_dir.h"
#include "vomtel/vomtel.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int callers = 8;
  int seconds = 90;
  int paceMs = 1000;
};

struct Call {
  Clock::time_point start;
  Clock::time_point end;
  int result = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string fault;
  if (!vomtel::bench::ParseProbeOptions<Options>(
          argc, argv,
          {{"--callers", 1024, &Options::callers, 1},
           {"--seconds", 86400, &Options::seconds, 1},
           {"--pace-ms", 3600000, &Options::paceMs, 1}},
          options, fault)) {
    std::fprintf(stderr, "vomtel_gate_order: %s\n", fault.c_str());
    std::fprintf(stderr, "usage: vomtel_gate_order [--callers N] [--seconds S] [--pace-ms MS]\n");
    return 2;
  }
  const vomtel::bench::WorkDir dir{vomtel::bench::BenchIni{0, 10000}};
  if (!dir.ok()) {
    std::fprintf(stderr, "vomtel_gate_order: cannot make a working directory\n");
    return 1;
  }
  const auto server = vomtel::bench::StartServer();
  const vomtel::bench::SimGate gate(*server);
  if (!gate.ok()) {
    std::fprintf(stderr, "vomtel_gate_order: open failed: %d\n", gate.Result());
    return 1;
  }
  server->SetReadPace(1, std::chrono::milliseconds(options.paceMs));

  std::mutex mutex;
  std::vector<Call> calls;
  std::atomic<bool> stop{false};
  std::vector<std::thread> callers;
  for (int i = 0; i < options.callers; ++i) {
    callers.emplace_back([&] {
      while (!stop) {
        Call call;
        call.start = Clock::now();
        call.result = vomtel::bench::MakeCall(gate.Gate());
        call.end = Clock::now();
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  stop = true;
  const auto closeStart = Clock::now();
  vomtelCloseServer(gate.Gate(), 0);
  const auto closeEnd = Clock::now();
  for (std::thread& caller : callers) caller.join();

  // An overtake: a call that began at least kLater after another ended before it. Calls that
  // began closer together than that may have reached the gate in either order.
  constexpr auto kLater = std::chrono::milliseconds(10);
  double longest = 0;
  int mostOvertakes = 0;
  std::map<int, int> results;     // of the calls that ended before the close began
  std::map<int, int> cutResults;  // of the calls still running when it began
  for (const Call& call : calls) {
    longest = std::max(longest, Seconds(call.end - call.start));
    ++(call.end < closeStart ? results : cutResults)[call.result];
    if (call.end >= closeStart) continue;  // the close ended it
    const auto overtakes = std::count_if(calls.begin(), calls.end(), [&](const Call& other) {
      return other.start >= call.start + kLater && other.end < call.end;
    });
    mostOvertakes = std::max(mostOvertakes, static_cast<int>(overtakes));
  }
  std::printf("callers %d, %d s, server reading 1 byte every %d ms\n", options.callers,
              options.seconds, options.paceMs);
  std::printf("calls: %zu\n", calls.size());
  std::printf("longest call: %.1f s\n", longest);
  std::printf("most overtakes of one call: %d\n", mostOvertakes);
  std::printf("close: %.1f s\n", Seconds(closeEnd - closeStart));
  for (const auto& [result, count] : results) {
    std::printf("  before the close: %d x %d\n", count, result);
  }
  for (const auto& [result, count] : cutResults) {
    std::printf("  running at the close: %d x %d\n", count, result);
  }
  return 0;
}
