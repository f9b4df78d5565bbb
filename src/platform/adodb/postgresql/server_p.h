// The server engine: a PostgreSQL database over libpq behind Engine.
//
// - Statements are sent asynchronously; while one runs the connection waits on its socket and
//   calls the progress function every progressIntervalMs(). Cancelling sends a cancel request,
//   and the statement fails with OperationCancelled whatever the server answered; a statement
//   the layer runs outside a transaction then runs inside one of its own, rolled back.
// - Rows come one by one (single-row mode), keys by a binary COPY: no result holds a large table.
// - After each write that adds or deletes records the layer sends a notification, and after each
//   schema change another; every connection listens, so that a keyset learns of others' inserts
//   and deletes, and SchemaVersion of others' schema changes, without asking the server.
// - A connection lost in a call fails that call ("cannot be reached"); the next call connects
//   again. Descriptions name the server as host:port/database, never a password.
//
// Its pieces: server_statement.cpp (a statement: its parameters, its sending, its rows, and the
// keys by COPY), server_session.cpp (connecting, the session, every wait and a lost connection),
// server_catalogue.cpp (tables, columns and their spellings) and server_engine.cpp (the layer's
// statements run, transactions, notifications, the server's errors in the user's words).
#pragma once

#include "server_copy.h"
#include "server_dialect.h"
#include "server_link.h"

#include <libpq-fe.h>

#include <map>
#include <unordered_map>

namespace adodb {

constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23,
              kOidOid = 26, kFloat4Oid = 700, kFloat8Oid = 701, kNumericOid = 1700;
const char* const kRowsChannel = "pelmora_rows";
const char* const kSchemaChannel = "pelmora_schema";

struct Param {
  QByteArray value;
  bool null = true;
  int format = 0;  // 1: binary (a blob)
  Oid type = 0;    // 0: the server infers it
};

class PgEngine;

class PgStatement final : public EngineStatement {
 public:
  PgStatement(PgEngine& engine, const QString& sql, bool application, bool script = false)
      : engine_(engine), sql_(sql), text_(sql.toUtf8()), application_(application), script_(script) {}
  ~PgStatement() override;
  PgStatement(const PgStatement&) = delete;
  PgStatement& operator=(const PgStatement&) = delete;

  QString sql() const override { return sql_; }
  void bind(int index, const QVariant& value) override;
  void bindInt64(int index, qint64 value) override {
    Param& p = param(index);
    p = Param();
    p.value = QByteArray::number(value);
    p.null = false;
  }
  void bind(int index, const Cell& cell) override;
  bool step() override;
  void reset() override;
  int columnCount() const override { return int(columns_.size()); }
  QString columnName(int column) const override;
  qint64 int64(int column) const override {
    return std::strtoll(PQgetvalue(row_, 0, columns_[size_t(column)]), nullptr, 10);
  }
  Cell cell(int column, char* number) const override;
  void row(int first, int count, Cell* cells, char* numbers) const override {
    for (int c = 0; c < count; ++c) cells[c] = cell(first + c, numbers + size_t(c) * 8);
  }
  long changes() const { return changes_; }
  bool running() const { return state_ == State::Running; }
  // Its result columns named as the application's statement wrote them (the server gives an
  // alias in lower case).
  void nameResults(std::shared_ptr<const Rendered> statement) { rendered_ = std::move(statement); }
  void drain();
  // Another statement starts while this one is being read: what was left of its rows is read
  // and dropped, and its next step raises rather than seem to have reached the last row.
  void lose() {
    if (state_ != State::Running) return;
    drain();
    lost_ = true;
  }
  // The connection was dropped under it: nothing more comes.
  void abandon() {
    PQclear(row_);
    row_ = nullptr;
    state_ = State::Done;
  }

 private:
  enum class State { Ready, Running, Done };
  Param& param(int index) {
    if (index < 1) raise(errors::BadArgument, QStringLiteral("Parameters are numbered from 1."));
    if (size_t(index) > params_.size()) params_.resize(size_t(index));
    return params_[size_t(index) - 1];
  }
  void start();
  void describe(const PGresult* result);
  [[noreturn]] void fail(PGresult* error);
  void endOwn(bool commit);
  void prepareOnServer(const std::vector<Oid>& types);

