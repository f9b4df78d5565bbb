// Files as other programs and failing disks leave them: held by another program, or damaged.
#pragma once

#include "platform/adodb/adodb.h"
#include "platform/adodb/adodb_p.h"

#include <QFile>
#include <QString>

namespace odd_files {

// While it lives, connections opened give up on another program's lock after a short wait, so
// a test of a locked file does not wait the whole default time.
class ShortBusyWait {
 public:
  explicit ShortBusyWait(int ms = 100) : before_(adodb::Connection::busyTimeoutMs()) {
    adodb::Connection::setBusyTimeoutMs(ms);
  }
  ~ShortBusyWait() { adodb::Connection::setBusyTimeoutMs(before_); }
  ShortBusyWait(const ShortBusyWait&) = delete;
  ShortBusyWait& operator=(const ShortBusyWait&) = delete;

 private:
  int before_;
};

// A database file damaged the way a failing disk or an interrupted copy leaves one: the file
// opens and its table list reads, but the first page of one table (its root) holds garbage.
// The file is written in place, so connections already open see the damage; the change counter
// in the file's header moves, so they do not trust the pages they hold in memory. Going out of
// scope (or repair()) puts the file back as it was, in the same way.
class DamagedTable {
 public:
  DamagedTable(const QString& connectionString, const QString& path, const QString& table)
      : path_(path) {
    qint64 pageSize = 0, rootPage = 0;
    {
      adodb::Connection c;
      c.Open(connectionString);
      pageSize = number(c, QStringLiteral("select page_size from pragma_page_size()"));
      rootPage = number(c, QStringLiteral("select rootpage from sqlite_master where name = '%1'")
                               .arg(table));
    }
    QFile file(path_);
    if (pageSize <= 0 || rootPage <= 1 || !file.open(QIODevice::ReadOnly)) return;
    whole_ = file.readAll();
    QByteArray bytes = whole_;
    bytes.replace((rootPage - 1) * pageSize, pageSize, QByteArray(pageSize, '\xA5'));
    constexpr int kChangeCounterLastByte = 27;
    bytes[kChangeCounterLastByte] = char(bytes[kChangeCounterLastByte] + 1);
    damaged_ = writeInPlace(bytes);
  }
  ~DamagedTable() { repair(); }
  DamagedTable(const DamagedTable&) = delete;
  DamagedTable& operator=(const DamagedTable&) = delete;

  bool damaged() const { return damaged_; }
  void repair() {
    if (damaged_) damaged_ = !writeInPlace(whole_);
  }

 private:
  // The file engine's own catalogue, read in its own dialect.
  static qint64 number(adodb::Connection& c, const QString& select) {
    adodb::Statement rs(adodb::engineOf(c), select);
    return rs.step() ? rs.int64(0) : 0;
  }
  bool writeInPlace(const QByteArray& bytes) const {
    QFile file(path_);
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size();
  }

  QString path_;
  QByteArray whole_;
  bool damaged_ = false;
};

}  // namespace odd_files
