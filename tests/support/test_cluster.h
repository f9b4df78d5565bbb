// A primary server and a streaming standby of it, made by a test on this machine (127.0.0.1, on
// ports of their own, in a temporary folder) and removed with the object: for what a standby,
// a failover and a promotion do to the application. It needs the server's programs (initdb,
// pg_ctl, pg_basebackup); run as root, they run as the postgres user.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace test_server {

class StandbyPair {
 public:
  // Where the server's programs are, or empty with why not in `reason`.
  static QString programs(QString* reason);

  // Makes and starts the primary with a database `database` (owned by the superuser postgres,
  // trusted on 127.0.0.1), then the standby from a base backup of it. Throws std::runtime_error
  // with the programs' output when a step fails.
  explicit StandbyPair(const QString& database);
  ~StandbyPair();
  StandbyPair(const StandbyPair&) = delete;
  StandbyPair& operator=(const StandbyPair&) = delete;

  // postgresql://postgres@127.0.0.1:port/database for one of them, or for both in that order
  // with target_session_attrs=read-write.
  QString primaryAddress() const;
  QString standbyAddress() const;
  QString bothAddress() const;
  // Runs one statement on the primary (or the standby) and gives the first value.
  QString valueOnPrimary(const QString& sql) const;
  QString valueOnStandby(const QString& sql) const;
  // Waits until the standby has replayed everything the primary has written so far.
  void waitForStandby() const;
  void stopPrimary();
  void promoteStandby();

 private:
  QString run(const QString& program, const QStringList& arguments) const;
  QString value(int port, const QString& sql) const;
  QString folder(const QString& name) const;
  void start(const QString& data, int port);
  void stop(const QString& data);

  QTemporaryDir dir_;
  QString bin_;
  QString database_;
  int primaryPort_ = 0;
  int standbyPort_ = 0;
  bool primaryUp_ = false;
  bool standbyUp_ = false;
};

}  // namespace test_server
