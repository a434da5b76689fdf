/*
 * Starts one private MariaDB server per test process through the shell script named by
 * AGENTPHONE_MARIADB_SCRIPT, in a fresh temporary folder and on a port found free, and stops it
 * and removes the folder again. SharedMariaDb hands every test the same instance, and
 * EnsureStarted records either a running server or the reason it is not. FreezeServer and
 * QuestionsWaiting read the /proc tables, to stop a server process and then watch the questions
 * that pile up unread at its port.
 */
#include "tests/agentphone/db/mariadb_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace agentphone::db::testing {

namespace {

// Binding to port 0 lets the kernel pick a free loopback port, which getsockname reads back;
// returns 0 when the socket cannot be made or bound. The socket is closed before returning, so the
// port is only known to be free at that moment.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

// Stderr is merged into the output; returns the exit code, or -1 when popen fails or the command
// did not exit normally, such as when killed by a signal.
int Run(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) output += buf;
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void MariaDbServer::EnsureStarted() {
  if (tried_) return;
  tried_ = true;
  char templ[] = "/tmp/agentphone-mariadb-XXXXXX";
  if (!::mkdtemp(templ)) {
    reason = "no temporary folder for the MariaDB server";
    return;
  }
  dir = templ;
  // A port found free may be taken by another program before the server binds it: a start
  // that fails is tried again on another port.
  std::string out;
  int rc = -1;
  // At most three starts; the loop ends early on 0 (started) or 77, which this code reports as
  // mariadbd not being installed.
  for (int attempt = 0; attempt < 3 && rc != 0 && rc != 77; ++attempt) {
    // A retry first stops whatever the failed start left running in the same folder.
    if (attempt > 0) Run(std::string("sh '") + AGENTPHONE_MARIADB_SCRIPT + "' stop '" + dir + "'", out);
    port = FreePort();
    rc = Run(std::string("sh '") + AGENTPHONE_MARIADB_SCRIPT + "' start '" + dir + "' " +
                 std::to_string(port),
             out);
  }
  if (rc == 0) {
    running = true;
    return;
  }
  reason = rc == 77 ? "mariadbd is not installed: the MariaDB cases are skipped"
                    : "the MariaDB server did not start: " + out;
}

void MariaDbServer::Stop() {
  // The folder is only set once mkdtemp succeeded; errors from remove_all go into ec and are
  // ignored.
  if (dir.empty()) return;
  std::string out;
  // Also after a failed start: a server that answered too late is still stopped.
  Run(std::string("sh '") + AGENTPHONE_MARIADB_SCRIPT + "' stop '" + dir + "'", out);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  running = false;
}

MariaDbServer& SharedMariaDb() {
  // A function-local static is built at the first call, so there is one server per process.
  static MariaDbServer server;
  return server;
}

bool FreezeServer(int pid) {
  if (pid <= 0 || ::kill(pid, SIGSTOP) != 0) return false;
  // The state is the field after the command's closing bracket in /proc/PID/stat.
  for (int i = 0; i < 300; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t bracket = line.rfind(')');
    if (bracket != std::string::npos && bracket + 2 < line.size() &&
        (line[bracket + 2] == 'T' || line[bracket + 2] == 't')) {
      return true;
    }
    ::usleep(10000);
  }
  return false;
}

// Counts established ("01") IPv4 and IPv6 sockets whose local port is `port` and whose receive
// queue is not empty; for example local "0100007F:0CEA" is port 0x0CEA = 3306, and queues
// "00000000:0000001A" leave 26 bytes unread, so that line counts.
int QuestionsWaiting(int port) {
  // Lines of "sl local rem st tx_queue:rx_queue ...", addresses as HEX:PORT in hex.
  int waiting = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues;
      if (!(fields >> slot >> local >> remote >> state >> queues)) continue;
      const std::size_t colon = local.rfind(':');
      const std::size_t split = queues.find(':');
      if (colon == std::string::npos || split == std::string::npos || state != "01") continue;
      try {
        const int localPort = std::stoi(local.substr(colon + 1), nullptr, 16);
        const unsigned long unread = std::stoul(queues.substr(split + 1), nullptr, 16);
        if (localPort == port && unread > 0) ++waiting;
      } catch (...) {
        // A line whose port or queue is not valid hex is skipped.
        continue;
      }
    }
  }
  return waiting;
}

bool MariaDbRequired() {
  // Only the exact value "1" makes a failure; unset or any other value skips.
  const char* require = std::getenv("AGENTPHONE_REQUIRE_MARIADB");
  return require != nullptr && std::string(require) == "1";
}

}  // namespace agentphone::db::testing
