/*
 * Runs the due copy in the background. look() decides with due() and starts one worker thread,
 * which opens its own read-only connection; the worker hands its outcome back to the window thread
 * through a queued call to finished(). The counter runs_ ties each outcome to the run that made
 * it, so stop() and the destructor can drop a late answer. cancel_ is the only state the worker
 * reads while it runs. s_daily points at the last Daily built, and that is the one
 * stopBackgroundCopy stops.
 */
#include "backup/daily.h"

#include "backup/backup_p.h"
#include "data/access1.h"

#include <QFileInfo>

#include <memory>

namespace backup {

namespace {

// Tests change this through setLookIntervalMs. It is read only when start() arms the timer, so a
// change applies from the next start.
int s_lookIntervalMs = 60 * 1000;
// After a copy that failed, the next try waits this long (a full disk stays full a while).
constexpr qint64 kRetrySeconds = 3600;

Daily* s_daily = nullptr;

}  // namespace

void stopBackgroundCopy() {
  if (s_daily) s_daily->stop();
}

Daily::Daily(const QString& databaseFile, int keep, QObject* parent)
    : QObject(parent), database_(QFileInfo(databaseFile).absoluteFilePath()), keep_(keep) {
  s_daily = this;
  connect(&timer_, &QTimer::timeout, this, &Daily::look);
}

Daily::~Daily() {
  stop();
  if (s_daily == this) s_daily = nullptr;
}

void Daily::setLookIntervalMs(int ms) { s_lookIntervalMs = ms; }
int Daily::lookIntervalMs() { return s_lookIntervalMs; }

void Daily::start(int firstLookMs) {
  QTimer::singleShot(firstLookMs, this, &Daily::look);
  timer_.start(s_lookIntervalMs);
}

bool Daily::due() const {
  if (keep_ <= 0 || damaged_) return false;
  if (retryAfter_.isValid() && QDateTime::currentDateTime() < retryAfter_) return false;
  const QFileInfo database(database_);
  if (!database.isFile()) return false;
  const QList<Copy> copies = copiesOf(database_);
  if (copies.isEmpty()) return true;
  // A copy made yesterday or earlier is due only when the database changed after it. A newest copy
  // from yesterday with the file changed this morning gives true; if the file last changed before
  // yesterday's copy, the result is false.
  return copies.front().made.date() < QDate::currentDate() && !copyIsCurrent(database_);
}

void Daily::look() {
  // copying() stays true until finished() joins the worker, so a look while an answer is still
  // queued starts nothing.
  if (copying() || Foreground::active() || !due()) return;
  cancel_ = false;
  const QString connectionString = Access1::buildConnectionString(database_);
  const int keep = keep_;
  const int run = ++runs_;
  worker_ = std::thread([this, connectionString, keep, run] {
    auto result = std::make_shared<Result>();
    try {
      adodb::Connection source;
      source.setMode(adodb::adModeRead);
      source.Open(connectionString);
      source.setProgress([this] { return !cancel_.load(); });
      result->copy = makeCopy(source, keep).path;
    } catch (const Failure& failure) {
      result->why = failure.why();
      result->damaged = failure.damaged();
    } catch (const adodb::Error& e) {
      result->cancelled = e.Number() == adodb::errors::OperationCancelled;
      result->why = e.Description();
    } catch (const std::exception& e) {
      result->why = QString::fromLocal8Bit(e.what());
    }
    // Told on the window thread; dropped when this object has gone meanwhile.
    QMetaObject::invokeMethod(this, [this, run, result] { finished(run, *result); },
                              Qt::QueuedConnection);
  });
}

void Daily::stop() {
  if (!worker_.joinable()) return;
  cancel_ = true;
  worker_.join();
  ++runs_;  // what the stopped run says on its way back is not heard
}

void Daily::finished(int run, const Result& result) {
  if (run != runs_) return;
  if (worker_.joinable()) worker_.join();
  if (result.cancelled) return;
  if (!result.copy.isEmpty()) {
    copyMade();
    emit copied(result.copy);
  } else if (result.damaged) {
    damaged_ = true;
    emit damageFound(result.why);
  } else {
    // Only a plain failure waits kRetrySeconds. A damage finding instead stops due() for the rest
    // of the run, and a cancel changes nothing.
    retryAfter_ = QDateTime::currentDateTime().addSecs(kRetrySeconds);
    tellOnce(result.why);
    emit failed(result.why);
  }
}

}  // namespace backup
