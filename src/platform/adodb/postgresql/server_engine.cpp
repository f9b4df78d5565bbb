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
#include "server_copy.h"
#include "server_dialect.h"
#include "server_link.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QUrl>
#include <QScopeGuard>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace adodb {

namespace {

constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23,
              kOidOid = 26, kFloat4Oid = 700, kFloat8Oid = 701, kNumericOid = 1700;
const char* const kRowsChannel = "pelmora_rows";
const char* const kSchemaChannel = "pelmora_schema";
// BeginTrans takes this transaction-level advisory lock, so two field designers never interleave.
constexpr qint64 kDesignLock = 0x70656c6d6f7261;
constexpr const char* kConnectTimeoutSeconds = "10";
// A connection attempt that failed after this long met a network that does not answer.
constexpr qint64 kSlowConnectMs = 1000;

// The spelling an object's comment gives, when the layer wrote it; else Null. Read by the server:
// a parser here would drop a leading U+FEFF of a name.
QString commentedName(const QString& comment) {
  return QStringLiteral("CASE WHEN left(%1, 1) = '{' AND %1 LIKE '%\"pelmora\":1%' THEN (%1::jsonb ->> 'name') END")
      .arg(comment);
}

QString commentedType(const QString& comment, const QString& otherwise) {
  return QStringLiteral("CASE WHEN left(%1, 1) = '{' AND %1 LIKE '%\"pelmora\":1%' THEN (%1::jsonb ->> 'type') "
                        "ELSE %2 END")
      .arg(comment, otherwise);
}

const QString kSchemaTables =
    QStringLiteral(
        "SELECT NULL::text AS \"TABLE_CATALOG\", NULL::text AS \"TABLE_SCHEMA\", name AS \"TABLE_NAME\", "
        "type AS \"TABLE_TYPE\", NULL::text AS \"DESCRIPTION\" FROM ("
        "SELECT coalesce(%1, c.relname::text) AS name, "
        "CASE WHEN n.nspname IN ('pg_catalog', 'information_schema') THEN 'SYSTEM TABLE' "
        "WHEN c.relkind IN ('v', 'm') THEN 'VIEW' ELSE 'TABLE' END AS type "
        "FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
        "CROSS JOIN LATERAL (SELECT obj_description(c.oid, 'pg_class') AS td) AS d "
        "WHERE c.relkind IN ('r', 'p', 'v', 'm') "
        "AND (n.nspname = current_schema() OR n.nspname IN ('pg_catalog', 'information_schema'))) AS t "
        "WHERE ($1::text IS NULL OR lower(name COLLATE \"C\") = lower($1::text COLLATE \"C\")) "
        "AND ($2::text IS NULL OR lower(type) = lower($2::text)) "
        "ORDER BY name COLLATE \"C\"")
        .arg(commentedName(QStringLiteral("d.td")));

// Tables of the database's own schema; the hidden row number is no column of theirs.
const QString kSchemaColumns =
    QStringLiteral(
        "SELECT NULL::text AS \"TABLE_CATALOG\", NULL::text AS \"TABLE_SCHEMA\", t AS \"TABLE_NAME\", "
        "col AS \"COLUMN_NAME\", ordinal AS \"ORDINAL_POSITION\", dtype AS \"DATA_TYPE\" FROM ("
        "SELECT coalesce(%1, c.relname::text) AS t, coalesce(%2, a.attname::text) AS col, "
        "row_number() OVER (PARTITION BY c.oid ORDER BY a.attnum) AS ordinal, %3 AS dtype "
        "FROM pg_class AS c JOIN pg_attribute AS a ON a.attrelid = c.oid "
        "CROSS JOIN LATERAL (SELECT obj_description(c.oid, 'pg_class') AS td, "
        "col_description(c.oid, a.attnum) AS cd) AS d "
        "WHERE c.relkind IN ('r', 'p') AND c.relnamespace = current_schema()::regnamespace "
        "AND a.attnum > 0 AND NOT a.attisdropped AND NOT (a.attname = '%4' AND a.attidentity = 'a')) AS x "
        "WHERE ($1::text IS NULL OR lower(t COLLATE \"C\") = lower($1::text COLLATE \"C\")) "
        "AND ($2::text IS NULL OR lower(col COLLATE \"C\") = lower($2::text COLLATE \"C\")) "
        "ORDER BY t COLLATE \"C\", ordinal")
        .arg(commentedName(QStringLiteral("d.td")), commentedName(QStringLiteral("d.cd")),
             commentedType(QStringLiteral("d.cd"), QStringLiteral("upper(format_type(a.atttypid, a.atttypmod))")),
             kHiddenRowNumber);

const QString kDescribeTable =
    QStringLiteral(
        "SELECT coalesce(%1, c.relname::text), a.attname, coalesce(%2, a.attname::text), "
        "format_type(a.atttypid, a.atttypmod), a.atttypid IN (20, 21, 23) AND EXISTS (SELECT 1 FROM "
        "pg_index AS i WHERE i.indrelid = c.oid AND i.indisprimary AND i.indnatts = 1 AND i.indkey[0] = "
        "a.attnum), a.attname = '%3' AND a.attidentity = 'a' FROM pg_class AS c JOIN pg_attribute AS a ON a.attrelid = c.oid "
        "CROSS JOIN LATERAL (SELECT obj_description(c.oid, 'pg_class') AS td, "
        "col_description(c.oid, a.attnum) AS cd) AS d "
        "WHERE c.relname = $1 AND c.relnamespace = current_schema()::regnamespace "
        "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum")
        .arg(commentedName(QStringLiteral("d.td")), commentedName(QStringLiteral("d.cd")), kHiddenRowNumber);

const QString kColumnSpellings =
    QStringLiteral("SELECT attnum, coalesce(%1, attname::text) FROM pg_attribute CROSS JOIN LATERAL "
                   "(SELECT col_description(attrelid, attnum) AS cd) AS d WHERE attrelid = $1 AND attnum > 0")
        .arg(commentedName(QStringLiteral("d.cd")));

const QString kFollowKeyFunction = QStringLiteral(
    "CREATE OR REPLACE FUNCTION pelmora_follow_key() RETURNS trigger LANGUAGE plpgsql AS $f$ "
    "DECLARE top bigint; "
    "seq text := pg_get_serial_sequence(format('%I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME), TG_ARGV[0]); "
    "BEGIN EXECUTE format('SELECT max(%I) FROM pelmora_added', TG_ARGV[0]) INTO top; "
    "IF top > coalesce(pg_sequence_last_value(seq::regclass), 0) THEN PERFORM setval(seq, top); END IF; "
    "RETURN NULL; END $f$");

// The number a command status ends with ("INSERT 0 5", "UPDATE 3"), for writes only.
long changedRows(const char* status) {
  for (const char* verb : {"INSERT ", "UPDATE ", "DELETE ", "MERGE "})
    if (std::strncmp(status, verb, std::strlen(verb)) == 0) {
      const char* number = std::strrchr(status, ' ');
      return number ? std::atol(number + 1) : 0;
    }
  return 0;
}

// A statement of a cursor that writes (the layer's own texts begin with their verb).
bool isWrite(const QString& sql) {
  const QString verb = firstWord(sql);
  return verb.compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0 ||
         verb.compare(QLatin1String("update"), Qt::CaseInsensitive) == 0 ||
         verb.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
}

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

// ---- statements ----

PgStatement::~PgStatement() {
  try {
    reset();
  } catch (...) {
    // A connection lost while reading what was left: nothing to give back.
  }
  if (!name_.isEmpty()) engine_.forgetPrepared(name_, preparedOn_);
}

void PgStatement::bind(int index, const QVariant& value) {
  Param& p = param(index);
  p = Param();
  if (!value.isValid() || value.isNull()) return;
  p.null = false;
  switch (value.typeId()) {
    case QMetaType::QString: {
      const QString text = value.toString();
      if (text.contains(QChar(0)))
        raise(errors::CommandError,
              QStringLiteral("The database server cannot store a text holding the NUL character (code 0)."));
      p.value = text.toUtf8();
      return;
    }
    case QMetaType::Bool:
      p.value = value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      p.value = QByteArray::number(value.toDouble(), 'g', 17);
      return;
    case QMetaType::QByteArray:
      p.value = value.toByteArray();
      p.format = 1;
      p.type = kByteaOid;
      return;
    default:
      p.value = value.toString().toUtf8();
  }
}

void PgStatement::bind(int index, const Cell& cell) {
  Param& p = param(index);
  p = Param();
  p.null = cell.type == CellType::Null || cell.type == CellType::Gone;
  if (p.null) return;
  switch (cell.type) {
    case CellType::Integer: {
      qint64 value;
      std::memcpy(&value, cell.bytes, 8);
      p.value = QByteArray::number(value);
      return;
    }
    case CellType::Float: {
      double value;
      std::memcpy(&value, cell.bytes, 8);
      p.value = QByteArray::number(value, 'g', 17);
      return;
    }
    case CellType::Blob:
      p.format = 1;
      p.type = kByteaOid;
      [[fallthrough]];
    default:
      p.value = QByteArray(cell.bytes, cell.size);
  }
}

void PgStatement::start() {
  PGconn* conn = engine_.live(this);
  if (!script_) engine_.letGoOfUnused();
  if (!script_ && isWrite(sql_) && !engine_.inTransaction()) {
    engine_.beginOwn();
    ownTransaction_ = true;
    conn = engine_.connection();
  }
  int sent = 0;
  if (script_) {
    sent = PQsendQuery(conn, text_.constData());
  } else {
    std::vector<const char*> values(params_.size());
    std::vector<int> lengths(params_.size()), formats(params_.size());
    std::vector<Oid> types(params_.size());
    for (size_t i = 0; i < params_.size(); ++i) {
      values[i] = params_[i].null ? nullptr : params_[i].value.constData();
      lengths[i] = int(params_[i].value.size());
      formats[i] = params_[i].format;
      types[i] = params_[i].type;
    }
    // A statement run again (a cursor's read of the next record) is prepared once on the server,
    // so that the server neither parses nor plans it at each run.
    if (++runs_ == 2 || (!name_.isEmpty() && (preparedOn_ != engine_.generation() || preparedTypes_ != types)))
      prepareOnServer(types);
    conn = engine_.connection();
    sent = name_.isEmpty()
               ? PQsendQueryParams(conn, text_.constData(), int(params_.size()), types.data(), values.data(),
                                   lengths.data(), formats.data(), 0)
               : PQsendQueryPrepared(conn, name_.constData(), int(params_.size()), values.data(), lengths.data(),
                                     formats.data(), 0);
    if (sent) PQsetSingleRowMode(conn);
  }
  if (!sent) engine_.raiseLost(sql_);
  state_ = State::Running;
  engine_.started(this);
}

void PgStatement::prepareOnServer(const std::vector<Oid>& types) {
  if (!name_.isEmpty()) engine_.forgetPrepared(std::exchange(name_, QByteArray()), preparedOn_);
  const QByteArray name = engine_.statementName();
  PGconn* conn = engine_.connection();
  if (!PQsendPrepare(conn, name.constData(), text_.constData(), int(types.size()), types.data()))
    engine_.raiseLost(sql_);
  engine_.started(nullptr);
  PGresult* error = nullptr;
  try {
    for (;;) {  // every result waited for as any other: PQgetResult alone would wait without end
      engine_.await(false);
      PGresult* result = PQgetResult(engine_.connection());
      if (!result) break;
      if (PQresultStatus(result) != PGRES_COMMAND_OK && !error)
        error = result;
      else
        PQclear(result);
    }
  } catch (const Error&) {
    PQclear(error);
    engine_.finished(nullptr);
    throw;
  }
  engine_.finished(nullptr);
  if (error) engine_.raiseResult(error, sql_);
  name_ = name;
  preparedOn_ = engine_.generation();
  preparedTypes_ = types;
}

void PgStatement::describe(const PGresult* result) {
  if (described_ || PQnfields(result) == 0) return;
  described_ = true;
  for (int c = 0; c < PQnfields(result); ++c) {
    const char* field = PQfname(result, c);
    const QString name = textValue(field, qsizetype(std::strlen(field)));  // a leading U+FEFF stays
    const Oid table = PQftable(result, c);
    if (application_ && table != InvalidOid && name == kHiddenRowNumber && PQftype(result, c) == kInt8Oid) continue;
    columns_.push_back(c);
    types_.push_back(PQftype(result, c));
    names_.push_back(name);
    origins_.emplace_back(table, PQftablecol(result, c));
  }
  blobs_.resize(columns_.size());
}

// Rows come one by one; after the last result every further one is read, so that the connection
// is free again, and a failure (or a cancel) is raised once it is.
bool PgStatement::step() {
  if (lost_)
    throw Error(errors::Unspecified,
                QStringLiteral("The rest of the statement's rows were lost: another statement of the connection "
                               "started before they were read."),
                sql_);
  if (state_ == State::Done) return false;
  if (state_ == State::Ready) start();
  PQclear(row_);
  row_ = nullptr;
  if (!script_) engine_.tickWhileReading();
  PGresult* error = nullptr;
  for (;;) {
    try {
      engine_.await(!script_);
    } catch (const Error&) {
      PQclear(error);
      throw;
    }
    PGresult* result = PQgetResult(engine_.connection());
    if (!result) break;
    switch (PQresultStatus(result)) {
      case PGRES_SINGLE_TUPLE:
        describe(result);
        if (!error && !engine_.cancelled()) {
          row_ = result;
          return true;
        }
        break;
      case PGRES_TUPLES_OK:
        describe(result);
        break;
      case PGRES_COMMAND_OK: {
        const long changed = changedRows(PQcmdStatus(result));
        changes_ += changed;
        engine_.counted(changed);
        break;
      }
      case PGRES_EMPTY_QUERY:
        break;
      default:
        if (!error) {
          error = result;
          continue;  // kept for raising once the connection is free
        }
    }
    PQclear(result);
  }
  state_ = State::Done;
  engine_.finished(this);
  if (error || engine_.cancelled()) {
    endOwn(false);
    fail(error);
  }
  endOwn(true);
  return false;
}

// A write outside a transaction runs in one of its own, committed once its answer has come: a
// write whose answer the network lost (or the user cancelled) changes nothing, also when what
// was sent arrives at the server afterwards.
void PgStatement::endOwn(bool commit) {
  if (!std::exchange(ownTransaction_, false)) return;
  if (commit)
    engine_.commitOwn();
  else
    engine_.rollbackOwn();
}

void PgStatement::fail(PGresult* error) {
  engine_.raiseResult(error, sql_);  // takes the result
}

void PgStatement::drain() {
  if (state_ != State::Running) return;
  state_ = State::Done;
  engine_.finished(this);
  engine_.discardResults();
}

void PgStatement::reset() {
  PQclear(row_);
  row_ = nullptr;
  const bool running = state_ == State::Running;
  lost_ = false;
  drain();
  if (ownTransaction_) endOwn(!running);
  state_ = State::Ready;
  params_.clear();
  changes_ = 0;
}

QString PgStatement::columnName(int column) const {
  const QString& name = names_[size_t(column)];
  if (rendered_) {
    const auto written = rendered_->resultNames.find(name);
    if (written != rendered_->resultNames.end()) return written->second;
  }
  return engine_.spelling(origins_[size_t(column)], name);
}

Cell PgStatement::cell(int column, char* number) const {
  const int c = columns_[size_t(column)];
  if (PQgetisnull(row_, 0, c)) return {};
  const char* text = PQgetvalue(row_, 0, c);
  const int size = PQgetlength(row_, 0, c);
  switch (types_[size_t(column)]) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
    case kOidOid: {
      const qint64 value = std::strtoll(text, nullptr, 10);
      std::memcpy(number, &value, 8);
      return {number, 8, CellType::Integer};
    }
    case kBoolOid: {
      const qint64 value = text[0] == 't' ? 1 : 0;
      std::memcpy(number, &value, 8);
      return {number, 8, CellType::Integer};
    }
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid: {
      const double value = std::strtod(text, nullptr);
      std::memcpy(number, &value, 8);
      return {number, 8, CellType::Float};
    }
    case kByteaOid: {
      QByteArray& bytes = blobs_[size_t(column)];
      bytes = size >= 2 ? QByteArray::fromHex(QByteArray::fromRawData(text + 2, size - 2)) : QByteArray();
      return {bytes.constData(), int(bytes.size()), CellType::Blob};
    }
    default:
      return {text, size, CellType::Text};
  }
}

