// A TCP relay between a MySQL-protocol client and its server, on a thread of its own, that can
// lose a commit's answer: once a client sends COMMIT, the relay either passes it on and drops
// every byte the server sends back on that link, or holds it back; the link stays open. New
// links can be refused from then on, as a server that cannot be reached, or the database can
// stop answering once the COMMIT has reached it or once a link ends a session (KILL), as a
// server that stalls. The statements that links made after the COMMIT send are kept, in order.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace agentphone::db::testing {

class TcpRelay {
 public:
  enum class AtCommit {
    kPassOnAndDropTheAnswer,  // the server commits; the client never hears so
    kHoldBack,                // the server never sees the COMMIT
  };

  // Listens on 127.0.0.1 (Port() says where) and relays to 127.0.0.1:`serverPort`.
  TcpRelay(int serverPort, AtCommit atCommit);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int Port() const { return port_; }
  // Whether a COMMIT has come (and been passed on or held back), and when.
  bool CommitSeen() const { return commitSeen_; }
  std::chrono::steady_clock::time_point CommitSeenAt() const { return commitSeenAt_; }
  // While set after the COMMIT, new links are closed at once.
  void RefuseAfterCommit(bool refuse) { refuse_ = refuse; }
  enum class Stall {
    kNever,
    kAtCommit,  // once the COMMIT has been passed on (or held back)
    kAtKill,    // at a KILL after the COMMIT, which is not passed on
  };
  // From that moment the database stalls: everything on the links open then is held both
  // ways, and links made meanwhile are accepted but never reach the server. Links made once it
  // is set back to kNever are relayed again. The held links are closed after 20 s, so that a
  // client without a time-out of its own does not wait for ever.
  void StallAt(Stall stall) { stallAt_ = stall; }
  // The statements (queries and statements prepared) sent on links made after the COMMIT.
  std::vector<std::string> StatementsAfterCommit() const;

 private:
  void Run();

  const int serverPort_;
  const AtCommit atCommit_;
  int listen_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::chrono::steady_clock::time_point commitSeenAt_;  // written before commitSeen_
  std::atomic<bool> commitSeen_{false};
  std::atomic<bool> refuse_{false};
  std::atomic<Stall> stallAt_{Stall::kNever};
  mutable std::mutex mutex_;
  std::vector<std::string> statements_;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace agentphone::db::testing
