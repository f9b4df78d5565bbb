#include "server_link.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace adodb {

namespace {

// After Cancel, how long the server's answer is waited for before the connection is dropped:
// control comes back within a second of the press whatever the network does.
constexpr qint64 kCancelWaitMs = 800;
// How much longer than the server's own time limit an answer may take before the network is
// taken to have lost it: the server has stopped the statement by then.
constexpr qint64 kSilenceMarginMs = 5000;
// Without a time limit on the server, an answer is still not waited for longer than this.
constexpr qint64 kLongestSilenceMs = 3600 * 1000;
// libpq bounds each host's attempt by connect_timeout; this bounds the whole of it.
constexpr qint64 kLongestConnectMs = 120 * 1000;

// One connection attempt, shared with the thread that makes it: a thread left behind (the
// caller cancelled or gave up) closes what it made.
struct Attempt {
  std::mutex mutex;
  std::condition_variable done;
  PGconn* conn = nullptr;
  bool finished = false;
  bool abandoned = false;
};

void makeConnection(const std::shared_ptr<Attempt>& attempt, const std::vector<QByteArray>& keys,
                    const std::vector<QByteArray>& values) {
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].constData());
    v.push_back(values[i].constData());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(k.data(), v.data(), 1);
  const std::lock_guard<std::mutex> lock(attempt->mutex);
  if (attempt->abandoned) {
    PQfinish(conn);
    return;
  }
  attempt->conn = conn;
  attempt->finished = true;
  attempt->done.notify_all();
}

}  // namespace

QString firstLine(const char* message) {
  QString text = QString::fromUtf8(message).trimmed();
  text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
  for (const char* prefix : {"FATAL:", "ERROR:"})
    if (text.startsWith(QLatin1String(prefix))) text = text.mid(int(std::strlen(prefix))).trimmed();
  return text;
}

bool ServerLink::connect(const std::vector<QByteArray>& keys, const std::vector<QByteArray>& values,
                         QString* reason) {
  drop();
  dropped_.clear();
  auto attempt = std::make_shared<Attempt>();
  std::thread(makeConnection, attempt, keys, values).detach();
  begin();
  QElapsedTimer waited;
  waited.start();
  std::unique_lock<std::mutex> lock(attempt->mutex);
  while (!attempt->finished) {
    const int interval = std::max(1, Connection::progressIntervalMs());
    attempt->done.wait_for(lock, std::chrono::milliseconds(interval));
    if (attempt->finished) break;
    lock.unlock();
    const bool goOn = this->goOn(true);
    lock.lock();
    if (goOn && waited.elapsed() < kLongestConnectMs) continue;
    attempt->abandoned = true;
    if (attempt->finished) PQfinish(attempt->conn);
    lock.unlock();
    end();
    if (!goOn) raise(errors::OperationCancelled, ServerEngine::tr("The operation was cancelled."));
    *reason = ServerEngine::tr("no answer within %1 seconds").arg(kLongestConnectMs / 1000);
    return false;
  }
  conn_ = attempt->conn;
  lock.unlock();
  end();
  if (up()) return true;
  *reason = conn_ ? firstLine(PQerrorMessage(conn_)) : ServerEngine::tr("out of memory");
  return false;
}

void ServerLink::begin() {
  cancelled_ = false;
  heard_.start();
  progress_.sinceTick.restart();
}

// A cancel request that reached the server after the statement ended could stop the next one:
// what has not got through by the cancel's deadline is not waited for, and the connection goes.
void ServerLink::end() {
  progress_.endWait();
  if (!cancelling_) return;
  const std::shared_ptr<CancelRequest> request = std::move(cancelling_);
  std::unique_lock<std::mutex> lock(request->mutex);
  const qint64 left = std::max<qint64>(0, kCancelWaitMs - cancelledAt_.elapsed());
  if (request->done.wait_for(lock, std::chrono::milliseconds(left), [&] { return request->sent; })) return;
  lock.unlock();
  drop();
  dropped_ = ServerEngine::tr("the connection was closed after a cancel");
}