// ---- the engine ----

PgEngine::PgEngine(const QString& address, bool readOnly, Progress& progress)
    : address_(address), readOnly_(readOnly), progress_(progress) {
  connect();
}

namespace {

// The address's settings as libpq reads them; raises when it cannot, quoting none of it (a
// mistyped password would be repeated).
PQconninfoOption* addressOptions(const QString& address) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), &error);
  PQfreemem(error);
  if (!options)
    raise(errors::Unspecified,
          QStringLiteral("The address of the database server cannot be read: it must be a libpq address "
                         "such as postgresql://user@host:5432/records, and every %% in it must be followed "
                         "by two hexadecimal digits."));
  return options;
}

QString optionValue(const PQconninfoOption* options, const char* keyword) {
  for (const PQconninfoOption* o = options; o->keyword; ++o)
    if (std::strcmp(o->keyword, keyword) == 0 && o->val) return QString::fromUtf8(o->val);
  return QString();
}

// A password belongs in ~/.pgpass or PGPASSWORD, never in an address that is shown and kept.
void refusePassword(const QString& address) {
  PQconninfoOption* options = addressOptions(address);
  const bool password = !optionValue(options, "password").isEmpty();
  PQconninfoFree(options);
  if (password)
    raise(errors::Unspecified,
          QStringLiteral("The address of the database server holds a password; give the password in "
                         "~/.pgpass or PGPASSWORD instead, so that it is never shown or kept."));
}

