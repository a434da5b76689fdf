// A TCP relay between a MySQL-protocol client and its server, on a thread of its own, that can
// lose a commit's answer: once a client sends COMMIT, the relay either passes it on and drops
// every byte the server sends back on that link, or holds it back; the link stays open. New
// links can be refused from then on, as a server that cannot be reached.
#pragma once

#include <atomic>
#include <thread>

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
  // Whether a COMMIT has come (and been passed on or held back).
  bool CommitSeen() const { return commitSeen_; }
  // While set after the COMMIT, new links are closed at once.
  void RefuseAfterCommit(bool refuse) { refuse_ = refuse; }

 private:
  void Run();

  const int serverPort_;
  const AtCommit atCommit_;
  int listen_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::atomic<bool> commitSeen_{false};
  std::atomic<bool> refuse_{false};
  std::thread thread_;
};

}  // namespace agentphone::db::testing