qint64 ServerLink::silenceLimitMs() const {
  const qint64 limit = Connection::statementTimeoutMs();
  return limit > 0 ? limit + kSilenceMarginMs : kLongestSilenceMs;
}

// The layer's own statements (BEGIN, COMMIT, a notification) are never cancelled by the call's
// progress function, which is about the call's work: only the application's wait dialog shows
// for them, when the network holds them.
bool ServerLink::goOn(bool watched) { return progress_.goOnWaiting(watched, server_); }

void ServerLink::awaitResult(bool watched) {
  while (conn_ && PQisBusy(conn_))
    if (!awaitInput(watched)) return;  // the connection broke: the result tells
}

bool ServerLink::awaitInput(bool watched) {
  if (!conn_) giveUp(false, dropped_);
  if (!heard_.isValid()) heard_.start();
  qint64 timeout = silenceLimitMs() - heard_.elapsed();
  if (cancelled_) timeout = std::min(timeout, kCancelWaitMs - cancelledAt_.elapsed());
  else timeout = std::min<qint64>(timeout, Connection::progressIntervalMs() - progress_.sinceTick.elapsed());
  pollfd fd{PQsocket(conn_), POLLIN, 0};
  const int ready = ::poll(&fd, 1, int(std::max<qint64>(0, timeout)));
  if (ready < 0 && errno != EINTR) return false;
  if (ready > 0) {
    heard_.restart();
    if (!PQconsumeInput(conn_)) return false;
  }
  if (cancelled_ && cancelledAt_.elapsed() >= kCancelWaitMs) giveUp(true, QString());
  if (heard_.elapsed() >= silenceLimitMs())
    giveUp(false, ServerEngine::tr("no answer for %1 seconds").arg(heard_.elapsed() / 1000));
  look(watched);
  return true;
}

void ServerLink::look(bool watched) {
  if (!cancelled_ && !goOn(watched)) cancel();
}

// PQcancel waits on the network without a time limit: it runs in a thread of its own, left
// behind when the network holds it.
void ServerLink::cancel() {
  cancelled_ = true;
  cancelledAt_.start();
  PGcancel* request = conn_ ? PQgetCancel(conn_) : nullptr;
  if (!request) return;
  cancelling_ = std::make_shared<CancelRequest>();
  std::thread([request, sending = cancelling_] {
    char error[256];
    PQcancel(request, error, sizeof error);
    PQfreeCancel(request);
    const std::lock_guard<std::mutex> lock(sending->mutex);
    sending->sent = true;
    sending->done.notify_all();
  }).detach();
}

void ServerLink::drop() {
  progress_.endWait();
  cancelling_.reset();
  if (!conn_) return;
  PQsetnonblocking(conn_, 1);  // the goodbye is not waited for
  PQfinish(conn_);
  conn_ = nullptr;
}

void ServerLink::giveUp(bool cancelled, const QString& why) {
  // A cancel request that got through says the network carries: only the answer was slow.
  bool delivered = false;
  if (cancelled && cancelling_) {
    const std::lock_guard<std::mutex> lock(cancelling_->mutex);
    delivered = cancelling_->sent;
  }
  networkHeld_ = !delivered;
  drop();
  if (cancelled) {
    dropped_ = ServerEngine::tr("the connection was closed after a cancel");
    raise(errors::OperationCancelled, ServerEngine::tr("The operation was cancelled."));
  }
  dropped_ = why;
  raise(errors::Unspecified,
        ServerEngine::tr("The database server %1 cannot be reached (%2).").arg(server_, why));
}

QString ServerLink::failure() const {
  if (!conn_) return dropped_.isEmpty() ? ServerEngine::tr("not connected") : dropped_;
  return firstLine(PQerrorMessage(conn_));
}

}  // namespace adodb