// Why libpq could not connect, in words the user can act on: a login refused and a database
// missing are not a server out of reach.
QString connectFailure(const QString& server, const QString& user, const QString& database, const QString& reason) {
  if (reason.contains(QLatin1String("password authentication failed")) ||
      reason.contains(QLatin1String("no password supplied")) ||
      reason.contains(QLatin1String("authentication failed for user")) ||
      (reason.contains(QLatin1String("role \"")) && reason.contains(QLatin1String("does not exist"))) ||
      reason.contains(QLatin1String("no pg_hba.conf entry")))
    return QStringLiteral("The database server %1 refused the login for user %2 (%3).").arg(server, user, reason);
  if (reason.contains(QLatin1String("database \"")) && reason.contains(QLatin1String("does not exist")))
    return QStringLiteral("The database %1 does not exist on the database server %2.").arg(database, server);
  return QStringLiteral("The database server %1 cannot be reached (%2).").arg(server, reason);
}

}  // namespace

// Each wait has an end on the network too: keepalives find a server gone quiet, and a write
// not acknowledged in time fails. What the address says overrides these.
void PgEngine::connect() {
  refusePassword(address_);
  const std::vector<QByteArray> keys = {"connect_timeout", "keepalives", "keepalives_idle",
                                        "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                                        "fallback_application_name", "dbname", "client_encoding"};
  const std::vector<QByteArray> values = {kConnectTimeoutSeconds, "1", "10", "5", "3", "20000", "pelmora",
                                          address_.toUtf8(), "UTF8"};
  QString reason;
  const bool up = link_.connect(keys, values, &reason);
  PGconn* conn = link_.link();
  auto text = [](const char* value, const char* otherwise) {
    return QString::fromUtf8(value && *value ? value : otherwise);
  };
  const QString host = text(conn ? PQhost(conn) : nullptr, "localhost");
  const QString port = text(conn ? PQport(conn) : nullptr, "5432");
  const QString db = text(conn ? PQdb(conn) : nullptr, "");
  const QString user = text(conn ? PQuser(conn) : nullptr, "");
  server_ = QStringLiteral("%1:%2/%3").arg(host, port, db);
  connectedTo_ = QStringLiteral("the database %1 on the server %2:%3, as %4").arg(db, host, port, user);
  link_.setServer(server_);
  if (!up) {
    link_.drop();
    raise(errors::Unspecified, connectFailure(server_, user, db, reason));
  }
  ++generation_;
  unused_.clear();
  setUpSession();
}

QVariant PgEngine::queryValue(const QString& sql, int column) {
  PgStatement statement(*this, sql, false);
  QVariant value;
  char number[8];
  if (statement.step()) value = cellValue(statement.cell(column, number));
  while (statement.step()) {
  }
  return value;
}

// What every connection of the layer asks of its session, also after connecting again. A
// database its administrator made read-only, and a standby, are opened read-only (a standby
// refuses LISTEN: others' changes are seen on the next read of the keys instead).
void PgEngine::setUpSession() {
  try {
    const QString probe = QStringLiteral("SELECT current_setting('default_transaction_read_only') = 'on', "
                                         "pg_is_in_recovery()");
    const bool frozen = queryValue(probe, 0).toBool();
    standby_ = queryValue(probe, 1).toBool();
    readOnlyReason_ = standby_ ? QStringLiteral("it is a standby server, which only reads")
                      : frozen ? QStringLiteral("its administrator made the database read-only")
                               : QString();
    const int lock = std::max(1, Connection::busyTimeoutMs());  // 0 would wait for ever
    QString setup = QStringLiteral("SET lock_timeout = %1; SET statement_timeout = %2; SET client_min_messages = warning")
                        .arg(lock)
                        .arg(Connection::statementTimeoutMs());
    // The layer's statements with parameters read and write by key, or the catalogue by name:
    // their best plan does not hang on the values. Planned for each run's values, a move's read
    // by key cost the server 40 µs of planning against 5 µs of reading, whenever the planner
    // guessed a range of keys larger than the one record read.
    if (PQserverVersion(link_.link()) >= 120000) setup += QStringLiteral("; SET plan_cache_mode = force_generic_plan");
    if (readOnly_) setup += QStringLiteral("; SET default_transaction_read_only = on");
    if (!standby_)
      setup += QStringLiteral("; LISTEN %1; LISTEN %2").arg(QLatin1String(kRowsChannel), QLatin1String(kSchemaChannel));
    run(setup);
  } catch (const Error& error) {
    if (error.Number() == errors::OperationCancelled || !link_.up()) throw;
    link_.drop();
    raise(errors::Unspecified,
          QStringLiteral("The database server %1 refused to set up the connection (%2).").arg(server_, error.Description()));
  }
}

PGconn* PgEngine::live(PgStatement* starting) {
  if (starting && active_ && active_ != starting) active_->lose();
  if (link_.up()) return link_.link();
  active_ = nullptr;  // a statement met the loss and failed with it
  if (*unreachable_)
    raise(errors::Unspecified,
          QStringLiteral("The database server %1 cannot be reached (%2).").arg(server_, link_.failure()));
  QElapsedTimer took;
  took.start();
  try {
    connect();
  } catch (const Error& error) {
    if (error.Number() == errors::OperationCancelled || took.elapsed() >= kSlowConnectMs) markUnreachable();
    if (error.Number() == errors::OperationCancelled) throw;
    throw Error(error.Number(), error.Description());
  }
  // What others did meanwhile was not heard: cursors read their keys again.
  ++othersWrote_;
  ++schemaVersion_;
  nocaseReady_ = false;
  columnNames_.clear();
  return link_.link();
}

void PgEngine::raiseLost(const QString& sql) const {
  throw Error(errors::Unspecified,
              QStringLiteral("The database server %1 cannot be reached (%2).").arg(server_, link_.failure()), sql);
}

void PgEngine::abandonActive() {
  if (active_) active_->abandon();
  active_ = nullptr;
}

void PgEngine::await(bool watched) {
  try {
    link_.awaitResult(watched);
  } catch (const Error&) {
    abandonActive();
    if (link_.networkHeld()) markUnreachable();
    throw;
  }
}

bool PgEngine::awaitInput(bool watched) {
  try {
    return link_.awaitInput(watched);
  } catch (const Error&) {
    abandonActive();
    if (link_.networkHeld()) markUnreachable();
    throw;
  }
}

// A connection given up on (no answer, or Cancel) is not tried again by the rest of the same
// action, which would wait on the network once more for each of its calls: the calls fail at
// once until control is back in the event loop, and the next action connects again.
void PgEngine::markUnreachable() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  *unreachable_ = true;
  QMetaObject::invokeMethod(
      app,
      [flag = std::weak_ptr<bool>(unreachable_)] {
        if (const std::shared_ptr<bool> unreachable = flag.lock()) *unreachable = false;
      },
      Qt::QueuedConnection);
}

