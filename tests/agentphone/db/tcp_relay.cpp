/*
 * Relays MySQL-protocol bytes between local clients and a server on one poll-driven thread that
 * owns every link. The constructor binds a listener on a port the kernel chooses and starts Run,
 * and the destructor wakes Run through the stop pipe and joins it. The test thread shares only
 * atomics (commitSeen_, refuse_, stallAt_) and the recorded statements, which mutex_ guards. The
 * first COMMIT seen on any link switches the whole relay into its after-commit behaviour:
 * refusing, stalling and recording.
 */
#include "tests/agentphone/db/tcp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

namespace agentphone::db::testing {
namespace {

// The longest a stall holds its links; a client that waits longer has no time-out of its own.
constexpr std::chrono::seconds kStallLimit{20};

// Blocking connect to the loopback port; returns the socket or -1.
int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Loops because send may take only part of the data; MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE; false on error or on a zero send.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A query packet's command byte (COM_QUERY) followed by the statement.
bool CarriesCommit(std::string_view bytes) {
  // The literal is split because 'C' is a hex digit that would otherwise join the \x03 escape; the
  // search spans all the bytes, and a lowercase commit is not matched.
  return bytes.find(std::string_view("\x03" "COMMIT", 7)) != std::string_view::npos;
}

// The statements in a client's bytes: the text of each command packet (sequence 0) that runs
// a query (COM_QUERY) or prepares one (COM_STMT_PREPARE).
std::vector<std::string> Statements(std::string_view bytes) {
  std::vector<std::string> out;
  // Each packet is a 3-byte little-endian length, a sequence byte, then the payload, whose first
  // byte is the command; for example 09 00 00 00 03 "SELECT 1" gives size 9, command 0x03 and the
  // 8-byte statement "SELECT 1".
  while (bytes.size() >= 5) {
    const size_t size = static_cast<unsigned char>(bytes[0]) |
                        static_cast<size_t>(static_cast<unsigned char>(bytes[1])) << 8 |
                        static_cast<size_t>(static_cast<unsigned char>(bytes[2])) << 16;
    const unsigned char command = static_cast<unsigned char>(bytes[4]);
    if (size > 0 && bytes[3] == 0 && (command == 0x03 || command == 0x16)) {
      // substr clamps a packet cut short by the read, so the part received is kept, and the next
      // check ends the scan.
      out.emplace_back(bytes.substr(5, size - 1));
    }
    if (bytes.size() < 4 + size) break;
    bytes.remove_prefix(4 + size);
  }
  return out;
}

// Case-insensitive, but only when KILL stands at the very start of the statement.
bool EndsASession(const std::string& statement) {
  std::string head = statement.substr(0, 4);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head == "KILL";
}

struct Link {
  int client;
  int server;        // -1: held from its start
  bool afterCommit;  // made after the COMMIT
  bool dropAnswers = false;
  // While holding, client bytes are still read but are discarded, not queued.
  bool holding = false;
  bool stalled = false;  // held both ways by a stall
};

void Close(const Link& l) {
  ::close(l.client);
  if (l.server >= 0) ::close(l.server);
}

}  // namespace

// On any failure of bind, listen or getsockname, port_ stays 0, which callers can check.
TcpRelay::TcpRelay(int serverPort, AtCommit atCommit)
    : serverPort_(serverPort), atCommit_(atCommit) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listen_, 16) == 0 &&
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port_ = ntohs(a.sin_port);
  }
  if (::pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

TcpRelay::~TcpRelay() {
  // The byte wakes poll, Run breaks out and closes its links; joining before the closes keeps the
  // thread from polling closed fds.
  if (stop_[1] >= 0) (void)::write(stop_[1], "x", 1);
  thread_.join();
  ::close(listen_);
  ::close(stop_[0]);
  ::close(stop_[1]);
}

std::vector<std::string> TcpRelay::StatementsAfterCommit() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return statements_;
}

