// The daily copy, made without the user noticing: in a thread of its own, on a connection of its
// own, while the windows go on working (a writer waits a moment at most; see
// adodb::Connection::CopyTo).
#pragma once

#include "backup/backup.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <thread>

namespace backup {

class Daily : public QObject {
  Q_OBJECT
 public:
  // For the database file the application works on, keeping `keep` copies. One at a time.
  Daily(const QString& databaseFile, int keep, QObject* parent = nullptr);
  ~Daily() override;
  Daily(const Daily&) = delete;
  Daily& operator=(const Daily&) = delete;

  // From now on looks every lookIntervalMs() whether a copy is due, the first time after
  // firstLookMs: at start the window is up and idle by then, so the start does not wait for a
  // copy whatever the database's size.
  void start(int firstLookMs);
  // A copy is due when none was made today and the database changed since the newest one (an
  // unchanged database needs no second copy, which would only push an older one out). Not after
  // a failure for an hour, nor again in this run once its check found the database damaged.
  bool due() const;
  // Starts a copy in the background when one is due and nothing else copies.
  void look();
  bool copying() const { return worker_.joinable(); }
  // Stops a copy under way and waits for it (a moment): nothing is left of it.
  void stop();

  static void setLookIntervalMs(int ms);
  static int lookIntervalMs();

 signals:
  void copied(const QString& path);
  // The copy could not be made (told once through backup::tellOnce as well).
  void failed(const QString& why);
  // The check of the copy found the database damaged.
  void damageFound(const QString& findings);

 private:
  struct Result {
    QString copy, why;
    bool damaged = false, cancelled = false;
  };
  void finished(int run, const Result& result);

  QString database_;
  int keep_;
  QTimer timer_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  int runs_ = 0;  // the copy under way is the runs_-th
  QDateTime retryAfter_;
  bool damaged_ = false;
};

}  // namespace backup