void PgEngine::discardResults() {
  while (PGconn* conn = link_.link()) {
    link_.awaitResult(false);
    if (!link_.link()) return;
    PGresult* result = PQgetResult(conn);
    if (!result) return;
    PQclear(result);
  }
}

// A commit whose answer does not come may have been done or not: that is said as it is.
void PgEngine::commitOwn() {
  try {
    run(QStringLiteral("COMMIT"));
  } catch (const Error& error) {
    if (link_.up() && error.Number() != errors::OperationCancelled) throw;
    raise(errors::Unspecified,
          QStringLiteral("The database server %1 did not confirm the change (%2): it may have been saved or not. "
                         "Look at the records again once the server can be reached.")
              .arg(server_, error.Number() == errors::OperationCancelled ? QStringLiteral("cancelled while it was saved")
                                                                          : link_.failure()));
  }
}

// A rollback after a failure: when the connection is gone there is nothing to roll back.
void PgEngine::quietRollback() {
  if (!link_.up() || !inTransaction()) return;
  try {
    run(QStringLiteral("ROLLBACK"));
  } catch (const Error&) {
  }
}

QString PgEngine::respell(QString message) const {
  for (int open = message.indexOf(QLatin1Char('"')); open >= 0;) {
    const int close = message.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0) break;
    const auto found = spellings_.find(message.mid(open + 1, close - open - 1));
    if (found != spellings_.end()) message.replace(open + 1, close - open - 1, found->second);
    const int end = open + 1 + (found != spellings_.end() ? int(found->second.size()) : close - open - 1);
    open = message.indexOf(QLatin1Char('"'), end + 1);
  }
  return message;
}

