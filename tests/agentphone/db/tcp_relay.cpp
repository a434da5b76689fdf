#include "tests/agentphone/db/tcp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace agentphone::db::testing {
namespace {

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
  return bytes.find(std::string_view("\x03" "COMMIT", 7)) != std::string_view::npos;
}

struct Link {
  int client;
  int server;
  bool dropAnswers = false;
  bool holding = false;
};

}  // namespace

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
  if (stop_[1] >= 0) (void)::write(stop_[1], "x", 1);
  thread_.join();
  ::close(listen_);
  ::close(stop_[0]);
  ::close(stop_[1]);
}

void TcpRelay::Run() {
  std::vector<Link> links;
  char buf[65536];
  for (;;) {
    std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
    for (const Link& l : links) {
      fds.push_back({l.client, POLLIN, 0});
      fds.push_back({l.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) break;
    const size_t polled = links.size();  // a link accepted now is polled from the next round
    if (fds[1].revents & POLLIN) {
      const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        const int server = (commitSeen_ && refuse_) ? -1 : ConnectTo(serverPort_);
        if (server < 0) {
          ::close(client);
        } else {
          links.push_back({client, server});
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
        if (n <= 0) {
          open = false;
        } else if (!l.holding) {
          const std::string_view bytes(buf, static_cast<size_t>(n));
          if (!commitSeen_ && CarriesCommit(bytes)) {
            commitSeen_ = true;
            if (atCommit_ == AtCommit::kHoldBack) {
              l.holding = true;
            } else {
              l.dropAnswers = true;
            }
          }
          if (!l.holding) open = SendAll(l.server, buf, static_cast<size_t>(n));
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
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
      ::close(links[*it].client);
      ::close(links[*it].server);
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(*it));
    }
  }
  for (const Link& l : links) {
    ::close(l.client);
    ::close(l.server);
  }
}

}  // namespace agentphone::db::testing
