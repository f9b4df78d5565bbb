// A TCP forwarder on 127.0.0.1 that a test puts between the application and the database server,
// to play a network that stalls: stall() stops forwarding in both directions without closing
// anything (a Wi-Fi gone, a VPN dropping, a laptop lid shut), resume() forwards again. It serves
// the loopback only, and stops with the object.
#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace test_server {

class StallingProxy {
 public:
  // Forwards to the server at host:port (a name such as localhost, or a loopback address).
  StallingProxy(const QString& host, int port);
  ~StallingProxy();
  StallingProxy(const StallingProxy&) = delete;
  StallingProxy& operator=(const StallingProxy&) = delete;

  int port() const { return port_; }
  // A server address (postgresql://user@host:port/database?...) with this proxy in place of the
  // server's host and port.
  QString through(const QString& address) const;
  void stall() { stalled_ = true; wake(); }
  void resume() { stalled_ = false; wake(); }
  // Connections made through it so far.
  int connections() const { return connections_; }

 private:
  void run();
  void wake();

  QString host_;
  int targetPort_;
  int listener_ = -1;
  int port_ = 0;
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::atomic<bool> stalled_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// The environment's server (PGHOST, PGPORT) as a host and a port for a proxy.
QString serverHost();
int serverPort();

}  // namespace test_server