// What the server's "column "x" of relation "t" already exists" names, in the user's words.
QString alreadyThere(const QString& message) {
  const int open = message.indexOf(QLatin1Char('"'));
  const int close = open < 0 ? -1 : message.indexOf(QLatin1Char('"'), open + 1);
  if (close < 0) return QStringLiteral("It");
  const QString name = message.mid(open, close - open + 1);
  return message.startsWith(QLatin1String("column")) ? QStringLiteral("The field %1").arg(name)
                                                    : QStringLiteral("The table %1").arg(name);
}

QString PgEngine::describeError(const QString& state, const QString& message) const {
  if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
    return QStringLiteral("Another user is changing the same records on the database server %1 (%2).")
        .arg(server_, message);
  if (state == QLatin1String("57014"))
    return QStringLiteral("The database server %1 stopped the statement, which took longer than it allows (%2).")
        .arg(server_, message);
  if (state == QLatin1String("2200H"))
    return QStringLiteral("The largest record number has been reached; no more records can be added.");
  if (state == QLatin1String("42701") || state == QLatin1String("42P07"))
    return QStringLiteral("%1 already exists on the database server %2: another user may have added it at the same "
                          "time. Nothing was changed.")
        .arg(alreadyThere(message), server_);
  if (state == QLatin1String("25006"))
    return QStringLiteral("The database %1 can only be read (%2): nothing was changed.")
        .arg(server_, readOnlyReason_.isEmpty() ? message : readOnlyReason_);
  if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
    return QStringLiteral("The database server %1 cannot be reached (%2).").arg(server_, message);
  return message;
}