  PgEngine& engine_;
  QString sql_;
  QByteArray text_;
  bool application_;
  bool script_;
  bool ownTransaction_ = false;
  int runs_ = 0;
  QByteArray name_;              // prepared on the server under this name, else empty
  quint64 preparedOn_ = 0;       // the connection it was prepared on (see PgEngine::generation)
  std::vector<Oid> preparedTypes_;
  std::vector<Param> params_;
  State state_ = State::Ready;
  bool described_ = false;
  PGresult* row_ = nullptr;   // the current row
  std::vector<int> columns_;  // the result's columns shown, in order
  std::vector<Oid> types_;
  std::vector<QString> names_;
  std::vector<std::pair<Oid, int>> origins_;  // the table column each comes from, if any
  mutable std::vector<QByteArray> blobs_;     // decoded for the current row
  long changes_ = 0;
  std::shared_ptr<const Rendered> rendered_;  // the application's statement, when it is one
  bool lost_ = false;  // its rows were dropped when another statement started
};

class PgEngine final : public Engine {
 public:
  PgEngine(const QString& address, bool readOnly, Progress& progress);

  QString source() const override { return server_; }
  std::unique_ptr<EngineStatement> prepare(const QString& sql) override {
    return std::make_unique<PgStatement>(*this, sql, false);
  }
  std::unique_ptr<EngineStatement> prepareApplication(const QString& source) override {
    const std::shared_ptr<const Rendered> statement = rendered(source);
    auto prepared = std::make_unique<PgStatement>(*this, statement->text, true);
    prepared->nameResults(statement);
    return prepared;
  }
  QString translate(const QString& source) override { return rendered(source)->text; }
  Capabilities capabilities() const override {
    Capabilities can;
    can.sharedServer = true;
    return can;
  }
  long execute(const QString& sql) override;
  QString quote(const QString& name) const override {
    spellings_[serverName(name)] = name;
    return serverQuote(name);
  }
  QString parameter(int number) const override { return QLatin1Char('$') + QString::number(number); }

  std::optional<TableInfo> describeTable(const QString& table) override;
  QString keyQuery(const TableInfo& table) const override {
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(table.keyExpression, quote(table.name));
  }
  std::vector<qint64> readKeys(const TableInfo& table) override;
  // Text compares by its bytes, not by the column's collation (which may ignore case); a numeric
  // column as the number it was read as.
  QString unchanged(const TableInfo& table, int column, int parameter) const override {
    const QString& type = table.types[column];
    const bool text = type == QLatin1String("text") || type.startsWith(QLatin1String("character"));
    const bool numeric = type.startsWith(QLatin1String("numeric"));
    return QStringLiteral("%1%2 IS NOT DISTINCT FROM %3")
        .arg(quote(table.columns[column]),
             text ? QStringLiteral(" COLLATE \"C\"") : numeric ? QStringLiteral("::double precision") : QString(),
             this->parameter(parameter));
  }
  const QString& schemaText(SchemaEnum schema) const override;

  bool inTransaction() override {
    const PGTransactionStatusType status = PQtransactionStatus(link_.link());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
  }
  void begin() override;
  void commit() override;
  void rollback() override { run(QStringLiteral("ROLLBACK")); }
  QString readOnlyReason() const override { return readOnlyReason_; }
  QString connectedTo() const override { return connectedTo_; }

  int maxColumns() override { return 1600; }
  qint64 schemaVersion() override {
    hearNews();
    return schemaVersion_;
  }
  ChangeMark changeMark() override {
    hearNews();
    return {othersWrote_, ownWrites_};
  }
  qint64 ownChanges() override { return ownWrites_; }
  void wrote(const TableInfo& table, Write write) override {
    if (write != Write::Update) notify(kRowsChannel, serverName(table.name));
  }
  void watchProgress() override {}
  std::unique_ptr<EngineAppend> append(const TableInfo& table, const QStringList& columns) override {
    if (active_) active_->drain();
    return serverCopy({[this] { return live(nullptr); }, [this](PGresult* r, const QString& s) { raiseResult(r, s); },
                       [this](long rows) { counted(rows); }}, quote(table.name), columns);
  }

