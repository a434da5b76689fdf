// The softphone's start on the displays that a desk or a kiosk may have: an X server that resets
// when its last client leaves (Xvfb and Xorg started the default way) takes one start after the
// other, none aborted by the window system; a Wayland display whose compositor is gone ends the
// start with the program's own line and status 2.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/desk_log.h"

#ifndef CMDLINE_AGENTPHONE
#define CMDLINE_AGENTPHONE ""
#endif

namespace desk {
namespace {

// A start that has nothing to wait for ends long before this.
constexpr std::chrono::milliseconds kEndWithin{60000};

// Starts: a few rows of them side by side, each start of a row as soon as the one before has
// ended. One row on an idle machine lost about one start in thirty to the server's reset
// before the display check held its connection; four rows lose about one in twelve, so that
// this many all ending well does not happen by chance.
constexpr int kRows = 4;
constexpr int kStarts = 100;

// A desk folder that cannot be made: the start ends with status 2 right after the window
// system has opened its display, which is where a reset server made it abort.
constexpr const char* kUnmakeableDesk = "/dev/null/desk";

std::optional<std::string> OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    const std::string file = folder + "/" + program;
    if (!folder.empty() && ::access(file.c_str(), X_OK) == 0) return file;
  }
  return std::nullopt;
}

struct Ended {
  std::optional<int> status;  // the wait status; nothing: still running at the deadline
  std::string err;
};

// The softphone on the desk that cannot be made; its output in `dir` under `name`.
ChildOptions Softphone(const vomtel::test::TempDir& dir, const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  ChildOptions o;
  o.program = CMDLINE_AGENTPHONE;
  o.args = {"--home", kUnmakeableDesk};
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH",
                "QT_PLUGIN_PATH", "AGENTPHONE_HOME", "XDG_SESSION_TYPE"};
  o.env = {{"HOME", dir.Path()}, {"XDG_RUNTIME_DIR", dir.Path()}};
  o.env.insert(o.env.end(), env.begin(), env.end());
  o.workDir = dir.Path();
  o.outputFile = dir / (name + ".out");
  o.errorFile = dir / (name + ".err");
  std::filesystem::remove(o.outputFile);  // the child appends
  std::filesystem::remove(o.errorFile);
  return o;
}

TEST(DisplayStart, StartsInARowOnAnXServerThatResetsAreNeverAborted) {
  if (CMDLINE_AGENTPHONE[0] == '\0') GTEST_SKIP() << "the program is not built";
  const std::optional<std::string> xvfb = OnPath("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
  vomtel::test::TempDir dir;
  // Started the default way (no -noreset): it resets whenever its last client has gone.
  ChildOptions x;
  x.program = *xvfb;
  x.args = {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"};
  x.outputFile = dir / "xvfb.out";
  x.errorFile = dir / "xvfb.err";
  ChildProcess server(x);
  ASSERT_TRUE(server.Started()) << server.Error();
  std::string number;
  ASSERT_TRUE(PollUntil(
      [&] {
        const std::string out = vomtel::test::ReadFile(dir / "xvfb.out");
        if (out.find('\n') == std::string::npos) return false;
        number = out.substr(0, out.find('\n'));
        return true;
      },
      kEndWithin))
      << vomtel::test::ReadFile(dir / "xvfb.err");

  const ChildOptions rows[kRows] = {
      Softphone(dir, "row1", {{"DISPLAY", ":" + number}}),
      Softphone(dir, "row2", {{"DISPLAY", ":" + number}}),
      Softphone(dir, "row3", {{"DISPLAY", ":" + number}}),
      Softphone(dir, "row4", {{"DISPLAY", ":" + number}}),
  };
  std::unique_ptr<ChildProcess> running[kRows];
  int started = 0, ended = 0, aborted = 0;
  std::map<std::string, int> statuses;
  // A row's start that has ended is looked at, and the row's next one started.
  auto turn = [&](int row) {
    if (running[row]) {
      const std::optional<int> status = running[row]->WaitExit(std::chrono::milliseconds(0));
      if (!status) return false;
      ++ended;
      if (WIFSIGNALED(*status)) ++aborted;
      ++statuses[ChildProcess::Describe(*status)];
      const std::string err = vomtel::test::ReadFile(rows[row].errorFile);
      EXPECT_NE(err.find("cannot be created"), std::string::npos)
          << "start " << ended << ": " << ChildProcess::Describe(*status) << "\n" << err;
      running[row].reset();
      std::filesystem::remove(rows[row].errorFile);
    }
    if (started < kStarts) {
      running[row] = std::make_unique<ChildProcess>(rows[row]);
      EXPECT_TRUE(running[row]->Started()) << running[row]->Error();
      ++started;
    }
    return true;
  };
  // Each row's next start follows its last one's end within a millisecond.
  const auto deadline = std::chrono::steady_clock::now() + kEndWithin * 4;
  while (ended < kStarts && std::chrono::steady_clock::now() < deadline) {
    for (int row = 0; row < kRows; ++row) turn(row);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(ended, kStarts) << "the rest still runs after " << (kEndWithin * 4).count() << " ms";
  std::string shown;
  for (const auto& [status, count] : statuses) shown += " " + status + ": " + std::to_string(count);
  std::cout << "[ measured ] " << kStarts << " starts in " << kRows
            << " rows on a resetting Xvfb:" << shown << "; " << aborted << " aborted\n";
  EXPECT_EQ(statuses["exit 2"], kStarts);
  EXPECT_TRUE(server.Running()) << vomtel::test::ReadFile(dir / "xvfb.err");
}

// A compositor that has gone leaves its socket behind, which refuses every connection.
TEST(DisplayStart, AWaylandDisplayWithoutItsCompositorEndsWithTheProgramsLine) {
  if (CMDLINE_AGENTPHONE[0] == '\0') GTEST_SKIP() << "the program is not built";
  vomtel::test::TempDir dir;
  const std::string socketPath = dir / "wayland-7";
  {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  // The window system's Wayland plugin is there as far as the program can see.
  std::filesystem::create_directories(dir / "plugins/platforms");
  dir.WriteFile("plugins/platforms/libqwayland-generic.so", "");

  const struct {
    const char* name;  // $WAYLAND_DISPLAY
    const char* said;
  } kCases[] = {
      {"wayland-7", "WAYLAND_DISPLAY=wayland-7 names no Wayland compositor"},
      {"wayland-8", "WAYLAND_DISPLAY=wayland-8 names no Wayland compositor"},  // no socket at all
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChildProcess start(
        Softphone(dir, c.name, {{"WAYLAND_DISPLAY", c.name}, {"QT_PLUGIN_PATH", dir / "plugins"}}));
    ASSERT_TRUE(start.Started()) << start.Error();
    const Ended ended{start.WaitExit(kEndWithin),
                      vomtel::test::ReadFile(dir / (c.name + std::string(".err")))};
    ASSERT_TRUE(ended.status) << "still running after " << kEndWithin.count() << " ms";
    EXPECT_EQ(ChildProcess::Describe(*ended.status), "exit 2") << ended.err;
    const std::string first = ended.err.substr(0, ended.err.find('\n'));
    EXPECT_EQ(first.rfind("agentphone: no display: ", 0), 0u) << ended.err;
    EXPECT_NE(first.find(c.said), std::string::npos) << ended.err;
    EXPECT_NE(first.find("DISPLAY is not set"), std::string::npos) << ended.err;
  }
}

}  // namespace
}  // namespace desk
