/*
 * Starts a program with fork and execve and keeps its process id until it is reaped. The
 * constructor builds argv and the environment in MakeImage before forking and opens the output
 * files. A close-on-exec pipe tells the parent whether the exec failed: the read sees end-of-file
 * when the exec succeeds and an errno when it fails. Running reaps with a non-blocking waitpid and
 * stores the status once. WaitExit polls Running with a growing pause, and Stop, which the
 * destructor also calls, sends SIGTERM and then SIGKILL to the process group.
 */
#include "tests/e2e/harness/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace desk {
namespace {

// Everything the child needs is built before fork: after it only async-signal-safe calls.
struct ExecImage {
  std::vector<std::string> argStore, envStore;
  std::vector<char*> argv, envp;
};

// The environment is the parent's, minus unsetEnv, plus env. The map keeps one value per name, so
// a name in both lists ends up set, and for a name given twice in env the last pair wins.
ExecImage MakeImage(const ChildOptions& o) {
  ExecImage img;
  img.argStore.push_back(o.program);
  img.argStore.insert(img.argStore.end(), o.args.begin(), o.args.end());
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  for (const std::string& name : o.unsetEnv) env.erase(name);
  for (const auto& [name, value] : o.env) env[name] = value;
  for (const auto& [name, value] : env) img.envStore.push_back(name + "=" + value);
  // These pointers point into argStore and envStore, so those strings must not change or be
  // reallocated once argv and envp are filled.
  for (std::string& s : img.argStore) img.argv.push_back(s.data());
  img.argv.push_back(nullptr);
  for (std::string& s : img.envStore) img.envp.push_back(s.data());
  img.envp.push_back(nullptr);
  return img;
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
  ExecImage img = MakeImage(options);
  // O_APPEND makes each run add to the end of a shared file instead of overwriting it.
  const std::string out = options.outputFile.empty() ? "/dev/null" : options.outputFile;
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (outFd < 0) {
    error_ = "cannot open " + out + ": " + std::strerror(errno);
    return;
  }
  // Without an errorFile, standard error is a duplicate of the output descriptor, so both streams
  // append to one file.
  const int errFd = options.errorFile.empty()
      ? ::fcntl(outFd, F_DUPFD_CLOEXEC, 0)
      : ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (errFd < 0) {
    error_ = "cannot open " + options.errorFile + ": " + std::strerror(errno);
    ::close(outFd);
    return;
  }
  int pipeFds[2];  // reports a failed exec to the parent
  // Both ends close on exec, so a successful execve closes the child's write end and the parent's
  // read returns 0.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    ::close(outFd);
    ::close(errFd);
    return;
  }
  const char* dir = options.workDir.empty() ? nullptr : options.workDir.c_str();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);  // its own group, so that what it starts can be ended with it
    // Standard input is /dev/null, so the program never reads the test's terminal.
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    // err holds why the child did not become the program, either a failed chdir or a failed
    // execve; execve returns only when it fails.
    int err = 0;
    if (dir && ::chdir(dir) != 0) {
      err = errno;
    } else {
      ::execve(img.argv[0], img.argv.data(), img.envp.data());
      err = errno;
    }
    // The errno reaches the parent through the pipe. _exit(127) then skips the atexit handlers and
    // stdio buffers the child inherited through fork.
    ssize_t ignored = ::write(pipeFds[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(outFd);
  ::close(errFd);
  ::close(pipeFds[1]);
  if (pid < 0) {
    error_ = std::string("fork: ") + std::strerror(errno);
    ::close(pipeFds[0]);
    return;
  }
  // The parent has already closed its write end, so this read ends with 0 once the child execs, or
  // with the child's errno; an interrupted read is retried.
  int childErr = 0;
  ssize_t n;
  do {
    n = ::read(pipeFds[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  pid_ = pid;
  // A whole errno means the exec failed: the child is reaped at once and pid_ returns to -1, so
  // Started is false.
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    error_ = "cannot start " + options.program + ": " + std::strerror(childErr);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid_ = -1;
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Stop();
}

bool ChildProcess::Running() {
  // Once status_ is set the pid has been reaped, so waitpid is never called for it again.
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended; an error
  // (-1) makes Running false and leaves status_ empty.
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    status_ = status;
    ::kill(-pid_, SIGKILL);  // whatever it left behind in its group
    return false;
  }
  return r == 0;
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The pause doubles from 1 ms and is capped at 20 ms: 1, 2, 4, 8, 16, 20, 20 and so on.
  auto pause = std::chrono::milliseconds(1);
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  return status_;
}

void ChildProcess::Signal(int signo) {
  if (Running()) ::kill(pid_, signo);
}

// SIGTERM goes to the program alone. After the grace period, SIGKILL goes to its whole group and
// to the program, and the reap gets up to 30 s more. The result is -1 if the program was never
// started or never reaped.
int ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return -1;
  if (Running()) {
    ::kill(pid_, SIGTERM);
    if (!WaitExit(grace)) {
      ::kill(-pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      WaitExit(std::chrono::seconds(30));
    }
  }
  return status_.value_or(-1);
}

std::string ChildProcess::Describe(int status) {
  // -1 is what Stop returns when there is no status.
  if (status < 0) return "not reaped";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace desk