  // ---- for the statements ----
  // The connection, connected again when it was lost in an earlier call. A statement still
  // running (another one's) is read to its end first.
  PGconn* live(PgStatement* starting);
  PGconn* connection() const { return link_.link(); }
  void finished(PgStatement* statement) {
    if (active_ == statement) active_ = nullptr;
    link_.end();
  }
  void started(PgStatement* statement) {
    active_ = statement;
    link_.begin();
  }
  // Waits until libpq holds a whole result; a watched statement (the application's, not the
  // layer's bookkeeping) calls the progress function meanwhile. A wait given up drops the
  // connection, and the statement that waited with it.
  void await(bool watched = true);
  bool awaitInput(bool watched = true);
  void tickWhileReading() { link_.look(true); }
  // Reads what is left of the running statement's results, as long as the wait allows.
  void discardResults();
  // Prepared statements: named per connection; each connection made counts as a generation
  // of its own (what was prepared on an earlier one is gone with it).
  quint64 generation() const { return generation_; }
  QByteArray statementName() { return QByteArray("pelmora_") + QByteArray::number(++statements_); }
  // Statements prepared on the server are let go a few at a time, outside a transaction (where a
  // failure could not cost anything else).
  void forgetPrepared(const QByteArray& name, quint64 generation) {
    if (generation == generation_) unused_ << QStringLiteral("DEALLOCATE %1").arg(QString::fromLatin1(name));
  }
  void letGoOfUnused() {
    if (unused_.size() < 8 || inTransaction() || active_) return;
    try {
      run(std::exchange(unused_, QStringList()).join(QStringLiteral("; ")));
    } catch (const Error&) {
    }
  }
  // A transaction of the layer's own around one write.
  void beginOwn() { run(QStringLiteral("BEGIN")); }
  void commitOwn();
  void rollbackOwn() { quietRollback(); }
  bool cancelled() const { return link_.cancelled(); }
  [[noreturn]] void raiseResult(PGresult* result, const QString& sql);
  [[noreturn]] void raiseLost(const QString& sql) const;
  void counted(long changed) { ownWrites_ += changed; }
  QString spelling(const std::pair<Oid, int>& origin, const QString& name);

 private:
  void connect();
  void setUpSession();
  void hearNews();
  void abandonActive();
  void markUnreachable();
  void quietRollback();
  QVariant queryValue(const QString& sql, int column);
  void run(const QString& sql);
  long runCounted(const QString& sql);
  void notify(const char* channel, const QString& payload) {
    run(QStringLiteral("NOTIFY %1, %2").arg(QLatin1String(channel), QStringLiteral("'%1'").arg(QString(payload).replace(QLatin1Char('\''), QLatin1String("''")))));
  }
  void ensureNocase();
  std::shared_ptr<const Rendered> rendered(const QString& source);
  QString describeError(const QString& state, const QString& message) const;
  QString respell(QString message) const;

  QString address_;
  bool readOnly_;
  Progress& progress_;
  ServerLink link_{progress_};
  QString server_;       // host:port/database
  QString connectedTo_;  // the database, server and user connected, for the user
  QString readOnlyReason_;
  bool standby_ = false;
  PgStatement* active_ = nullptr;
  std::shared_ptr<bool> unreachable_ = std::make_shared<bool>(false);  // see markUnreachable
  quint64 generation_ = 0;
  quint64 statements_ = 0;
  QStringList unused_;  // DEALLOCATE statements still to send
  bool nocaseReady_ = false;
  qint64 othersWrote_ = 0;
  qint64 ownWrites_ = 0;
  qint64 schemaVersion_ = 0;
  mutable std::map<QString, QString> spellings_;  // server name: the application's spelling
  std::unordered_map<Oid, std::map<int, QString>> columnNames_;
  RenderCache rendered_;
};

}  // namespace adodb
