#include "stalling_proxy.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace test_server {

namespace {

// Resolves host and port with getaddrinfo and tries each result in turn until one connects. It
// returns that descriptor, or -1 when resolution or every attempt fails. ai_family is left 0, so a
// name such as localhost may yield both IPv4 and IPv6 candidates.
int connectTo(const QString& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

// Moves what one side has sent to the other; false when either side is gone.
bool forward(int from, int to) {
  char buffer[16384];
  // MSG_DONTWAIT keeps a wake with nothing to read from blocking the whole loop; EAGAIN then
  // counts as still alive.
  const ssize_t got = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
  // Zero means the peer shut down its side in order.
  if (got == 0) return false;
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
  for (ssize_t sent = 0; sent < got;) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE in the
    // test process.
    const ssize_t n = ::send(to, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

QString serverHost() { return qEnvironmentVariable("PGHOST", QStringLiteral("localhost")); }

int serverPort() { return qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt(); }

StallingProxy::StallingProxy(const QString& host, int port) : host_(host), targetPort_(port) {
  // Port 0 is left in address, so the kernel picks a free port, which getsockname reads back into
  // port_.
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the loopback only
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("The proxy cannot listen on 127.0.0.1.");
  port_ = ntohs(address.sin_port);
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("The proxy cannot make its pipe.");
  wakeRead_ = pipe[0];
  wakeWrite_ = pipe[1];
  // Started last, because run() reads the listener and pipe descriptors set above.
  thread_ = std::thread([this] { run(); });
}

StallingProxy::~StallingProxy() {
  stopping_ = true;
  wake();
  thread_.join();
  ::close(listener_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void StallingProxy::wake() {
  const char byte = 1;
  (void)!::write(wakeWrite_, &byte, 1);
}

QString StallingProxy::through(const QString& address) const {
  QString changed = address;
  changed.replace(QRegularExpression(QStringLiteral("@[^/]*/")), QStringLiteral("@127.0.0.1:%1/").arg(port_));
  return changed;
}

// While stalled nothing is accepted or read: what is sent waits in the sockets' buffers, and a
// new connection waits in the listener's queue, as on a network that answers nothing.
void StallingProxy::run() {
  std::vector<std::pair<int, int>> pairs;  // client, server
  while (!stopping_) {
    // Layout: [0] the pipe, [1] the listener, then client at 2+2i and server at 3+2i for pair i;
    // while stalled only [0] is watched.
    std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}};
    const bool stalled = stalled_;
    if (!stalled) {
      fds.push_back({listener_, POLLIN, 0});
      for (const auto& [client, server] : pairs) {
        fds.push_back({client, POLLIN, 0});
        fds.push_back({server, POLLIN, 0});
      }
    }
    // The number of pairs that have pollfd entries this round; pairs accepted later in the round
    // have none.
    const size_t watched = stalled ? 0 : pairs.size();
    // The one-second timeout rechecks stopping_ even when no wake arrives.
    if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
    if (fds[0].revents) {
      char drained[64];
      (void)!::read(wakeRead_, drained, sizeof drained);
    }
    // Rechecking stalled_ makes a stall that arrived during poll take effect before anything is
    // read; it also keeps fds[1] from being read when only the pipe was watched.
    if (stalled || stalled_) continue;
    if (fds[1].revents & POLLIN) {
      const int client = ::accept(listener_, nullptr, nullptr);
      // The server is dialled only after a client arrives. When the server cannot be reached, the
      // client is closed, so the application sees the connection end.
      const int server = client >= 0 ? connectTo(host_, targetPort_) : -1;
      if (server >= 0) {
        pairs.emplace_back(client, server);
        ++connections_;
      } else if (client >= 0) {
        ::close(client);
      }
    }
    // Seeds the survivor list with the pairs accepted this round, which sit past watched and have
    // no revents to look at.
    std::vector<std::pair<int, int>> open(pairs.begin() + qsizetype(watched), pairs.end());  // new ones
    for (size_t i = 0; i < watched; ++i) {
      const pollfd& c = fds[2 + 2 * i];
      const pollfd& s = fds[3 + 2 * i];
      bool alive = true;
      // Any event, including POLLHUP or POLLERR, goes through forward(), whose recv then reports
      // the end and drops the pair.
      if (c.revents) alive = forward(pairs[i].first, pairs[i].second);
      if (alive && s.revents) alive = forward(pairs[i].second, pairs[i].first);
      if (alive) {
        open.push_back(pairs[i]);
      } else {
        ::close(pairs[i].first);
        ::close(pairs[i].second);
      }
    }
    pairs = std::move(open);
  }
  // Only reached on stopping_; the loop owns these sockets.
  for (const auto& [client, server] : pairs) {
    ::close(client);
    ::close(server);
  }
}

}  // namespace test_server