void PgEngine::raiseResult(PGresult* result, const QString& sql) {
  if (link_.cancelled()) {
    PQclear(result);
    throw Error(errors::OperationCancelled, QStringLiteral("The operation was cancelled."), sql);
  }
  if (!result || !link_.up()) {
    PQclear(result);
    raiseLost(sql);
  }
  const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
  const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  const QString message = respell(primary ? QString::fromUtf8(primary) : firstLine(PQresultErrorMessage(result)));
  PQclear(result);
  long number = errors::Unspecified;
  if (state == QLatin1String("42P01"))
    number = errors::NoTable;
  else if (state.startsWith(QLatin1String("23")))
    number = errors::IntegrityViolation;
  else if (state.startsWith(QLatin1String("42")) || state.startsWith(QLatin1String("22")) ||
           state == QLatin1String("54011") || state == QLatin1String("0A000"))
    number = state == QLatin1String("2200H") ? errors::Unspecified : errors::CommandError;
  throw Error(number, describeError(state, message), sql);
}

// Notifications arrive with any answer of the server, or lie on the socket: read without a round
// trip. This connection's own are known already.
void PgEngine::hearNews() {
  PGconn* conn = live(nullptr);
  if (!active_ && !PQconsumeInput(conn)) raiseLost(QString());
  const int self = PQbackendPID(conn);
  while (PGnotify* notice = PQnotifies(conn)) {
    if (notice->be_pid != self) {
      if (std::strcmp(notice->relname, kRowsChannel) == 0) ++othersWrote_;
      if (std::strcmp(notice->relname, kSchemaChannel) == 0) ++schemaVersion_;
    }
    PQfreemem(notice);
  }
}

void PgEngine::run(const QString& sql) {
  PgStatement statement(*this, sql, false, true);
  while (statement.step()) {
  }
}

long PgEngine::runCounted(const QString& sql) {
  PgStatement statement(*this, sql, false);
  while (statement.step()) {
  }
  return statement.changes();
}

