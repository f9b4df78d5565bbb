// What the importer tests share: a source read whole into plain lists, values spelled so that a
// Null, a problem and a text can be told apart in a comparison.
#pragma once

#include "import/source.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace readertest {

// A value as the tests compare it: its text, "<null>", or "<problem: why>".
inline QString spelled(const import::Value& value) {
  if (!value.problem.isEmpty()) return QStringLiteral("<problem: %1>").arg(value.problem);
  if (value.null) return QStringLiteral("<null>");
  return value.text;
}

struct ReadTable {
  QStringList columns;
  QList<QStringList> rows;
  QStringList rowProblems;  // one a row, empty where the row has none
  QList<qint64> rowNumbers;
};

inline ReadTable readTable(import::Table& table) {
  ReadTable read;
  for (const import::Column& column : table.columns()) read.columns << column.name;
  QList<import::Value> values;
  QString problem;
  while (table.next(&values, &problem)) {
    QStringList row;
    for (const import::Value& value : values) row << spelled(value);
    read.rows << row;
    read.rowProblems << problem;
    read.rowNumbers << table.rowNumber();
  }
  return read;
}

// The value in the named column of a table read with one row: "<no column>" or "<no row>" when
// there is none.
inline QString valueUnder(const ReadTable& read, const QString& name) {
  const qsizetype column = read.columns.indexOf(name);
  if (column < 0) return QStringLiteral("<no column>");
  if (read.rows.size() != 1) return QStringLiteral("<no row>");
  return read.rows.at(0).value(column, QStringLiteral("<null>"));
}

// A test's rows "name" and "expected" from cases that have a name and an expected value.
template <typename Case>
void addCaseRows(const QList<Case>& cases) {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");
  for (const Case& c : cases) QTest::newRow(c.name) << QString::fromUtf8(c.name) << c.expected;
}

// The first (or the named) table of the file.
inline ReadTable readFile(const QString& path, const import::Options& options = {},
                          const QString& tableName = QString()) {
  auto source = import::openSource(path, options);
  return readTable(*source->table(tableName.isEmpty() ? source->tableNames().value(0) : tableName));
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
  return path;
}

// The description of the import::Error the call raised; empty when it raised none.
template <typename F>
QString errorOf(F call) {
  try {
    call();
  } catch (const import::Error& error) {
    return error.description();
  }
  return QString();
}

}  // namespace readertest
