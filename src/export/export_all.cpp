/*
 * Runs Export All Records. exportedColumns pairs each catalogue field that has a record column
 * with its caption. exportAll opens the records, refuses a workbook too small for them, then feeds
 * the header and every record to a FileWriter and collects its notes. temporaryBeside and
 * putInPlace frame each writer: the file is built under a hidden name in the target's folder and
 * renamed over the target only at the end.
 */
#include "export/export_all.h"

#include "data/catalogue.h"
#include "data/schema.h"
#include "data/statements.h"
#include "export/writers.h"
#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <vector>

namespace exporter {

// The ending is compared without regard to case, so "Out.XLSX" makes a workbook; ".xls", ".csv" or
// no ending all make CSV.
Format formatFor(const QString& path) {
  return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? Format::Workbook : Format::Csv;
}

QString temporaryBeside(const QString& path) {
  const QFileInfo target(path);
  // For /d/out.csv the template is /d/.out.csv.XXXXXX.part, the Xs replaced to make the name
  // unique; the same folder keeps the later rename within one file system.
  QTemporaryFile file(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
  // Keeps the file after QTemporaryFile goes out of scope, so the name stays taken until the
  // writer reopens it.
  file.setAutoRemove(false);
  if (!file.open())
    throw Error(Export::tr("The file %1 cannot be written: %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
  return file.fileName();
}

void putInPlace(const QString& temporary, const QString& path) {
  // errno is read before QFile::remove can change it.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0) return;
  const QString reason = QString::fromLocal8Bit(std::strerror(errno));
  QFile::remove(temporary);
  throw Error(Export::tr("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), reason));
}

namespace {

struct Columns {
  QStringList captions;  // ID first
  std::vector<int> ordinals;
  QStringList missing;   // fields whose column is gone
};

// ID comes first with ordinal 0, and a field is kept only when bound gives it an ordinal above 0,
// so captions and ordinals stay the same length and order.
Columns exportedColumns(adodb::Connection& connection) {
  const std::vector<schema::FieldDefinition> fields = catalogue::read(connection);
  const std::vector<int> bound = catalogue::columnsOf(fields, schema::recordColumns(connection));
  Columns c;
  c.captions << QStringLiteral("ID");
  c.ordinals.push_back(0);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (bound[i] > 0) {
      c.captions << fields[i].caption;
      c.ordinals.push_back(bound[i]);
    }
  }
  c.missing = catalogue::brokenFields(fields, bound);
  return c;
}

}  // namespace

Outcome exportAll(const adodb::Connection& connection, const QString& path, const Options& options,
                  const Watch& watch) {
  adodb::Connection c = connection;
  const Columns columns = exportedColumns(c);
  adodb::Recordset records;
  records.Open(sql::kRecordRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
  Outcome outcome;
  const long total = records.RecordCount();
  // A workbook that cannot hold every record is refused before anything is written.
  if (options.format == Format::Workbook && total > sheet::MaxRows - 1)
    throw Error(Export::tr("There are %L1 records; a worksheet holds at most %L2. Nothing was "
                               "exported; export to a CSV file instead, which holds every record.")
                    .arg(total)
                    .arg(sheet::MaxRows - 1));
  // From here a temporary file exists; an exception below destroys the writer, which removes it.
  std::unique_ptr<FileWriter> writer =
      options.format == Format::Workbook ? workbookWriter(path) : csvWriter(path, options.byteOrderMark);
  writer->header(columns.captions);
  std::vector<adodb::Field> fields;
  for (int ordinal : columns.ordinals) fields.push_back(records.Fields(ordinal));
  std::vector<QByteArrayView> values(fields.size());
  QElapsedTimer clock;
  clock.start();
  for (; !records.IsEOF(); records.MoveNext()) {
    for (size_t j = 0; j < fields.size(); ++j) values[j] = fields[j].Utf8();
    writer->row(values.data(), values[0]);
    ++outcome.records;
    // The clock is read only on every 64th record. With 500 of 1000 done the watch gets 0.9 × 500
    // / 1000 = 0.45; max(1, total) keeps an empty set from dividing by zero.
    if (watch && (outcome.records & 63) == 0 && clock.elapsed() >= adodb::Connection::progressIntervalMs()) {
      clock.restart();
      // Reading and writing the rows is most of the work; packing a workbook the rest.
      if (!watch(0.9 * double(outcome.records) / double(std::max(1L, total)))) throw Cancelled();
    }
  }
  records.Close();
  writer->finish(watch);
  outcome.notes = writer->notes();
  for (const QString& field : columns.missing)
    outcome.notes << Export::tr("The field \"%1\" has no column in the records, so the file has no column for it.").arg(field);
  return outcome;
}

}  // namespace exporter
