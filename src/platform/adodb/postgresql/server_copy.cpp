// COPY FROM STDIN in text format: tab between values, a line per row, \N for Null; a backslash,
// tab, line feed and carriage return inside a value are escaped. Rows go out in blocks of about
// 256 KB, so the server works while the next block is made.

#include "server_copy.h"
#include "server_texts.h"

#include <QElapsedTimer>

#include <cstdlib>

namespace adodb {

namespace {

constexpr qsizetype kBlock = 256 * 1024;
constexpr long kRowsPerCopy = 200000;

class CopyAppend final : public EngineAppend {
 public:
  CopyAppend(const CopyLink& link, const QString& statement, int columns)
      : link_(link), sql_(statement), columns_(columns) {
    conn_ = link_.live();
    buffer_.reserve(kBlock + 4096);
    start();
  }
  ~CopyAppend() override {
    if (copying_) end("the rows were not all sent");
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
  }

  void row(const QByteArrayView* values) override;
  void finish() override;

 private:
  void start();
  void complete();
  void escape(QByteArrayView value);
  void send();
  void end(const char* error) {
    copying_ = false;
    PQputCopyEnd(conn_, error);
  }

  CopyLink link_;
  QString sql_;
  PGconn* conn_ = nullptr;
  bool copying_ = false;
  int columns_;
  long rowsInCopy_ = 0;
  QElapsedTimer copyClock_;
  QByteArray buffer_;
};

void CopyAppend::escape(QByteArrayView value) {
  const char* run = value.data();
  const char* const end = run + value.size();
  for (const char* p = run; p != end; ++p) {
    const char c = *p;
    if (c == '\0')
      throw Error(errors::CommandError,
                  ServerEngine::tr("A text on the database server cannot contain the NUL character "
                                   "(code 0)."),
                  sql_);
    if (c != '\\' && c != '\t' && c != '\n' && c != '\r') continue;
    buffer_.append(run, p - run);
    buffer_.append('\\');
    buffer_.append(c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r');
    run = p + 1;
  }
  buffer_.append(run, end - run);
}

void CopyAppend::row(const QByteArrayView* values) {
  const qsizetype mark = buffer_.size();
  try {
    for (int i = 0; i < columns_; ++i) {
      if (i > 0) buffer_.append('\t');
      if (values[i].data()) escape(values[i]);
      else buffer_.append("\\N", 2);
    }
  } catch (...) {
    buffer_.truncate(mark);  // the refused row is not sent
    throw;
  }
  buffer_.append('\n');
  if (buffer_.size() >= kBlock) send();
  // A long import goes in several COPY statements, each well within the server's time limit for
  // one statement (Connection::setStatementTimeoutMs) however slowly the rows come; they all
  // belong to the caller's transaction.
  const int limit = Connection::statementTimeoutMs();
  if (++rowsInCopy_ >= kRowsPerCopy || (limit > 0 && copyClock_.elapsed() >= limit / 2)) {
    complete();
    start();
  }
}

void CopyAppend::start() {
  if (!PQsendQuery(conn_, sql_.toUtf8().constData())) link_.raise(nullptr, sql_);
  PGresult* result = PQgetResult(conn_);
  if (PQresultStatus(result) != PGRES_COPY_IN) {
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
    link_.raise(result, sql_);
  }
  PQclear(result);
  copying_ = true;
  rowsInCopy_ = 0;
  copyClock_.start();
}

void CopyAppend::send() {
  if (buffer_.isEmpty()) return;
  if (PQputCopyData(conn_, buffer_.constData(), int(buffer_.size())) != 1) {
    copying_ = false;
    link_.raise(nullptr, sql_);
  }
  buffer_.clear();
}

void CopyAppend::finish() { complete(); }

void CopyAppend::complete() {
  send();
  copying_ = false;
  if (PQputCopyEnd(conn_, nullptr) != 1) link_.raise(nullptr, sql_);
  PGresult* failed = nullptr;
  while (PGresult* result = PQgetResult(conn_)) {
    if (PQresultStatus(result) == PGRES_COMMAND_OK) {
      link_.counted(std::atol(PQcmdTuples(result)));
      PQclear(result);
    } else if (!failed) {
      failed = result;
    } else {
      PQclear(result);
    }
  }
  if (failed) link_.raise(failed, sql_);
}

}  // namespace

std::unique_ptr<EngineAppend> serverCopy(const CopyLink& link, const QString& table,
                                         const QStringList& columns) {
  return std::make_unique<CopyAppend>(
      link, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))),
      int(columns.size()));
}

}  // namespace adodb