void TcpRelay::Run() {
  std::vector<Link> links;
  char buf[65536];
  bool stalled = false;  // the database stalls
  std::chrono::steady_clock::time_point stallEnds;
  // The deadline is set only by the first stall, so later stalls do not extend it; every link open
  // at that moment is marked.
  auto stall = [&] {
    if (!stalled) stallEnds = std::chrono::steady_clock::now() + kStallLimit;
    stalled = true;
    for (Link& held : links) held.holding = held.dropAnswers = held.stalled = true;
  };
  for (;;) {
    if (stalled && std::chrono::steady_clock::now() >= stallEnds) {
      // A client that waits for ever is let go: its links are closed.
      std::erase_if(links, [](const Link& l) {
        if (l.stalled) Close(l);
        return l.stalled;
      });
      stalled = false;
    }
    // Link i's client and server sit at 2+2i and 3+2i; a server of -1 is ignored by poll.
    std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
    for (const Link& l : links) {
      fds.push_back({l.client, POLLIN, 0});
      fds.push_back({l.server, POLLIN, 0});
    }
    // While stalled, poll wakes in time for the deadline; otherwise it waits without limit.
    const int wait =
        stalled ? static_cast<int>(std::max<std::int64_t>(
                      0, std::chrono::duration_cast<std::chrono::milliseconds>(
                             stallEnds - std::chrono::steady_clock::now())
                             .count()))
                : -1;
    // A poll error such as EINTR just starts the next round.
    if (::poll(fds.data(), fds.size(), wait) < 0) continue;
    if (fds[0].revents) break;
    // New links are connected again; links already marked keep their flags.
    if (stallAt_ == Stall::kNever) stalled = false;
    const size_t polled = links.size();  // a link accepted now is polled from the next round
    if (fds[1].revents & POLLIN) {
      const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        // Whether the COMMIT came before this link was made decides if its statements are
        // recorded.
        const bool afterCommit = commitSeen_;
        if (stalled) {
          links.push_back({client, -1, afterCommit, true, true, true});
        } else {
          // A refused link, or a failed connect to the server, closes the client at once.
          const int server = (commitSeen_ && refuse_) ? -1 : ConnectTo(serverPort_);
          if (server < 0) {
            ::close(client);
          } else {
            links.push_back({client, server, afterCommit});
          }
        }
      }
    }
    std::vector<size_t> closed;
    for (size_t i = 0; i < polled; ++i) {
      Link& l = links[i];
      const pollfd& c = fds[2 + 2 * i];
      const pollfd& s = fds[3 + 2 * i];
      bool open = true;
      if (c.revents) {
        const ssize_t n = ::recv(l.client, buf, sizeof buf, 0);
        // A closed or failed read gives an empty view and so no statements.
        const std::string_view bytes(buf, n > 0 ? static_cast<size_t>(n) : 0);
        const std::vector<std::string> statements = Statements(bytes);
        if (l.afterCommit && !statements.empty()) {
          std::lock_guard<std::mutex> lock(mutex_);
          statements_.insert(statements_.end(), statements.begin(), statements.end());
        }
        // The stall comes before forwarding, so this link is already holding and the KILL never
        // reaches the server.
        if (commitSeen_ && stallAt_ == Stall::kAtKill &&
            std::any_of(statements.begin(), statements.end(), EndsASession)) {
          stall();
        }
        if (n <= 0) {
          open = false;
        } else if (!l.holding) {
          // Only the first COMMIT on the relay counts, and only on a link that is not holding.
          if (!commitSeen_ && CarriesCommit(bytes)) {
            commitSeenAt_ = std::chrono::steady_clock::now();
            commitSeen_ = true;
            if (atCommit_ == AtCommit::kHoldBack) {
              l.holding = true;
            } else {
              l.dropAnswers = true;
            }
          }
          if (!l.holding) open = SendAll(l.server, buf, static_cast<size_t>(n));
          // The COMMIT was sent above, so it reaches the server before every link is held.
          if (commitSeen_ && stallAt_ == Stall::kAtCommit) stall();
        }
      }
      if (open && s.revents) {
        const ssize_t n = ::recv(l.server, buf, sizeof buf, 0);
        if (n <= 0) {
          open = false;
        } else if (!l.dropAnswers) {
          open = SendAll(l.client, buf, static_cast<size_t>(n));
        }
      }
      if (!open) closed.push_back(i);
    }
    // Erasing from the back keeps the smaller indices valid.
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
      Close(links[*it]);
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(*it));
    }
  }
  for (const Link& l : links) Close(l);
}

}  // namespace agentphone::db::testing
