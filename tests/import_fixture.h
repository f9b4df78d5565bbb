// Sources made in memory, and a new database on the store the tests run on, for the import and
// export tests.
#pragma once

#include "data/access1.h"
#include "data/catalogue.h"
#include "data/schema.h"
#include "data/statements.h"
#include "import/source.h"
#include "test_server.h"
#include "tst_adodb_fixture.h"

#include <QTemporaryDir>

namespace import_fixture {

inline import::Value text(const QString& t) { return {t, false, QString()}; }
inline import::Value null() { return {QString(), true, QString()}; }
inline import::Value unreadable(const QString& why) { return {QString(), false, why}; }

// A table held in memory; a row's problem is given with the row. Reading can be made to fail at
// a row (an Error, as a damaged file gives).
class MemoryTable : public import::Table {
 public:
  MemoryTable(QList<import::Column> columns, QList<QList<import::Value>> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}
  QList<import::Column> columns() const override { return columns_; }
  bool next(QList<import::Value>* values, QString* rowProblem) override {
    if (at_ >= rows_.size()) return false;
    if (at_ == failAt) throw import::Error(QStringLiteral("The file cannot be read past row %1.").arg(at_ + 1));
    *values = rows_[at_];
    if (values->size() != columns_.size())
      *rowProblem = QStringLiteral("it has %1 values where the header has %2").arg(values->size()).arg(columns_.size());
    ++at_;
    return true;
  }
  qint64 rowNumber() const override { return at_; }
  double progress() const override { return rows_.isEmpty() ? 1.0 : double(at_) / rows_.size(); }
  void rewind() { at_ = 0; }
  int failAt = -1;

 private:
  QList<import::Column> columns_;
  QList<QList<import::Value>> rows_;
  int at_ = 0;
};

// Tables held in memory under their names.
class MemorySource : public import::Source {
 public:
  void add(const QString& name, QList<import::Column> columns, QList<QList<import::Value>> rows) {
    names_ << name;
    tables_ << std::make_pair(std::move(columns), std::move(rows));
  }
  QString kind() const override { return QStringLiteral("tables in memory"); }
  QStringList tableNames() const override { return names_; }
  std::unique_ptr<import::Table> table(const QString& name) override {
    const int at = int(names_.indexOf(name));
    if (at < 0) throw import::Error(QStringLiteral("no table %1").arg(name));
    return std::make_unique<MemoryTable>(tables_[at].first, tables_[at].second);
  }

 private:
  QStringList names_;
  QList<std::pair<QList<import::Column>, QList<QList<import::Value>>>> tables_;
};

inline QList<import::Column> named(const QStringList& names) {
  QList<import::Column> columns;
  for (const QString& n : names) columns << import::Column{n, import::ColumnKind::Text, 0, QString()};
  return columns;
}

// A new database with the two tables, a file in a folder of its own or a database on the server.
class Store {
 public:
  Store() {
    source_ = fixture::onServer() ? test_server::createDatabase() : dir_.filePath(QStringLiteral("Viruvezadi.mdb"));
    schema::createDatabase(source_).Close();
  }
  QString source() const { return source_; }
  QString folder() const { return dir_.path(); }
  adodb::Connection open() const {
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(source_));
    return c;
  }
  // Every record as UTF-8 bytes exactly as stored, column by column, ID first; Null as a null
  // QByteArray.
  QList<QList<QByteArray>> records() const {
    adodb::Connection c = open();
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QList<QList<QByteArray>> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      QList<QByteArray> row;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        const QByteArrayView bytes = rs.Fields(i).Utf8();
        QByteArray value;  // null for Null
        if (bytes.data()) value = bytes.isEmpty() ? QByteArray("") : QByteArray(bytes.data(), bytes.size());
        row << value;
      }
      out << row;
    }
    return out;
  }
  // The catalogue rows, each "caption|type|size|values".
  QStringList fields() const {
    adodb::Connection c = open();
    QStringList out;
    for (const schema::FieldDefinition& f : catalogue::read(c))
      out << QStringList{f.caption, f.type, f.size, f.values}.join(u'|');
    return out;
  }
  QStringList columns() const {
    adodb::Connection c = open();
    return schema::recordColumns(c);
  }

 private:
  QTemporaryDir dir_;
  QString source_;
};

}  // namespace import_fixture
