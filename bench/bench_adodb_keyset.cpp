// The data access layer over a large file: keyset open and moves, a static read of every
// record, and the search statement against the sqlite3 shell on the same file.
//
//   bench_adodb_keyset [folder [records]]
//
// The file (folder/Bench.mdb, 1,000,000 records x 52 text columns by default) is built once and
// reused when it is already there with as many records.
#include "platform/adodb/adodb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace adodb;

namespace {

// Fifty-two text columns follow the ID, so in "select *" the ID is field 0, Name field 1 and the
// last text column field kColumns.
constexpr int kColumns = 52;
// Only the first 26 columns get a like term in the search: Name, City and F3 to F26.
constexpr int kSearchedColumns = 26;

QString columnName(int column) {
  if (column == 0) return QStringLiteral("Name");
  if (column == 1) return QStringLiteral("City");
  // Column numbers from 2 on are named by their place from 1: column 2 is F3, column 51 is F52.
  return QStringLiteral("F%1").arg(column + 1);
}

long peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes; it is the process's
  // peak so far, not its present size.
  return usage.ru_maxrss / 1024;
}

// Prints the label, the seconds and the peak resident size on one line, and returns the seconds so
// that main can take ratios.
double timed(const char* what, const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  std::printf("%-52s %9.3f s   peak RSS %5ld MB\n", what, seconds, peakRssMb());
  std::fflush(stdout);
  return seconds;
}

QString connectionString(const QString& path) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(path);
}

// Gives -1 when the file cannot be opened or has no CustomTable, so main builds it afresh;
// otherwise the record count to compare with the one asked for.
long recordsIn(const QString& path) {
  try {
    Connection connection;
    connection.Open(connectionString(path));
    Recordset rs;
    rs.Open(QStringLiteral("select count(*) from CustomTable"), connection, adOpenStatic, adLockReadOnly);
    return long(rs.Fields(0).Value().toLongLong());
  } catch (const Error&) {
    return -1;
  }
}

// Texts of 10 to 20 characters; about one Name in 20 and one City in 25 start with "Sm".
QString cellExpression(int column) {
  // For i = 20 the Name is "Smith-20", for i = 21 "Jones-21"; City is "Smyrna-" on every 25th
  // record.
  if (column == 0) return QStringLiteral("CASE WHEN i % 20 = 0 THEN 'Smith' ELSE 'Jones' END || '-' || i");
  if (column == 1) return QStringLiteral("CASE WHEN i % 25 = 0 THEN 'Smyrna' ELSE 'Oslo' END || '-' || i");
  // Two letters from i and the column, then the record number: column 2, record 1 gives 'C' and
  // 'd', so "Cd-field-1".
  return QStringLiteral("char(65 + (i * %1) % 26) || char(97 + (i + %1) % 26) || '-field-' || i").arg(column);
}

// Starts from a new empty file; the ID is left to AUTOINCREMENT, and the recursive WITH counts i
// from 1 to records so that one statement inserts every row.
void build(const QString& path, long records) {
  QFile::remove(path);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.close();
  Connection connection;
  connection.Open(connectionString(path));
  QStringList columns{QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")};
  QStringList names;
  QStringList values;
  for (int c = 0; c < kColumns; ++c) {
    columns << QStringLiteral("[%1] MEMO").arg(columnName(c));
    names << QStringLiteral("[%1]").arg(columnName(c));
    values << cellExpression(c);
  }
  // Table, rows and index go in one transaction, committed only once all three have run.
  Transaction transaction(connection);
  connection.Execute(QStringLiteral("create table CustomTable (%1)").arg(columns.join(QLatin1String(", "))));
  connection.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO CustomTable (%2) SELECT %3 FROM n")
                         .arg(records)
                         .arg(names.join(QLatin1String(", ")), values.join(QLatin1String(", "))));
  connection.Execute(QStringLiteral("CREATE INDEX CustomTable_Keys ON CustomTable(ID)"));
  transaction.commit();
}

