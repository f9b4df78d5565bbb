// Importing and exporting beside their floors, wall time and CPU time:
//   - a CSV file of 1,000,000 rows x 26 columns imported by pelmora-import into a new database,
//     beside the sqlite3 shell's .import of the same file into a table of 26 columns, and the
//     memory pelmora-import grows by (its peak over its peak for a file of two rows);
//   - an Access table of 100,000 rows: the largest test table (80 rows) read 1,250 times through
//     the Access reader and appended in one import, beside mdb-export run 1,250 times into one
//     pipe to the shell's .import (no larger Access file can be made here);
//   - the first rows of the import window's preview, for each kind of file, the largest at hand;
//   - Export All Records of 1,000,000 x 52 to a workbook, beside libxlsxwriter alone writing the
//     same cells (the report's floor, bench/table/sheet_floor).
//
//   bench_transfer [--records N] [--cache DIR]     (built with the bench; run by bench/transfer)

#include "export/export_all.h"
#include "import/plan.h"
#include "import/preview.h"
#include "import/run.h"
#include "data/access1.h"
#include "data/schema.h"
#include "table/dataset.h"
#include "table/sheet_floor.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace {

QTextStream out(stdout);

struct Figure {
  double wall = 0, cpu = 0;
  long peakKb = 0;
};

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Work in this process: wall and CPU time (every thread).
Figure inProcess(const std::function<void()>& work) {
  Figure f;
  const double cpu = cpuSeconds(RUSAGE_SELF);
  QElapsedTimer clock;
  clock.start();
  work();
  f.wall = double(clock.nsecsElapsed()) / 1e9;
  f.cpu = cpuSeconds(RUSAGE_SELF) - cpu;
  return f;
}

// A command in a process of its own (through bash): wall time, its CPU time and peak memory.
Figure command(const QString& line) {
  Figure f;
  QElapsedTimer clock;
  clock.start();
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/bash", "bash", "-c", line.toLocal8Bit().constData(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  f.wall = double(clock.nsecsElapsed()) / 1e9;
  f.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  f.peakKb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(("failed: " + line).toStdString());
  return f;
}

void row(const QString& what, const Figure& app, const Figure& floor, const QString& goal) {
  out << QStringLiteral("| %1 | %2 s | %3 s | %4 | %5 s | %6 s | %7 | %8 |\n")
             .arg(what)
             .arg(app.wall, 0, 'f', 2)
             .arg(floor.wall, 0, 'f', 2)
             .arg(app.wall / floor.wall, 0, 'f', 2)
             .arg(app.cpu, 0, 'f', 2)
             .arg(floor.cpu, 0, 'f', 2)
             .arg(app.cpu / floor.cpu, 0, 'f', 2)
             .arg(goal);
  out.flush();
}

QString quoted(const QString& path) { return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\''; }

// A members' list of 26 columns: names, numbers with leading zeros, dates, now and then a quoted
// value with a comma, a quote or a line break, and empty values; the same for the same count.
void writeCsv(const QString& path, long rows) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the CSV file");
  QByteArray line;
  for (int c = 0; c < 26; ++c) line += (c ? "," : "") + QByteArray("Column ") + QByteArray::number(c + 1);
  file.write(line + "\r\n");
  quint64 x = 88172645463325252ull;
  const char* names[] = {"Ada", "Bruno", "Chloé", "Dev", "Eva", "Łukasz", "Müller", "O'Brien"};
  QByteArray block;
  for (long r = 0; r < rows; ++r) {
    line.clear();
    for (int c = 0; c < 26; ++c) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      if (c) line += ',';
      switch ((c + int(x % 7)) % 7) {
        case 0: line += names[x % 8]; line += ' '; line += names[(x >> 8) % 8]; break;
        case 1: line += '0' + QByteArray::number(qulonglong(x % 100000)); break;
        case 2: line += QByteArray::number(1900 + int(x % 125)) + "-0" + QByteArray::number(1 + int(x % 9)) + "-1" + QByteArray::number(int(x % 9)); break;
        case 3: line += "\"Street " + QByteArray::number(qulonglong(x % 999)) + ", flat " + QByteArray::number(qulonglong(x % 9)) + '"'; break;
        case 4: break;  // nothing
        case 5: line += QByteArray::number(double(x % 1000000) / 100.0, 'f', 2); break;
        default: line += (x % 50 == 0) ? "\"a note\r\nover two lines, with \"\"quotes\"\"\"" : "a short note"; break;
      }
    }
    block += line;
    block += "\r\n";
    if (block.size() > (1 << 20)) {
      file.write(block);
      block.clear();
    }
  }
  file.write(block);
}

