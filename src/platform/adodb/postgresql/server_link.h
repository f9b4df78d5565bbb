// The server engine's connection and every wait on it (server_link.cpp): no wait without an end.
//
// - Connecting runs in a thread of its own, bounded by libpq's connect_timeout for each host the
//   address names; the caller waits for it as for any answer.
// - Every wait has a deadline: an answer that does not come within the server's own time limit
//   (plus a margin) means the network lost it, and the connection is dropped.
// - Meanwhile the connection's progress function is called, or, when the call has none, the
//   application's wait dialog (Connection::setServerWait). Cancel sends the server a cancel
//   request from a thread of its own; when the answer has not come within a second of the
//   press, the connection is dropped without waiting on the network.
// - A connection dropped here is gone (link() is null): the next call connects again.
#pragma once

#include "platform/adodb/adodb_p.h"
#include "server_texts.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

namespace adodb {

class ServerLink {
 public:
  explicit ServerLink(Progress& progress) : progress_(progress) {}
  ~ServerLink() { drop(); }
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  PGconn* link() const { return conn_; }
  bool up() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
  // The server as descriptions name it (host:port/database), for what a wait raises.
  void setServer(const QString& server) { server_ = server; }

  // Connects with these libpq keywords and values (expand_dbname on), waiting as for an answer.
  // Returns false with libpq's reason when the server cannot be had; raises OperationCancelled
  // when the user cancels.
  bool connect(const std::vector<QByteArray>& keys, const std::vector<QByteArray>& values, QString* reason);

  // A statement was sent: its wait begins (nothing cancelled yet, the silence counted from now).
  void begin();
  // Waits until libpq holds a whole result. watched: the connection's progress function may be
  // called (the layer's own bookkeeping shows the application's wait dialog only).
  void awaitResult(bool watched);
  // Waits once: until the socket has something (read into libpq) or the next look at progress.
  // False when the connection broke (libpq's result or status tells how).
  bool awaitInput(bool watched);
  // Between rows read one after another: the progress function's turn, when it is due.
  void look(bool watched);
  // The wait is over: the wait dialog, if any, goes, and a cancel request still on its way is
  // waited for until the cancel's deadline (then the connection is dropped).
  void end();
  bool cancelled() const { return cancelled_; }
  // Lets the connection go at once, without waiting on the network.
  void drop();
  // Why the connection is down, for a description.
  QString failure() const;
  // The last wait given up on met a network that carries nothing (no answer, and no cancel
  // request got through), rather than a slow answer.
  bool networkHeld() const { return networkHeld_; }

 private:
  void cancel();
  bool goOn(bool watched);
  [[noreturn]] void giveUp(bool cancelled, const QString& why);
  qint64 silenceLimitMs() const;

  Progress& progress_;
  PGconn* conn_ = nullptr;
  QString server_;
  QString dropped_;        // why it was dropped
  bool cancelled_ = false;
  bool networkHeld_ = false;
  QElapsedTimer heard_;    // since the server last said something
  QElapsedTimer cancelledAt_;
  struct CancelRequest {
    std::mutex mutex;
    std::condition_variable done;
    bool sent = false;
  };
  std::shared_ptr<CancelRequest> cancelling_;  // the cancel request on its way
};

// The first line of a libpq message, without its "FATAL:" or "ERROR:".
QString firstLine(const char* message);

}  // namespace adodb