QString searchStatement() {
  QStringList terms;
  // Terms are joined with " or ", so a record matches when any of the 26 columns starts with "Sm".
  for (int c = 0; c < kSearchedColumns; ++c) terms << QStringLiteral("[%1] like 'Sm%'").arg(columnName(c));
  return QStringLiteral("select * from CustomTable where %1 ").arg(terms.join(QLatin1String(" or ")));
}

// Times the whole shell run, its start included; rows go to the null device so printing does not
// count, and the wait has no time limit.
double shell(const QString& path, const QString& sql) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, sql});
  process.waitForFinished(-1);
  return double(timer.nsecsElapsed()) / 1e9;
}

// Stops after steps records or at either end; the ID and two text lengths go into checksum, which
// main prints, so every read value is used.
void walk(Recordset& rs, long& checksum, const std::function<void()>& move, long steps) {
  for (long i = 0; i < steps && !rs.IsEOF() && !rs.IsBOF(); ++i) {
    checksum += rs.Fields(0).Value().toLongLong() + rs.Fields(1).Value().toString().size() +
                rs.Fields(kColumns).Value().toString().size();
    move();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  // Without a folder the file lives in a temporary folder removed at exit, so it is built on every
  // run.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  // A records argument that is not a number reads as 0.
  const long records = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLong() : 1000000;
  const QString path = QDir(folder).filePath(QStringLiteral("Bench.mdb"));

  std::printf("file %s, %ld records x %d text columns\n", qPrintable(path), records, kColumns);
  // Builds only when the file is missing or holds another number of records.
  if (recordsIn(path) != records) timed("build the file", [&] { build(path, records); });

  Connection connection;
  connection.Open(connectionString(path));
  long checksum = 0;
  Recordset keyset;
  // The cursor location is set before Open, which is when it takes effect.
  keyset.setCursorLocation(adUseClient);
  timed("keyset Open", [&] {
    keyset.Open(QStringLiteral("select * from CustomTable"), connection, adOpenKeyset, adLockOptimistic);
  });
  timed("MoveFirst + MoveNext over all, 3 values each", [&] {
    keyset.MoveFirst();
    // records steps cover the whole table; walk ends earlier at EOF.
    walk(keyset, checksum, [&] { keyset.MoveNext(); }, records);
  });
  timed("MoveLast + MovePrevious over 100,000, 3 values each", [&] {
    keyset.MoveLast();
    walk(keyset, checksum, [&] { keyset.MovePrevious(); }, 100000);
  });
  keyset.Close();

  // The ID plus the 52 text columns, hence c up to kColumns inclusive.
  timed("static read of every record, all 53 values", [&] {
    Recordset report;
    report.Open(QStringLiteral("select * from CustomTable"), connection, adOpenStatic, adLockReadOnly);
    for (; !report.IsEOF(); report.MoveNext())
      for (int c = 0; c <= kColumns; ++c) checksum += report.Fields(c).Value().toString().size();
  });

  const QString search = searchStatement();
  long found = 0;
  const double ours = timed("search, 26 like terms (snapshot of the rows)", [&] {
    Recordset rs;
    rs.Open(search, connection, adOpenStatic, adLockReadOnly);
    // The static snapshot holds every matching row, so RecordCount is the number found.
    found = rs.RecordCount();
  });
  // The count statement is the search with "select *" replaced, so both run the same where clause.
  const QString count = QString(search).replace(QLatin1String("select *"), QLatin1String("select count(*)"));
  const double oursCount = timed("search, count(*) only", [&] {
    Recordset rs;
    rs.Open(count, connection, adOpenStatic, adLockReadOnly);
    checksum += rs.Fields(0).Value().toLongLong();
  });
  const double theirs = shell(path, search);
  const double theirsCount = shell(path, count);
  std::printf("%-52s %9.3f s\n", "sqlite3 shell, same search (rows to /dev/null)", theirs);
  std::printf("%-52s %9.3f s\n", "sqlite3 shell, count(*) only", theirsCount);
  // A ratio above 1 means the data layer took longer than the shell.
  std::printf("search found %ld rows; ratio ours/shell %.2f (rows), %.2f (count)\n", found,
              ours / theirs, oursCount / theirsCount);
  std::printf("checksum %ld\n", checksum);
  return 0;
}