// The same Access table read again and again, as one long table.
class Repeated : public import::Table {
 public:
  Repeated(import::Source& source, const QString& name, int times) : source_(source), name_(name), times_(times) {
    table_ = source_.table(name_);
  }
  QList<import::Column> columns() const override { return table_->columns(); }
  bool next(QList<import::Value>* values, QString* rowProblem) override {
    while (!table_->next(values, rowProblem)) {
      if (++round_ >= times_) return false;
      table_ = source_.table(name_);
    }
    return true;
  }
  double progress() const override { return double(round_) / times_; }

 private:
  import::Source& source_;
  QString name_;
  int times_;
  int round_ = 0;
  std::unique_ptr<import::Table> table_;
};

void removeDatabase(const QString& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  long records = 1000000;
  QString cache = QDir::home().filePath(".cache/pelmora-bench");
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--records")) records = args[i + 1].toLong();
    if (args[i] == QLatin1String("--cache")) cache = args[i + 1];
  }
  const QString tools = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools");
  const QString access = QStringLiteral(PELMORA_SOURCE_DIR "/tests/fixtures/access/testEmoticonsV2010.accdb");
  QDir().mkpath(cache);
  const QString work = QDir(cache).filePath(QStringLiteral("transfer"));
  QDir().mkpath(work);
  try {
    out << "| step | Pelmora | floor | ratio | Pelmora CPU | floor CPU | CPU ratio | goal |\n"
        << "|---|---|---|---|---|---|---|---|\n";

    // CSV import.
    const QString csv = QDir(work).filePath(QStringLiteral("members-%1.csv").arg(records));
    if (!QFile::exists(csv)) writeCsv(csv, records);
    const QString small = QDir(work).filePath(QStringLiteral("members-2.csv"));
    writeCsv(small, 2);
    const QString made = QDir(work).filePath(QStringLiteral("imported.mdb"));
    const QString floorDb = QDir(work).filePath(QStringLiteral("floor.db"));
    QString columns;
    for (int c = 1; c <= 26; ++c) columns += QStringLiteral("%1\"Column %2\" TEXT").arg(c > 1 ? "," : "").arg(c);
    Figure bestApp, bestFloor, baseline;
    for (int round = 0; round < 3; ++round) {
      removeDatabase(made);
      const Figure a = command(QStringLiteral("%1/pelmora-import %2 %3 > /dev/null").arg(tools, quoted(made), quoted(csv)));
      removeDatabase(floorDb);
      const Figure f = command(QStringLiteral("sqlite3 %1 'CREATE TABLE CustomTable (%2)' '.import --csv --skip 1 %3 CustomTable'")
                                   .arg(quoted(floorDb), columns, csv));
      if (round == 0 || a.wall < bestApp.wall) bestApp = a;
      if (round == 0 || f.wall < bestFloor.wall) bestFloor = f;
    }
    removeDatabase(made);
    baseline = command(QStringLiteral("%1/pelmora-import %2 %3 > /dev/null").arg(tools, quoted(made), quoted(small)));
    row(QStringLiteral("CSV %L1 x 26 into a new database").arg(records), bestApp, bestFloor, "1.5");
    out << QStringLiteral("\npelmora-import's peak memory: %L1 KB for %L2 rows, %L3 KB for 2 rows: it grew by %L4 MB (goal: under 100 MB)\n\n")
               .arg(bestApp.peakKb).arg(records).arg(baseline.peakKb).arg((bestApp.peakKb - baseline.peakKb) / 1024);

    // Access: 100,000 rows.
    constexpr int kTimes = 1250;  // x 80 rows
    std::unique_ptr<import::Source> source = import::openSource(access);
    Figure accessApp, accessFloor;
    for (int round = 0; round < 3; ++round) {
      removeDatabase(made);
      const Figure a = inProcess([&] {
        adodb::Connection c = schema::createDatabase(made);
        Repeated table(*source, QStringLiteral("data"), kTimes);
        const import::Plan plan = import::propose(table.columns(), import::readDestination(c));
        import::run(c, table, plan);
        c.Close();
      });
      removeDatabase(floorDb);
      const Figure f = command(QStringLiteral("sqlite3 %1 'CREATE TABLE data (\"key\" TEXT, \"data\" TEXT)'; "
                                              "for i in $(seq %2); do mdb-export -H %3 data; done | sqlite3 %1 '.import --csv /dev/stdin data'")
                                   .arg(quoted(floorDb)).arg(kTimes).arg(quoted(access)));
      if (round == 0 || a.wall < accessApp.wall) accessApp = a;
      if (round == 0 || f.wall < accessFloor.wall) accessFloor = f;
    }
    row(QStringLiteral("Access table of %L1 rows (80 read %L2 times)").arg(80 * kTimes).arg(kTimes), accessApp, accessFloor, "1.5");

    // Export All Records, 1,000,000 x 52.
    const QString folder = bench::tableFolder(cache, records, 52);
    const QString database = bench::ensureDatabase(folder, records, 52);
    const QString book = QDir(work).filePath(QStringLiteral("export.xlsx"));
    const QString floorBook = QDir(work).filePath(QStringLiteral("export-floor.xlsx"));
    Figure exportApp, exportFloor;
    for (int round = 0; round < 2; ++round) {
      const Figure a = inProcess([&] {
        adodb::Connection c;
        c.Open(Access1::buildConnectionString(database));
        exporter::exportAll(c, book, {exporter::Format::Workbook, false});
      });
      const Figure f = inProcess([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QStringList captions{QStringLiteral("ID")};
        for (const bench::FieldSpec& spec : bench::fieldSpecs(52)) captions << spec.caption;
        QString select = QStringLiteral("select ID");
        for (int i = 1; i < captions.size(); ++i) select += QStringLiteral(", [%1]").arg(captions[i]);
        select += QStringLiteral(" from CustomTable order by ID");
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &s, nullptr);
        bench::floors::SheetFloor sheet(floorBook, captions);
        long r = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
          ++r;
          for (int j = 0; j < captions.size(); ++j)
            sheet.cell(r, j, reinterpret_cast<const char*>(sqlite3_column_text(s, j)), sqlite3_column_bytes(s, j));
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
      });
      if (round == 0 || a.wall < exportApp.wall) exportApp = a;
      if (round == 0 || f.wall < exportFloor.wall) exportFloor = f;
    }
    row(QStringLiteral("Export All Records, %L1 x 52, to a workbook").arg(records), exportApp, exportFloor, "1.2");

    // The preview's first rows.
    out << "\n| file | first rows on show |\n|---|---|\n";
    for (const QString& path : {csv, book, access}) {
      std::unique_ptr<import::Source> s;
      const Figure f = inProcess([&] {
        s = import::openSource(path);
        import::readPreview(*s, s->tableNames().front());
      });
      out << QStringLiteral("| %1 (%L2 bytes) | %3 s |\n").arg(QFileInfo(path).fileName()).arg(QFileInfo(path).size()).arg(f.wall, 0, 'f', 3);
    }
    removeDatabase(made);
    removeDatabase(floorDb);
  } catch (const adodb::Error& e) {
    out << "bench_transfer: " << e.Description() << "\n";
    return 1;
  } catch (const import::Error& e) {
    out << "bench_transfer: " << e.description() << "\n";
    return 1;
  } catch (const exporter::Error& e) {
    out << "bench_transfer: " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    out << "bench_transfer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
