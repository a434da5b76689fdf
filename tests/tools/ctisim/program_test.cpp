// The ctisim program as the main job runs it: started, spoken to over loopback, stopped by
// SIGTERM. Skipped when the program has not been built beside this test.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "tools/ctisim/frame.h"
#include "tools/ctisim/frame_reader.h"
#include "tools/ctisim/loopback_client.h"

// Declared here so posix_spawn can hand this process's environment to the program.
extern char** environ;

namespace ctisim {
namespace {

using Clock = std::chrono::steady_clock;
// The default deadline for a line of output, a frame from the program, or the program's exit.
constexpr Millis kWait{3000};

// Finds the program beside the test binary: /proc/self/exe gives the test's own path and its last
// component is cut off, so /b/tests/program_test leads to /b/tests/../tools/ctisim/ctisim. A
// failed readlink gives an empty path, which the constructor's access check refuses.
std::string ProgramPath() {
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string dir(self, static_cast<std::size_t>(n));
  dir.erase(dir.rfind('/'));
  return dir + "/../tools/ctisim/ctisim";
}

// The program with its standard output on a pipe, read line by line with deadlines.
class Program {
 public:
  // Any failure (program not executable, no pipe, spawn refused) leaves pid_ at -1, which is how
  // started() tells a test to skip.
  explicit Program(const std::vector<std::string>& args) {
    const std::string path = ProgramPath();
    if (::access(path.c_str(), X_OK) != 0) return;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe and does not keep the read end.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    out_ = pipe_fds[0];
  }
  // A program still running here is killed outright and reaped. Terminate sets pid_ to -1 once it
  // has reaped the program, so an already reaped process is never signalled.
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }

  // The next line of output without its line feed, or nothing at the deadline or the end.
  std::optional<std::string> Line(Millis timeout = kWait) {
    // One deadline covers every poll in the loop, so partial reads cannot stretch the wait.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      // Lines already buffered come out before any read, so several lines that arrived in one
      // chunk need no further waiting.
      if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      // The deadline is rounded down to whole milliseconds: with 3000 ms allowed and 2999.4
      // elapsed, 0 is left and the call gives up.
      const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      // A poll that times out or is interrupted just loops; the deadline check above ends it.
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      // End of file or a read error ends the output; a final fragment with no line feed stays in
      // buffer_ and is never returned.
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // The exit status once the program has ended within the timeout, else -1.
  int Terminate(Millis timeout = kWait) {
    ::kill(pid_, SIGTERM);
    // waitpid with WNOHANG is retried about every 5 ms, and the poll on no descriptors serves only
    // as the sleep between tries.
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    while (Clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        // An exit by signal also gives -1, so only a normal exit can produce 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 5);
    }
    // pid_ stays set here, so the destructor will still kill and reap the program.
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// Prefixes the fields with session 0x00010001 and the given number; these show up in the program's
// printed lines.
Bytes Request(std::uint8_t cls, std::uint8_t code, std::uint16_t number, const Bytes& fields) {
  return RequestFrame({cls, code, 0, 0}, Frame().PutU32(0x00010001).PutU16(number).PutBytes(fields).bytes());
}

TEST(CtisimProgram, HelpGoesToStandardOutputAndEndsWell) {
  Program program({"--help"});
  if (!program.started()) GTEST_SKIP() << "the ctisim program is not built at " << ProgramPath();
  std::string text;
  while (const auto line = program.Line()) text += *line + "\n";
  for (const char* option : {"--address", "--port", "--standby", "--events", "--exit-after",
                             "--keepalive", "--version-byte", "--rule", "--read-pace", "--help"}) {
    // Each option has to begin a line indented by two spaces.
    EXPECT_NE(text.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  EXPECT_EQ(program.Terminate(), 0);
}

TEST(CtisimProgram, LocalhostIsTheLoopbackAddress) {
  Program program({"--address", "localhost", "--port", "0", "--keepalive", "0"});
  if (!program.started()) GTEST_SKIP() << "the ctisim program is not built at " << ProgramPath();
  const auto banner = program.Line();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->rfind("ctisim listening on 127.0.0.1:", 0), 0u) << *banner;
  EXPECT_EQ(program.Terminate(), 0);
}

TEST(CtisimProgram, AnswersPushesCallEventsPrintsAndStopsOnSigterm) {
  Program program({"--address", "127.0.0.1", "--port", "0", "--events", "4", "--keepalive", "0",
                   "--rule", "0x41:0x70=3500/0102"});
  if (!program.started()) GTEST_SKIP() << "the ctisim program is not built at " << ProgramPath();
  const auto banner = program.Line();
  ASSERT_TRUE(banner);
  const std::string prefix = "ctisim listening on 127.0.0.1:";
  ASSERT_EQ(banner->rfind(prefix, 0), 0u) << *banner;
  // Port 0 lets the program choose, and the banner reports the port; stoi stops at the first
  // non-digit.
  const auto port = static_cast<std::uint16_t>(std::stoi(banner->substr(prefix.size())));

  LoopbackClient client("127.0.0.1", port);
  ASSERT_TRUE(client.connected());
  Frame open;
  open.PutU8(1).PutU8(0).PutStr8("3001").PutStr8("demo").PutU16(1);
  // Built without Request, so this body carries no session; the first printed line shows session
  // 0x00000000.
  ASSERT_TRUE(client.Write(RequestFrame({0x45, 0x46, 0, 0}, open.bytes())));
  auto reply = client.ReadFrame(kWait);
  ASSERT_TRUE(reply);
  EXPECT_EQ(FrameReader(*reply, 8).GetU32(), 1u);
  EXPECT_EQ((*reply)[22], 1);  // active

  Frame call;
  call.PutStr8("3001").PutStr8("0212345678").PutStr8("").PutStr8("").PutStr8("");
  call.PutStr16("").PutStr16("").PutU8(0);
  ASSERT_TRUE(client.Write(Request(0x41, 0x65, 2, call.bytes())));
  reply = client.ReadFrame(kWait);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[0], 0xA2);
  EXPECT_EQ(FrameReader(*reply, 8).GetU32(), 1u);
  // --events 4 yields exactly four events after the reply, in this order.
  for (std::uint8_t code : {10, 4, 6, 3}) {
    auto event = client.ReadFrame(kWait);
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)[0], 0xA1);
    EXPECT_EQ((*event)[4], code);
    EXPECT_EQ(FrameReader(*event, 30).GetStr8(), "3001");  // the monitored device
  }

  ASSERT_TRUE(client.Write(Request(0x41, 0x70, 3, {})));
  reply = client.ReadFrame(kWait);
  ASSERT_TRUE(reply);
  // Both values come from the --rule option given for class 0x41 code 0x70.
  EXPECT_EQ(FrameReader(*reply, 8).GetU32(), 3500u);
  EXPECT_EQ(FrameReader(*reply, 14).GetU16(), 0x0102);

  // One line is printed per request, in arrival order; only the start of each line is compared,
  // not the body text.
  for (const char* expected : {"conn 1 class 0x45 code 0x46 session 0x00000000 number 1 body",
                               "conn 1 class 0x41 code 0x65 session 0x00010001 number 2 body",
                               "conn 1 class 0x41 code 0x70 session 0x00010001 number 3 body"}) {
    const auto line = program.Line();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind(expected, 0), 0u) << *line;
  }
  EXPECT_EQ(program.Terminate(), 0);
  // The last line is still read from the pipe after the program has been reaped.
  EXPECT_EQ(program.Line(), "ctisim stopped");
}

}  // namespace
}  // namespace ctisim
