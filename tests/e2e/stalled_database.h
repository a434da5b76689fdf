// A MariaDB server of the desk tests (the database tests' private server, started once per
// test program and stopped at its end) and a way to make it stop answering: SIGSTOP freezes
// the server with its connections open, as a server that hangs does; SIGCONT lets it go on.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tests/agentphone/db/mariadb_fixture.h"

namespace desk::test {

class StalledDatabase {
 public:
  // Starts the shared server when needed and makes the database `desk`; false with the reason.
  bool Start(std::string* why);
  // The connection text of the desk settings, with the given driver time-outs in seconds.
  std::string ConnectionText(int loginSeconds, int querySeconds) const;
  // Connections that the server holds on the database `desk` (-1 when it cannot be asked).
  int Connections() const;
  // Connections whose question waits unread at the frozen server.
  int QuestionsWaiting() const;

  // Freezes the server; Resume (also run by the destructor) lets it go on.
  bool Freeze();
  // Freezes the server and waits, through `until` (which runs whatever the caller's events
  // need), for `questions` questions waiting unread. A freeze that lands while the server
  // answers a question leaves that one read and unanswered, which nothing here can see: the
  // server is let go and frozen again, up to `tries` times.
  using Until = std::function<bool(const std::function<bool()>&, std::chrono::milliseconds)>;
  bool FreezeWithQuestionsWaiting(int questions, std::chrono::milliseconds wait,
                                  const Until& until, int tries = 3);
  void Resume();
  ~StalledDatabase() { Resume(); }

 private:
  int pid_ = -1;
  bool frozen_ = false;
};

// Skips the test with the reason when the server cannot run, unless
// AGENTPHONE_REQUIRE_MARIADB=1 makes that a failure (as CI sets it).
#define DESK_REQUIRE_MARIADB(server)                                   \
  do {                                                                 \
    std::string why_;                                                  \
    if (!(server).Start(&why_)) {                                      \
      if (agentphone::db::testing::MariaDbRequired()) FAIL() << why_;  \
      GTEST_SKIP() << why_;                                            \
    }                                                                  \
  } while (0)

}  // namespace desk::test
