// The programs' command lines, each run as a process: --help prints to standard output and ends
// with status 0; a wrong option, a value that is not a number in its range, a wrong setting in
// SOFTPHONE.ini and a missing display end the program at once with status 2 and a first line
// on standard error that names the fault.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "tests/e2e/harness/child_process.h"

namespace desk {
namespace {

// A program that answers its command line ends long before this.
constexpr std::chrono::milliseconds kEndWithin{60000};

struct CommandLine {
  std::vector<std::string> args;  // "{desk}" stands for the scratch desk folder
  int status;                     // the exit status
  std::string named;              // on the first line of standard error, or in the help
  std::string ini = {};           // the desk's SOFTPHONE.ini; empty: none written
  std::vector<std::pair<std::string, std::string>> env = {};
};

struct Ended {
  std::optional<int> status;  // nothing: still running at the deadline
  std::string out, err;
};

Ended Run(const std::string& program, const CommandLine& line, const vomtel::test::TempDir& dir) {
  ChildOptions o;
  o.program = program;
  for (const std::string& a : line.args) o.args.push_back(a == "{desk}" ? dir / "desk" : a);
  // No display, no platform chosen, nothing of the user's: each line says what it adds.
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "AGENTPHONE_HOME"};
  o.env = {{"HOME", dir.Path()},
           {"XDG_CONFIG_HOME", dir / "config"},
           {"VOMTEL_REGISTRY", dir / "registry.reg"},
           {"VOMTEL_DRIVE_ROOT", dir / "drives"}};
  o.env.insert(o.env.end(), line.env.begin(), line.env.end());
  o.workDir = dir.Path();
  o.outputFile = dir / "out.txt";
  o.errorFile = dir / "err.txt";
  Ended ended;
  {
    ChildProcess child(o);
    EXPECT_TRUE(child.Started()) << child.Error();
    if (const std::optional<int> status = child.WaitExit(kEndWithin)) {
      if (WIFEXITED(*status)) ended.status = WEXITSTATUS(*status);
      else ended.status = -1;
      EXPECT_TRUE(WIFEXITED(*status)) << ChildProcess::Describe(*status);
    }
  }
  ended.out = vomtel::test::ReadFile(dir / "out.txt");
  ended.err = vomtel::test::ReadFile(dir / "err.txt");
  return ended;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

void Check(const char* program, const std::vector<CommandLine>& lines) {
  if (program[0] == '\0') GTEST_SKIP() << "the program is not built";
  for (const CommandLine& line : lines) {
    std::string shown;
    for (const std::string& a : line.args) shown += " " + a;
    for (const auto& [name, value] : line.env) shown = " " + name + "=" + value + shown;
    if (!line.ini.empty()) shown += " (SOFTPHONE.ini: " + line.ini + ")";
    SCOPED_TRACE(program + shown);
    vomtel::test::TempDir dir;
    if (!line.ini.empty()) {
      std::filesystem::create_directory(dir / "desk");
      dir.WriteFile("desk/SOFTPHONE.ini", line.ini);
    }
    const Ended ended = Run(program, line, dir);
    if (!ended.status) {
      ADD_FAILURE() << "still running after " << kEndWithin.count() << " ms";
      continue;
    }
    EXPECT_EQ(*ended.status, line.status) << ended.err;
    if (line.status == 0) {
      EXPECT_NE(ended.out.find(line.named), std::string::npos) << ended.out;
      EXPECT_EQ(ended.err, "");
    } else {
      EXPECT_NE(FirstLine(ended.err).find(line.named), std::string::npos) << ended.err;
      EXPECT_EQ(ended.out, "");
    }
  }
}

#ifndef CMDLINE_AGENTPHONE
#define CMDLINE_AGENTPHONE ""
#endif
#ifndef CMDLINE_CTISIM
#define CMDLINE_CTISIM ""
#endif
#ifndef CMDLINE_WEBSIM
#define CMDLINE_WEBSIM ""
#endif
#ifndef CMDLINE_REGISTER
#define CMDLINE_REGISTER ""
#endif
#ifndef CMDLINE_COM_HOST
#define CMDLINE_COM_HOST ""
#endif
#ifndef CMDLINE_RUN_SH
#define CMDLINE_RUN_SH ""
#endif
#ifndef CMDLINE_RUN_BUILD
#define CMDLINE_RUN_BUILD ""
#endif
#ifndef CMDLINE_DEMO
#define CMDLINE_DEMO ""
#endif

const std::pair<std::string, std::string> kOffscreen{"QT_QPA_PLATFORM", "offscreen"};

TEST(CommandLine, AgentPhone) {
  Check(CMDLINE_AGENTPHONE,
        {
            {{"--help"}, 0, "--server-port PORT"},
            {{"--help"}, 0, "SERVER_PORT"},
            {{"--bogus"}, 2, "--bogus"},
            {{"--home", "{desk}", "--bogus=1"}, 2, "--bogus"},
            {{"--server-port", "abc"}, 2, "--server-port"},
            {{"--server-port=70000", "--home", "{desk}"}, 2, "--server-port"},
            {{"--http-timeout-ms", "5s"}, 2, "--http-timeout-ms"},
            {{"--home", "{desk}", "--server"}, 2, "--server needs a value"},
            {{"--home", "{desk}"}, 2, "no display"},
            // A display that names no X server is found out before the window system starts.
            {{"--home", "{desk}"}, 2, "DISPLAY=:9999", "", {{"DISPLAY", ":9999"}}},
            {{"--home", "{desk}"}, 2, "SERVER_PORT", "[AGENTPHONE]\r\nSERVER_PORT=abc\r\n",
             {kOffscreen}},
            {{"--home", "{desk}"}, 2, "SERVER_PORT", "[AGENTPHONE]\r\nSERVER_PORT=70000\r\n",
             {kOffscreen}},
            {{"--home", "{desk}"}, 2, "DB_CHECK_MS", "[AGENTPHONE]\r\nDB_CHECK_MS=1m\r\n",
             {kOffscreen}},
            // The window system's own option chooses the platform as the variable does.
            {{"-platform", "offscreen", "--home", "{desk}"}, 2, "[SOFTPHONE] PORT",
             "[SOFTPHONE]\r\nPORT=99999\r\n"},
            {{"--home", "{desk}"}, 2, "[CTIINFO] PORT", "[CTIINFO]\r\nPORT=x\r\n", {kOffscreen}},
        });
}

// The main job answers its command line and its variables before it makes or runs anything:
// its build folder here is one that cannot be made.
TEST(CommandLine, MainJob) {
  const std::pair<std::string, std::string> kNoFolder{"VOMTEL_RUN_BUILD", "/dev/null/run"};
  Check("/bin/bash",
        {
            {{CMDLINE_RUN_SH, "--help"}, 0, "usage: bash scripts/run.sh", "", {kNoFolder}},
            {{CMDLINE_RUN_SH, "-h"}, 0, "VOMTEL_RUN_HEADLESS=1", "", {kNoFolder}},
            {{CMDLINE_RUN_SH, "--bogus"}, 2, "--bogus", "", {kNoFolder}},
            {{CMDLINE_RUN_SH}, 2, "VOMTEL_RUN_JOBS=abc", "",
             {kNoFolder, {"VOMTEL_RUN_JOBS", "abc"}}},
            {{CMDLINE_RUN_SH}, 2, "VOMTEL_RUN_JOBS=0", "", {kNoFolder, {"VOMTEL_RUN_JOBS", "0"}}},
        });
}

// With a display that the softphone cannot open, the main job stops as soon as the softphone
// has ended (its simulator would wait minutes for a login), says why and names what helps, and
// leaves out the softphone's advice on QT_QPA_PLATFORM, which the job chooses itself.
TEST(CommandLine, MainJobStopsOnceTheSoftphoneHasEnded) {
  if (CMDLINE_AGENTPHONE[0] == '\0') GTEST_SKIP() << "the program is not built";
  vomtel::test::TempDir dir;
  ChildOptions o;
  o.program = "/bin/bash";
  o.args = {CMDLINE_RUN_SH};
  o.unsetEnv = {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VOMTEL_RUN_HEADLESS", "VOMTEL_RUN_JOBS"};
  o.env = {{"DISPLAY", ":9999"},
           {"VOMTEL_RUN_NO_BUILD", "1"},
           {"VOMTEL_RUN_BUILD", CMDLINE_RUN_BUILD},
           {"HOME", dir.Path()}};
  o.outputFile = dir / "out.txt";
  ChildProcess job(o);
  ASSERT_TRUE(job.Started()) << job.Error();
  const std::optional<int> status = job.WaitExit(kEndWithin);
  const std::string out = vomtel::test::ReadFile(dir / "out.txt");
  ASSERT_TRUE(status) << "still running after " << kEndWithin.count() << " ms\n" << out;
  EXPECT_EQ(ChildProcess::Describe(*status), "exit 1") << out;
  EXPECT_NE(out.find("DISPLAY=:9999 names no X server"), std::string::npos) << out;
  EXPECT_NE(out.find("VOMTEL_RUN_HEADLESS=1"), std::string::npos) << out;
  EXPECT_EQ(out.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << out;
  EXPECT_NE(out.find("\nFAILED: the softphone ended"), std::string::npos) << out;
}

TEST(CommandLine, Ctisim) {
  Check(CMDLINE_CTISIM,
        {
            {{"--port", "abc", "--exit-after", "1"}, 2, "--port"},
            {{"--port", "7000x", "--exit-after", "1"}, 2, "--port"},
            {{"--port", "99999"}, 2, "--port"},
            {{"--port", "-1"}, 2, "--port"},
            {{"--port", "0", "--exit-after", "soon"}, 2, "--exit-after"},
            {{"--port", "0", "--exit-after", "1", "--events", "many"}, 2, "--events"},
            {{"--port", "0", "--exit-after", "1", "--keepalive", "1e999"}, 2, "--keepalive"},
            {{"--port", "0", "--exit-after", "1", "--version-byte", "0x100"}, 2,
             "--version-byte"},
            {{"--port", "0", "--exit-after", "1", "--read-pace", " 5/+10"}, 2, "--read-pace"},
            {{"--port", "0", "--exit-after", "1", "--read-pace", "5/0"}, 2, "--read-pace"},
            {{"--bogus"}, 2, "--bogus"},
            {{"--address"}, 2, "--address"},
            {{"--address", "10.0.0.5", "--port", "0", "--exit-after", "1"}, 2, "--address"},
        });
}

TEST(CommandLine, Websim) {
  Check(CMDLINE_WEBSIM, {
                            {{"--help"}, 0, "--timeout-ms"},
                            {{"--port", "abc"}, 2, "--port"},
                            {{"--port", "65536"}, 2, "--port"},
                            {{"--timeout-ms", "0"}, 2, "--timeout-ms"},
                            {{"--bogus"}, 2, "--bogus"},
                            {{"--address"}, 2, "--address"},
                        });
}

TEST(CommandLine, ComponentRegistration) {
  Check(CMDLINE_REGISTER, {
                              {{"--help"}, 0, "usage: vomcom-register"},
                              {{"--bogus", "module.so"}, 2, "--bogus"},
                              {{}, 2, "usage"},
                          });
}

TEST(CommandLine, ComponentHost) {
  Check(CMDLINE_COM_HOST, {
                              {{"--help"}, 0, "--call ADDRESS PORT DEVICE NUMBER"},
                              {{"--bogus"}, 2, "--bogus"},
                              {{"--call", "127.0.0.1", "abc", "4001", "1"}, 2, "PORT"},
                              {{"--call", "127.0.0.1", "99999", "4001", "1"}, 2, "PORT"},
                          });
}

TEST(CommandLine, LibraryDemo) {
  Check(CMDLINE_DEMO, {
                          {{"--help"}, 0, "ADDRESS PORT [EXTENSION [AGENT]]"},
                          {{}, 2, "usage"},
                      });
}

}  // namespace
}  // namespace desk
