// Runs a call that opens a FIFO on a thread of its own: when it has not returned within the
// limit it is blocked in an open, and the FIFO's other end is opened and closed until it
// returns (so the test goes on to fail instead of hanging, however often the call opens it).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace vomtel::test {

// How long a call that should refuse a FIFO at once may take before it counts as blocked.
inline constexpr std::chrono::seconds kBlockedLimit{20};

template <class F>
auto CallUnblocked(const std::string& fifo, F call) {
  auto result = std::async(std::launch::async, call);
  if (result.wait_for(kBlockedLimit) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on the FIFO " << fifo;
    do {
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    } while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
  }
  return result.get();
}

}  // namespace vomtel::test