// The collation COLLATE NOCASE stands for, made once per database. Made inside a transaction it
// may yet be rolled back, so it is made again (if need be) next time.
void PgEngine::ensureNocase() {
  if (nocaseReady_) return;
  // A database that can only be read refuses CREATE even when the collation is there.
  if (queryValue(QStringLiteral("SELECT count(*) FROM pg_collation WHERE collname = '%1' AND "
                                "pg_collation_is_visible(oid)").arg(kNocaseCollation), 0).toLongLong() > 0) {
    nocaseReady_ = true;
    return;
  }
  run(QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'und-u-ks-level2', "
                     "deterministic = false)")
          .arg(serverQuote(kNocaseCollation)));
  nocaseReady_ = !inTransaction();
}

std::shared_ptr<const Rendered> PgEngine::rendered(const QString& source) {
  std::shared_ptr<const Rendered> statement = rendered_.get(source, renderForServer);
  for (const auto& [server, spelled] : statement->spellings) spellings_[server] = spelled;
  if (statement->nocase) ensureNocase();
  return statement;
}

// Writes that add or delete records, and schema changes, are told to the other connections.
// What the layer adds to a statement (comments, the collation, the key's numbering) runs in the
// same transaction; so does a watched statement, so that a cancel changes nothing.
long PgEngine::execute(const QString& source) {
  const std::shared_ptr<const Rendered> statement = rendered_.get(source, renderForServer);
  const Rendered& translated = *statement;
  for (const auto& [server, spelled] : translated.spellings) spellings_[server] = spelled;
  using Kind = model::Verb;
  live(nullptr);
  const bool write = translated.verb == Kind::Insert || translated.verb == Kind::Update || translated.verb == Kind::Delete;
  const bool own = !inTransaction() && (translated.verb == Kind::Schema || write || progress_.tick || translated.nocase);
  try {
    if (own) run(QStringLiteral("BEGIN"));
    if (translated.nocase) ensureNocase();
    const long changed = runCounted(translated.text);
    if (!translated.after.isEmpty()) run(translated.after.join(QStringLiteral(";\n")));
    if (!translated.followKey.isEmpty()) {
      run(kFollowKeyFunction);
      run(QStringLiteral("CREATE TRIGGER pelmora_follow_key AFTER INSERT ON %1 REFERENCING NEW TABLE AS "
                         "pelmora_added FOR EACH STATEMENT EXECUTE FUNCTION pelmora_follow_key('%2')")
              .arg(serverQuote(translated.table), QString(translated.followKey).replace(QLatin1Char('\''), QLatin1String("''"))));
    }
    if (translated.verb == Kind::Schema) {
      notify(kSchemaChannel, translated.table);
      ++schemaVersion_;
    } else if (changed > 0 && (translated.verb == Kind::Insert || translated.verb == Kind::Delete)) {
      notify(kRowsChannel, QString());
    }
    if (own) commitOwn();
    return write ? changed : 0;
  } catch (const Error&) {
    if (own) quietRollback();
    throw;
  }
}

void PgEngine::begin() {
  run(QStringLiteral("BEGIN"));
  try {
    run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kDesignLock));
  } catch (const Error&) {
    quietRollback();
    throw;
  }
}

// A transaction in which a statement failed is rolled back by the server when asked to commit:
// that is a failure, not a commit.
void PgEngine::commit() {
  const bool failed = PQtransactionStatus(link_.link()) == PQTRANS_INERROR;
  commitOwn();
  if (failed)
    raise(errors::Unspecified,
          QStringLiteral("The transaction could not be committed: a statement in it failed, so the "
                         "database server %1 rolled it back.")
              .arg(server_));
}

std::optional<TableInfo> PgEngine::describeTable(const QString& table) {
  PgStatement statement(*this, kDescribeTable, false);
  statement.bind(1, QVariant(serverName(table)));
  TableInfo info;
  bool found = false;
  bool hidden = false;
  char number[8];
  auto text = [&](int column) { return cellValue(statement.cell(column, number)).toString(); };
  while (statement.step()) {
    found = true;
    info.name = text(0);
    if (cellValue(statement.cell(5, number)).toLongLong() != 0) {
      hidden = true;
      continue;
    }
    if (cellValue(statement.cell(4, number)).toLongLong() != 0 && info.keyColumn < 0)
      info.keyColumn = int(info.columns.size());
    info.columns << text(2);
    info.types << text(3);
  }
  if (!found) return std::nullopt;
  if (info.keyColumn >= 0)
    info.key = info.columns[info.keyColumn];
  else if (hidden)
    info.key = kHiddenRowNumber;
  else
    return std::nullopt;
  info.keyExpression = quote(info.key);
  return info;
}

