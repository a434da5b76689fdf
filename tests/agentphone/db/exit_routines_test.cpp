// The routines that Qt runs at the application's end (qAddPostRoutine), as the program's two
// connections leave them. Qt SQL registers its clean-up at the first use of its driver table,
// from a flag that is not safe for threads, and its clean-up registers itself again when it was
// registered twice: the end then never finishes. Each start runs in a process of its own (this
// program started again), as only a process's first use counts: the desk's connections are made,
// opened together and used, and the process ends. Every registration is recorded here, with the
// library of the routine and whether the main thread made it.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "agentphone/core/clock.h"
#include "agentphone/core/lists/list_statements.h"
#include "agentphone/db/db_connections.h"
#include "support/sanitizer_slowdown.h"
#include "tests/agentphone/db/mariadb_fixture.h"

namespace {

struct Registration {
  std::string library;
  bool mainThread;
};

std::mutex g_registered_mutex;
std::vector<Registration>& Registered() {
  static std::vector<Registration> r;
  return r;
}

}  // namespace

// Stands in front of Qt's own for every library of the process (this program exports it).
void qAddPostRoutine(QtCleanUpFunction routine) {
  using Add = void (*)(QtCleanUpFunction);
  static const Add real = reinterpret_cast<Add>(dlsym(RTLD_NEXT, "_Z15qAddPostRoutinePFvvE"));
  Dl_info info{};
  std::string library = "?";
  if (dladdr(reinterpret_cast<void*>(routine), &info) != 0 && info.dli_fname) {
    library = std::filesystem::path(info.dli_fname).filename().string();
  }
  {
    std::lock_guard<std::mutex> lock(g_registered_mutex);
    Registered().push_back({library, ::gettid() == ::getpid()});
  }
  if (real) real(routine);
}

namespace {

using namespace std::chrono_literals;

constexpr const char* kChildEnv = "AGENTPHONE_EXIT_ROUTINES_CHILD";
constexpr const char* kCallBackEnv = "AGENTPHONE_EXIT_ROUTINES_CALLBACK";
constexpr const char* kStatsEnv = "AGENTPHONE_EXIT_ROUTINES_STATS";
// Starts in a row for each kind of connection.
constexpr int kStarts = 20;
// The most one start may take, its end included.
constexpr auto kStartBound = 60s * testing_support::kSanitizerSlowdown;

// One start of the desk's connections, in this process: prints "registered LIBRARY main" or
// "... thread" for each routine registered, then ends (the routines run).
int RunChild(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  {
    agentphone::SystemClock clock;
    agentphone::db::DbConnections databases(std::getenv(kCallBackEnv), std::getenv(kStatsEnv),
                                            std::getenv(kChildEnv), clock);
    databases.OpenAll([](std::string_view line) { std::printf("log %.*s\n", int(line.size()), line.data()); });
    for (auto* c : {&databases.CallBack(), &databases.Statistics()}) {
      const agentphone::lists::SqlResult r = c->Query(agentphone::lists::CurrentDateQuery());
      if (!r.ok) std::printf("failed %s\n", r.error.c_str());
    }
  }
  std::lock_guard<std::mutex> lock(g_registered_mutex);
  for (const Registration& r : Registered()) {
    std::printf("registered %s %s\n", r.library.c_str(), r.mainThread ? "main" : "thread");
  }
  std::fflush(stdout);
  return 0;
}

struct ChildRun {
  bool ended = false;  // within the bound
  int status = -1;
  std::string out;
};

// Starts this program as a child with `env` added and reads what it prints until it ends, or
// kills it once the bound has passed.
ChildRun StartChild(const std::map<std::string, std::string>& env) {
  ChildRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;  // the child has ended (or closed its output)
    run.out.append(buf, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  for (;;) {
    if (::waitpid(pid, &run.status, WNOHANG) == pid) {
      run.ended = true;
      return run;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(5ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &run.status, 0);
  return run;
}

struct Drivers {
  const char* name;
  bool server;  // a MariaDB server
  std::string (*text)(int port);
};

void PrintTo(const Drivers& d, std::ostream* os) { *os << d.name; }

class ExitRoutines : public ::testing::TestWithParam<Drivers> {};

TEST_P(ExitRoutines, QtSqlsCleanUpIsRegisteredOnceFromTheMainThreadAndEveryEndFinishes) {
  const Drivers d = GetParam();
  int port = 0;
  if (d.server) {
    REQUIRE_MARIADB();
    port = agentphone::db::testing::SharedMariaDb().port;
  }
  char templ[] = "/tmp/agentphone-exit-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  const std::string folder = templ;
  struct Gone {
    std::string folder;
    ~Gone() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } gone{folder};
  std::map<std::string, int> sqlFromThread, sqlTwice, twice;
  for (int i = 0; i < kStarts; ++i) {
    const ChildRun run = StartChild({{kChildEnv, folder},
                                     {kCallBackEnv, d.text(port)},
                                     {kStatsEnv, d.text(port)}});
    ASSERT_TRUE(run.ended) << "start " << i << " did not end:\n" << run.out;
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "start " << i << " status " << run.status << ":\n" << run.out;
    EXPECT_EQ(run.out.find("failed "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("log "), std::string::npos) << run.out;
    std::map<std::string, int> count;
    int sqlOnMain = 0;
    std::istringstream lines(run.out);
    std::string word, library, thread;
    while (lines >> word) {
      if (word != "registered") continue;
      lines >> library >> thread;
      ++count[library];
      if (library.rfind("libQt6Sql", 0) == 0 && thread == "main") ++sqlOnMain;
    }
    const int sql = [&] {
      int n = 0;
      for (const auto& [lib, c] : count) n += lib.rfind("libQt6Sql", 0) == 0 ? c : 0;
      return n;
    }();
    EXPECT_EQ(sql, 1) << "start " << i << ":\n" << run.out;
    EXPECT_EQ(sqlOnMain, 1) << "start " << i << ":\n" << run.out;
    for (const auto& [lib, c] : count) {
      EXPECT_EQ(c, 1) << lib << " in start " << i << ":\n" << run.out;
    }
    if (::testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Connections, ExitRoutines,
    ::testing::Values(
        Drivers{"Embedded", false, [](int) { return std::string("SQLITE=lists.db"); }},
        Drivers{"MariaDbNative", true,
                [](int port) {
                  return "MARIADB=127.0.0.1;PORT=" + std::to_string(port) + ";UID=root;PWD=";
                }},
        Drivers{"MariaDbOdbc", true,
                [](int port) {
                  return "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" +
                         std::to_string(port) + ";UID=root;PWD=";
                }}),
    [](const ::testing::TestParamInfo<Drivers>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kChildEnv)) return RunChild(argc, argv);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  agentphone::db::testing::SharedMariaDb().Stop();
  return rc;
}
