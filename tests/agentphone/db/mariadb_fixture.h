// A private MariaDB server for the database tests, started by the first test that needs it
// (through mariadb_server.sh) and stopped by its process id at the end of the program. When mariadbd is not installed
// the MariaDB cases are skipped with the reason, unless AGENTPHONE_REQUIRE_MARIADB=1 (as CI
// sets it) makes that a failure.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace agentphone::db::testing {

struct MariaDbServer {
  bool running = false;
  int port = 0;
  std::string reason;  // why it is not running
  std::string dir;

  // Starts the server at the first call; later calls return at once.
  void EnsureStarted();
  void Stop();

 private:
  bool tried_ = false;
};

MariaDbServer& SharedMariaDb();

// Whether a server that cannot run fails the test instead of skipping it
// (AGENTPHONE_REQUIRE_MARIADB=1, as CI sets it).
bool MariaDbRequired();

// Stops the server process `pid` with SIGSTOP, as a server that hangs, and returns once the
// system shows it stopped (false when it does not within a few seconds).
bool FreezeServer(int pid);

// Connections at the server's `port` whose question waits unread (a frozen server's sockets
// holding bytes that it has not taken), read from the system's socket tables.
int QuestionsWaiting(int port);

}  // namespace agentphone::db::testing

// Starts the shared server; when it cannot run, skips the test with the reason, or fails it
// when AGENTPHONE_REQUIRE_MARIADB=1. A macro: the skip and the failure return from the test.
#define REQUIRE_MARIADB()                                                                \
  do {                                                                                   \
    auto& requiredServer_ = ::agentphone::db::testing::SharedMariaDb();                  \
    requiredServer_.EnsureStarted();                                                     \
    if (!requiredServer_.running) {                                                      \
      if (::agentphone::db::testing::MariaDbRequired()) FAIL() << requiredServer_.reason; \
      GTEST_SKIP() << requiredServer_.reason;                                            \
    }                                                                                    \
  } while (0)