// A binary COPY: each row a field count, then the key's length and its big-endian bytes.
std::vector<qint64> PgEngine::readKeys(const TableInfo& table) {
  const QString sql = QStringLiteral("COPY (%1) TO STDOUT (FORMAT binary)").arg(keyQuery(table));
  if (active_) active_->drain();
  PGconn* conn = live(nullptr);
  if (!PQsendQuery(conn, sql.toUtf8().constData())) raiseLost(sql);
  started(nullptr);
  const auto waited = qScopeGuard([this] { finished(nullptr); });
  std::vector<qint64> keys;
  QByteArray pending;
  bool header = false;
  auto parse = [&] {
    int at = 0;
    if (!header) {
      if (pending.size() < 19) return;
      at = 19 + int(qFromBigEndian<quint32>(pending.constData() + 15));  // the header's extension
      header = true;
    }
    while (pending.size() - at >= 2) {
      const qint16 fields = qFromBigEndian<qint16>(pending.constData() + at);
      if (fields < 0) {  // the trailer
        at = int(pending.size());
        break;
      }
      if (pending.size() - at < 6) break;
      const qint32 length = qFromBigEndian<qint32>(pending.constData() + at + 2);
      if (pending.size() - at < 6 + std::max(0, length)) break;
      const char* value = pending.constData() + at + 6;
      keys.push_back(length == 8   ? qFromBigEndian<qint64>(value)
                     : length == 4 ? qint64(qFromBigEndian<qint32>(value))
                                   : qint64(qFromBigEndian<qint16>(value)));
      at += 6 + std::max(0, length);
    }
    pending.remove(0, at);
  };
  bool copying = false;
  for (;;) {
    if (!copying) {
      await();
      PGresult* result = PQgetResult(conn);
      if (!result) break;
      if (PQresultStatus(result) == PGRES_COPY_OUT) {
        PQclear(result);
        copying = true;
        continue;
      }
      if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        try {
          discardResults();
        } catch (const Error&) {
          PQclear(result);
          throw;
        }
        raiseResult(result, sql);
      }
      PQclear(result);
      continue;
    }
    char* buffer = nullptr;
    const int size = PQgetCopyData(conn, &buffer, 1);
    if (size > 0) {
      pending.append(buffer, size);
      PQfreemem(buffer);
      parse();
      tickWhileReading();
    } else if (size == 0) {
      if (!awaitInput()) raiseLost(sql);
    } else {
      copying = false;  // -1: done; -2: failed, and the result tells why
    }
  }
  if (cancelled()) raiseResult(nullptr, sql);
  return keys;
}

const QString& PgEngine::schemaText(SchemaEnum schema) const {
  return schema == adSchemaTables ? kSchemaTables : kSchemaColumns;
}

// A result column's name as the application spelled it when it made the column.
QString PgEngine::spelling(const std::pair<Oid, int>& origin, const QString& name) {
  if (origin.first == InvalidOid || origin.second <= 0 || active_) return name;
  std::map<int, QString>& columns = columnNames_[origin.first];
  if (columns.find(origin.second) == columns.end()) {
    try {
      PgStatement statement(*this, kColumnSpellings, false);
      statement.bind(1, QVariant(qlonglong(origin.first)));
      char number[8];
      while (statement.step())
        columns[int(statement.int64(0))] = cellValue(statement.cell(1, number)).toString();
    } catch (const Error&) {
      return name;
    }
  }
  const auto found = columns.find(origin.second);
  if (found == columns.end() || serverName(found->second) != name) return name;  // renamed, or an alias
  return found->second;
}

}  // namespace

QString shownAddress(const QString& dataSource) {
  if (!isServerAddress(dataSource)) return dataSource;
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(dataSource.trimmed().toUtf8().constData(), &error);
  PQfreemem(error);
  if (!options) return QStringLiteral("a server address that cannot be read");
  QString user, database;
  QStringList hosts, ports, settings;
  auto encoded = [](const QString& text) { return QString::fromUtf8(QUrl::toPercentEncoding(text)); };
  for (const PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val || std::strcmp(o->keyword, "password") == 0) continue;
    const QString value = QString::fromUtf8(o->val);
    if (std::strcmp(o->keyword, "user") == 0) user = value;
    else if (std::strcmp(o->keyword, "dbname") == 0) database = value;
    else if (std::strcmp(o->keyword, "host") == 0) hosts = value.split(QLatin1Char(','));
    else if (std::strcmp(o->keyword, "port") == 0) ports = value.split(QLatin1Char(','));
    else settings << QLatin1String(o->keyword) + QLatin1Char('=') + encoded(value);
  }
  PQconninfoFree(options);
  QStringList servers;
  for (int i = 0; i < std::max(hosts.size(), ports.size()); ++i) {
    const QString port = ports.value(i, ports.size() == 1 ? ports.value(0) : QString());
    servers << encoded(hosts.value(i)) + (port.isEmpty() ? QString() : QLatin1Char(':') + port);
  }
  return QStringLiteral("postgresql://%1%2/%3%4")
      .arg(user.isEmpty() ? QString() : encoded(user) + QLatin1Char('@'), servers.join(QLatin1Char(',')),
           encoded(database), settings.isEmpty() ? QString() : QLatin1Char('?') + settings.join(QLatin1Char('&')));
}

std::unique_ptr<Engine> openServer(const QString& address, bool readOnly, Progress& progress) {
  return std::make_unique<PgEngine>(address, readOnly, progress);
}

}  // namespace adodb
