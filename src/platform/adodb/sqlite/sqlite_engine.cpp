// The file engine: an SQLite 3 file behind Engine. Its messages name the file as the connection
// string gave it.
#include "sqlite_p.h"
#include "sqlite_renderer.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <type_traits>

namespace adodb {

namespace {


long errorNumber(int rc, const QString& message) {
  switch (rc & 0xff) {
    case SQLITE_ERROR:
      return message.startsWith(QLatin1String("no such table")) ? errors::NoTable
                                                                 : errors::CommandError;
    case SQLITE_CONSTRAINT:
      return errors::IntegrityViolation;
    case SQLITE_INTERRUPT:  // only the progress handler interrupts
      return errors::OperationCancelled;
    default:
      return errors::Unspecified;
  }
}

QString damagedFile(const QString& path, const QString& message) {
  return QStringLiteral("The database file '%1' is damaged (%2).").arg(path, message);
}

int collectInsertTargets(void* targets, int action, const char* table, const char*, const char*,
                         const char*) {
  if (action == SQLITE_INSERT && table)
    static_cast<QStringList*>(targets)->append(QString::fromUtf8(table));
  return SQLITE_OK;
}

// The tables the statement sql inserts into, as the engine reads it.
QStringList insertTargets(sqlite3* db, const QString& sql) {
  QStringList targets;
  sqlite3_set_authorizer(db, collectInsertTargets, &targets);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
  sqlite3_finalize(stmt);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  return targets;
}

// Whether sql failed because a table numbering its records upwards has given out its largest
// number: the engine reports that as a full disk.
bool recordNumbersUsedUp(sqlite3* db, const QString& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_sequence WHERE name = ?1 AND seq >= 9223372036854775807",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;  // no table of the file numbers its records so
  }
  bool usedUp = false;
  for (const QString& table : insertTargets(db, sql)) {
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    usedUp = usedUp || sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  return usedUp;
}

// The description of an engine error: a damaged file and a file locked by another program name
// the file; records numbers given out are told apart from a full disk.
QString engineDescription(sqlite3* db, const QString& path, int rc, const QString& message,
                          const QString& sql) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return damagedFile(path, message);
    case SQLITE_BUSY:
      return QStringLiteral("Another program is using the database file '%1' (%2).").arg(path, message);
    case SQLITE_INTERRUPT:
      return QStringLiteral("The operation was cancelled.");
    case SQLITE_FULL:
      if (!sql.isEmpty() && recordNumbersUsedUp(db, sql))
        return QStringLiteral("The largest record number has been reached; no more records can "
                              "be added.");
      return message;
    default:
      return message;
  }
}

}  // namespace

void raiseEngineMessage(sqlite3* db, const QString& path, int rc, const QString& message,
                        const QString& sql) {
  throw Error(errorNumber(rc, message), engineDescription(db, path, rc, message, sql), sql);
}

int onProgress(void* progress) { return static_cast<Progress*>(progress)->goOn() ? 0 : 1; }

void raiseEngineError(sqlite3* db, const QString& path, int rc, const QString& sql) {
  const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  raiseEngineMessage(db, path, rc, message, sql);
}

namespace {

// Whether the UTF-8 text [p, end) holds only blanks, comments and semicolons.
bool onlyBlanks(const char* p, const char* end) {
  while (p < end) {
    if (*p == ';' || std::isspace(static_cast<unsigned char>(*p))) {
      ++p;
    } else if (end - p >= 2 && p[0] == '-' && p[1] == '-') {
      p = std::find(p, end, '\n');
    } else if (end - p >= 2 && p[0] == '/' && p[1] == '*') {
      const char* close = std::search(p + 2, end, "*/", "*/" + 2);
      p = close == end ? end : close + 2;
    } else {
      return false;
    }
  }
  return true;
}

// Reads of the connection that share one read transaction (Engine::beginRead): a deferred
// transaction, begun by the first read and ended with the outermost endRead, which takes the
// file's read lock once and gives it back at its end. A statement that writes ends it first, so
// that the write is committed at once as every write outside BeginTrans is; the reads after it
// share a read of their own.
struct SharedRead {
  sqlite3* db = nullptr;
  int depth = 0;
  bool open = false;  // this transaction is the shared read's, not one of BeginTrans

  void begin() { ++depth; }
  void end() {
    if (depth > 0 && --depth == 0) close();
  }
  void beforeRead() {
    if (depth > 0 && !open && sqlite3_get_autocommit(db))
      open = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Gives the read lock back now; the reads after it that are still shared read anew.
  void close() {
    if (!open) return;
    open = false;
    if (sqlite3_get_autocommit(db)) return;  // the engine ended it (an interrupted read)
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
};

// A cell of the statement's current row. The column's value object is taken once and read
// without the engine's per-call checks: connections are opened without mutexes, where the engine
// makes no difference between a column's value object and any other.
inline Cell engineCell(sqlite3_stmt* stmt, int column, char* number) {
  return valueCell(sqlite3_column_value(stmt, column), number);
}

class SqliteStatement final : public EngineStatement {
 public:
  SqliteStatement(sqlite3* db, const QString& path, const QString& sql, SharedRead* read = nullptr);
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  QString sql() const override { return QString::fromUtf8(sqlite3_sql(stmt_)); }
  void bind(int index, const QVariant& value) override;
  sqlite3_stmt* handle() const { return stmt_; }
  void bindInt64(int index, qint64 value) override { sqlite3_bind_int64(stmt_, index, value); }
  void bind(int index, const Cell& cell) override;
  bool step() override;
  void reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int columnCount() const override { return sqlite3_column_count(stmt_); }
  QString columnName(int column) const override {
    const char* name = sqlite3_column_name(stmt_, column);
    return textValue(name, qsizetype(qstrlen(name)));
  }
  qint64 int64(int column) const override { return sqlite3_column_int64(stmt_, column); }
  Cell cell(int column, char* number) const override { return engineCell(stmt_, column, number); }
  void row(int first, int count, Cell* cells, char* numbers) const override {
    for (int c = 0; c < count; ++c) cells[c] = engineCell(stmt_, first + c, numbers + size_t(c) * 8);
  }
  // Whether the statement changes rows, so that its change count means something.
  bool changesRows() const;

 private:
  void check(int rc) const {
    if (rc != SQLITE_OK) raiseEngineError(db_, path_, rc, sql());
  }
  sqlite3* db_;
  QString path_;  // for the descriptions
  sqlite3_stmt* stmt_ = nullptr;
  SharedRead* read_;
  bool writes_ = false;
  bool reads_ = false;  // neither writes nor begins or ends a transaction
};

SqliteStatement::SqliteStatement(sqlite3* db, const QString& path, const QString& sql, SharedRead* read)
    : db_(db), path_(path), read_(read) {
  refuseNul(sql);
  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);  // a constructor that throws runs no destructor
    raiseEngineError(db, path, rc, sql);
  }
  if (!stmt_) raise(errors::CommandError, QStringLiteral("The statement is empty."));
  if (!onlyBlanks(tail, text.constData() + text.size())) {
    sqlite3_finalize(stmt_);
    raise(errors::CommandError,
          QStringLiteral("Characters found after end of SQL statement: only one statement can be "
                         "run at a time."));
  }
  writes_ = !sqlite3_stmt_readonly(stmt_);
  static const char* const control[] = {"begin", "commit", "end", "rollback", "savepoint", "release"};
  const QString verb = firstWord(sql);
  reads_ = !writes_ && std::none_of(std::begin(control), std::end(control), [&](const char* word) {
    return verb.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  });
}

void SqliteStatement::bind(int index, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString: {
      // Never a null pointer: that would bind NULL instead of the (empty) text.
      const QByteArray text = value.toString().toUtf8();
      return check(sqlite3_bind_text64(stmt_, index, text.constData(), sqlite3_uint64(text.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    case QMetaType::Bool:
      return check(sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return check(sqlite3_bind_int64(stmt_, index, value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
        return check(sqlite3_bind_int64(stmt_, index, value.toLongLong()));
      return check(sqlite3_bind_double(stmt_, index, value.toDouble()));
    case QMetaType::Double:
    case QMetaType::Float:
      return check(sqlite3_bind_double(stmt_, index, value.toDouble()));
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return check(sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT));
    }
    default:
      if (!value.isValid() || value.isNull()) return check(sqlite3_bind_null(stmt_, index));
      return bind(index, QVariant(value.toString()));
  }
}

void SqliteStatement::bind(int index, const Cell& cell) {
  switch (cell.type) {
    case CellType::Integer: {
      qint64 value;
      std::memcpy(&value, cell.bytes, 8);
      return check(sqlite3_bind_int64(stmt_, index, value));
    }
    case CellType::Float: {
      double value;
      std::memcpy(&value, cell.bytes, 8);
      return check(sqlite3_bind_double(stmt_, index, value));
    }
    case CellType::Text:  // never a null pointer, which would bind NULL
      return check(sqlite3_bind_text64(stmt_, index, cell.size > 0 ? cell.bytes : "",
                                       sqlite3_uint64(cell.size), SQLITE_TRANSIENT, SQLITE_UTF8));
    case CellType::Blob:
      return check(sqlite3_bind_blob64(stmt_, index, cell.size > 0 ? cell.bytes : "",
                                       sqlite3_uint64(cell.size), SQLITE_TRANSIENT));
    default:
      return check(sqlite3_bind_null(stmt_, index));
  }
}

bool SqliteStatement::step() {
  if (read_) {
    if (writes_) read_->close();
    else if (reads_) read_->beforeRead();
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_reset(stmt_);  // before the description may run statements of its own
  const QString text = sql();
  throw Error(errorNumber(rc, message), engineDescription(db_, path_, rc, message, text), text);
}

bool SqliteStatement::changesRows() const {
  const QString text = sql().trimmed();
  static const char* const verbs[] = {"insert", "update", "delete", "replace", "with"};
  return std::any_of(std::begin(verbs), std::end(verbs), [&](const char* verb) {
    return text.startsWith(QLatin1String(verb), Qt::CaseInsensitive);
  });
}


// Refuses what the engine would misreport: a missing file (it must not be created), a folder,
// a file that cannot be read.
void checkDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) raise(errors::Unspecified, QStringLiteral("Could not find file '%1'.").arg(path));
  if (info.isDir())
    raise(errors::Unspecified, QStringLiteral("'%1' is a folder, not a database file.").arg(path));
  if (!info.isReadable())
    raise(errors::Unspecified, QStringLiteral("Could not read '%1': permission denied.").arg(path));
}

QString openFailure(int rc, const QString& path, const QString& message) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return QStringLiteral("Unrecognized database format '%1' (%2).").arg(path, message);
    case SQLITE_CORRUPT:
      return damagedFile(path, message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("Another program is using the database file '%1' (file already in use).")
          .arg(path);
    default:
      return QStringLiteral("Could not open '%1': %2.").arg(path, message);
  }
}

// Opens the file and reads its catalogue at once, so a bad or locked file shows up here.
sqlite3* openDatabase(const QString& path, bool readOnly) {
  sqlite3* db = nullptr;
  // A connection is used by one thread at a time, so the engine's own locking is only cost.
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, Connection::busyTimeoutMs());
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    raise(errors::Unspecified, openFailure(rc, path, message));
  }
  return db;
}

// sqlite_master holds no row for itself, yet it is a table the engine has.
const QString kSchemaTables = QStringLiteral(
    "SELECT * FROM (SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, name AS TABLE_NAME, "
    "CASE WHEN substr(name, 1, 7) = 'sqlite_' THEN 'SYSTEM TABLE' "
    "WHEN type = 'view' THEN 'VIEW' ELSE 'TABLE' END AS TABLE_TYPE, NULL AS DESCRIPTION "
    "FROM sqlite_master WHERE type IN ('table', 'view') "
    "UNION ALL SELECT NULL, NULL, 'sqlite_master', 'SYSTEM TABLE', NULL) "
    "WHERE (?1 IS NULL OR TABLE_NAME = ?1 COLLATE NOCASE) "
    "AND (?2 IS NULL OR TABLE_TYPE = ?2 COLLATE NOCASE) "
    "ORDER BY TABLE_NAME");

// Hidden columns (of virtual tables) are not in "select *"; generated ones are. Virtual tables
// are left out: their module may be missing here. Reading sqlite_master first makes the engine
// check that its cached schema is current before the pragma reads it.
const QString kSchemaColumns = QStringLiteral(
    "SELECT * FROM (SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, m.name AS TABLE_NAME, "
    "c.name AS COLUMN_NAME, "
    "row_number() OVER (PARTITION BY m.name ORDER BY c.cid) AS ORDINAL_POSITION, "
    "nullif(c.type, '') AS DATA_TYPE "
    "FROM sqlite_master AS m JOIN pragma_table_xinfo(m.name) AS c "
    "WHERE m.type = 'table' AND coalesce(m.sql, '') NOT LIKE 'create virtual%' "
    "AND c.hidden <> 1 AND (?1 IS NULL OR m.name = ?1 COLLATE NOCASE)) "
    "WHERE ?2 IS NULL OR COLUMN_NAME = ?2 COLLATE NOCASE "
    "ORDER BY TABLE_NAME, ORDINAL_POSITION");

// The first of the rowid's names that no column has taken, or empty.
QString rowidName(const QStringList& columns) {
  for (const char* name : {"rowid", "_rowid_", "oid"})
    if (!columns.contains(QLatin1String(name), Qt::CaseInsensitive)) return QLatin1String(name);
  return QString();
}

// ---- like() with the Access meaning ----

// The compiled patterns of one connection, found by their text. A search statement names the
// same pattern once for each field it searches; asking the engine for each call site's own copy
// (auxdata) walks every like() of the statement on every call, which costs more than matching.
class PatternCache {
 public:
  const LikePattern& get(const char* text, int bytes, char32_t escape) {
    if (last_ < entries_.size() && entries_[last_].is(text, bytes, escape))
      return *entries_[last_].pattern;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].is(text, bytes, escape)) continue;
      last_ = i;
      return *entries_[i].pattern;
    }
    if (entries_.size() >= kKept) entries_.erase(entries_.begin());
    entries_.push_back({std::string(text, size_t(bytes)), escape,
                        std::make_unique<LikePattern>(text, bytes, escape)});
    last_ = entries_.size() - 1;
    return *entries_.back().pattern;
  }

 private:
  static constexpr size_t kKept = 16;
  struct Entry {
    std::string text;
    char32_t escape;
    std::unique_ptr<LikePattern> pattern;
    bool is(const char* t, int bytes, char32_t e) const {
      if (e != escape || text.size() != size_t(bytes)) return false;
      for (size_t i = 0; i < text.size(); ++i)  // a few bytes: no call for them
        if (text[i] != t[i]) return false;
      return true;
    }
  };
  std::vector<Entry> entries_;
  size_t last_ = 0;
};

void deleteCache(void* cache) { delete static_cast<PatternCache*>(cache); }

// The engine calls like(pattern, text [, escape]) for "text LIKE pattern [ESCAPE escape]" once
// for every field of every row a search reads: kept to the calls it cannot do without.
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // A Null argument has no text: the result stays Null.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  if (!text) return;
  const auto* patternText = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!patternText) return;
  char32_t escape = 0;
  if (argc == 3) {
    const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    if (!e) return;
    if (!LikePattern::oneCharacter(e, sqlite3_value_bytes(argv[2]), escape)) {
      sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  auto* cache = static_cast<PatternCache*>(sqlite3_user_data(context));
  const LikePattern& pattern = cache->get(patternText, sqlite3_value_bytes(argv[0]), escape);
  sqlite3_result_int(context, pattern.matches(text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

// Installs like() with the Access meaning on a connection.
void registerDialect(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // One cache for each form of the function: the engine lets go of each with its function.
  for (int arguments : {2, 3})
    sqlite3_create_function_v2(db, "like", arguments, flags, new PatternCache, likeFunction,
                               nullptr, nullptr, deleteCache);
}

// ---- the engine ----

// Appender's rows through one prepared insert: each text is bound where it lies (it stays there
// until the row is stepped), and every row binds every parameter, so the bindings are not cleared.
class SqliteAppend final : public EngineAppend {
 public:
  SqliteAppend(sqlite3* db, const QString& path, const QString& sql, int columns)
      : insert_(db, path, sql), columns_(columns) {}
  void row(const QByteArrayView* values) override {
    sqlite3_stmt* s = insert_.handle();
    for (int i = 0; i < columns_; ++i) {
      const QByteArrayView v = values[i];
      // Never a null pointer for a text: that would bind NULL instead of the empty text.
      const int rc = v.data() ? sqlite3_bind_text64(s, i + 1, v.isEmpty() ? "" : v.data(), sqlite3_uint64(v.size()),
                                                     SQLITE_STATIC, SQLITE_UTF8)
                              : sqlite3_bind_null(s, i + 1);
      if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(s);
        insert_.reset();
        raise(errors::Unspecified, QString::fromUtf8(sqlite3_errstr(rc)));
      }
    }
    insert_.step();  // resets itself before it raises
    sqlite3_reset(s);
  }
  void finish() override { insert_.reset(); }

 private:
  SqliteStatement insert_;
  int columns_;
};

class SqliteEngine final : public Engine {
 public:
  SqliteEngine(const QString& path, bool readOnly, Progress& progress)
      : path_(path), db_(openDatabase(path, readOnly)), progress_(progress) {
    read_.db = db_;
    registerDialect(db_);
  }
  ~SqliteEngine() override {
    dataVersion_.reset();
    schemaVersion_.reset();
    read_.close();
    sqlite3_close_v2(db_);
  }

  QString source() const override { return path_; }
  std::unique_ptr<EngineStatement> prepare(const QString& sql) override {
    return std::make_unique<SqliteStatement>(db_, path_, sql, &read_);
  }
  std::unique_ptr<EngineAppend> append(const TableInfo& table, const QStringList& columns) override {
    return std::make_unique<SqliteAppend>(db_, path_, appendStatement(table, columns), int(columns.size()));
  }
  QString translate(const QString& source) override { return rendered(source)->text; }
  long execute(const QString& source) override;
  void initialize() override { run(QStringLiteral("PRAGMA user_version = 0")); }
  Capabilities capabilities() const override {
    Capabilities can;
    can.keepsFile = true;
    can.typedColumns = true;
    return can;
  }
  // Backquotes, not double quotes: the engine reads a double-quoted name that matches no column
  // as a text, so a column dropped by another connection would come back as its own name.
  QString quote(const QString& name) const override { return backquote(name); }
  QString parameter(int number) const override { return QLatin1Char('?') + QString::number(number); }

  std::optional<TableInfo> describeTable(const QString& table) override;
  QString keyQuery(const TableInfo& table) const override;
  std::vector<qint64> readKeys(const TableInfo& table) override {
    SqliteStatement keys(db_, path_, keyQuery(table), &read_);
    std::vector<qint64> read;
    while (keys.step()) read.push_back(keys.int64(0));
    return read;
  }
  QString unchanged(const TableInfo& table, int column, int parameter) const override {
    return QStringLiteral("%1 IS %2 COLLATE BINARY").arg(quote(table.columns[column]), this->parameter(parameter));
  }
  const QString& schemaText(SchemaEnum schema) const override;

  QString keySource(const TableInfo& table) const override {
    return table.keyIndex.isEmpty() ? quote(table.name)
                                    : QStringLiteral("%1 INDEXED BY %2").arg(quote(table.name), quote(table.keyIndex));
  }
  bool readsTogether() const override { return true; }
  void beginRead() override { read_.begin(); }
  void endRead() override { read_.end(); }

  bool inTransaction() override { return !read_.open && !sqlite3_get_autocommit(db_); }
  void begin() override {
    read_.close();
    run(QStringLiteral("BEGIN IMMEDIATE"));
  }
  void commit() override { run(QStringLiteral("COMMIT")); }
  void rollback() override { run(QStringLiteral("ROLLBACK")); }

  int maxColumns() override { return sqlite3_limit(db_, SQLITE_LIMIT_COLUMN, -1); }
  qint64 schemaVersion() override { return pragma(schemaVersion_, "PRAGMA schema_version"); }
  ChangeMark changeMark() override;
  qint64 ownChanges() override { return sqlite3_total_changes64(db_); }
  void watchProgress() override;

  QString file() const override { return path_; }
  QStringList columnsChangingText(const QString& table) override {
    return textChangingColumns(*this, table);
  }
  void keepTextInColumns(const QString& table) override;
  void copyTo(const QString& target) override { copyDatabase(db_, path_, target, progress_); }
  QString checkIntegrity(const QString& file) override {
    return file.isEmpty() ? integrityFindings(db_, path_) : integrityFindingsOf(file, progress_);
  }

 private:
  void run(const QString& sql) {
    SqliteStatement statement(db_, path_, sql, &read_);
    while (statement.step()) {
    }
  }
  long runCounted(const QString& sql) {
    SqliteStatement statement(db_, path_, sql, &read_);
    while (statement.step()) {
    }
    return statement.changesRows() ? long(sqlite3_changes(db_)) : 0;
  }
  // A pragma's number from a statement kept prepared, for the ones asked at every move.
  qint64 pragma(std::unique_ptr<SqliteStatement>& statement, const char* text) {
    if (!statement) statement = std::make_unique<SqliteStatement>(db_, path_, QLatin1String(text), &read_);
    statement->step();
    const qint64 value = statement->int64(0);
    statement->reset();
    return value;
  }
  // Makes the engine compare its cached schema with the file's and reload it when another
  // connection changed it. Preparing uses the cached schema as it stands, and some statements
  // (ALTER TABLE ... DROP COLUMN, the column list of "select *") are resolved there.
  void refreshSchema() {
    SqliteStatement(db_, path_, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 0"), &read_).step();
  }
  long changeSchema(const QString& sql);
  // Runs work inside the open transaction, or inside one of its own that it commits (and rolls
  // back when the work fails).
  template <typename Work>
  auto inOwnTransaction(Work work) {
    if (inTransaction()) return work();
    begin();
    try {
      if constexpr (std::is_void_v<decltype(work())>) {
        work();
        commit();
      } else {
        auto result = work();
        commit();
        return result;
      }
    } catch (const Error&) {
      if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  QString keyIndex(const TableInfo& table);
  int integerKeyColumn(const TableInfo& table);
  bool hasRowid(const TableInfo& table);

  std::shared_ptr<const Rendered> rendered(const QString& source) { return rendered_.get(source, renderForFile); }

  QString path_;
  sqlite3* db_;
  Progress& progress_;
  RenderCache rendered_;
  SharedRead read_;
  // Kept prepared: cursors and the editor ask them before every move.
  std::unique_ptr<SqliteStatement> dataVersion_;
  std::unique_ptr<SqliteStatement> schemaVersion_;
};

// A schema change is prepared against the schema the file holds: inside a transaction (whose
// write lock keeps others out) after a read of the schema; outside one in a transaction of its
// own, so that nobody changes the schema between that read and the change.
long SqliteEngine::changeSchema(const QString& sql) {
  return inOwnTransaction([&] {
    refreshSchema();
    return runCounted(sql);
  });
}

void SqliteEngine::keepTextInColumns(const QString& table) {
  inOwnTransaction([&] {
    refreshSchema();
    rebuildKeepingText(*this, db_, table);
  });
}

long SqliteEngine::execute(const QString& source) {
  const std::shared_ptr<const Rendered> statement = rendered(source);
  return statement->verb == model::Verb::Schema ? changeSchema(statement->text) : runCounted(statement->text);
}

const QString& SqliteEngine::schemaText(SchemaEnum schema) const {
  return schema == adSchemaTables ? kSchemaTables : kSchemaColumns;
}

ChangeMark SqliteEngine::changeMark() {
  return {pragma(dataVersion_, "PRAGMA data_version"), ownChanges()};
}

void SqliteEngine::watchProgress() {
  progress_.sinceTick.start();
  if (progress_.tick)
    sqlite3_progress_handler(db_, kProgressSteps, onProgress, &progress_);
  else
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

// The narrowest usable index whose first column is the key.
QString SqliteEngine::keyIndex(const TableInfo& table) {
  Statement indexes(*this, QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE partial = 0"));
  Statement columns(*this, QStringLiteral("SELECT count(*), max(CASE WHEN seqno = 0 THEN name END) "
                                          "FROM pragma_index_info(?1)"));
  indexes.bind(1, table.name);
  ResetGuard guard(indexes);
  QString best;
  qint64 bestWidth = 0;
  while (indexes.step()) {
    const QString index = indexes.value(0).toString();
    ResetGuard columnsGuard(columns);
    columns.bind(1, index);
    if (!columns.step()) continue;
    const qint64 width = columns.int64(0);
    const bool onKey = columns.value(1).toString().compare(table.key, Qt::CaseInsensitive) == 0;
    if (onKey && (best.isEmpty() || width < bestWidth)) {
      best = index;
      bestWidth = width;
    }
  }
  return best;
}

// The INTEGER PRIMARY KEY column, or -1.
int SqliteEngine::integerKeyColumn(const TableInfo& table) {
  Statement info(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?1) WHERE pk > 0"));
  info.bind(1, table.name);
  ResetGuard guard(info);
  QStringList keyColumns;
  QString type;
  while (info.step()) {
    keyColumns << info.value(0).toString();
    type = info.value(1).toString();
  }
  if (keyColumns.size() != 1 || type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) != 0)
    return -1;
  return int(table.columns.indexOf(keyColumns.front()));
}

bool SqliteEngine::hasRowid(const TableInfo& table) {
  try {
    prepare(QStringLiteral("SELECT %1 FROM %2").arg(table.key, quote(table.name)));
    return true;
  } catch (const Error&) {
    return false;  // a WITHOUT ROWID table
  }
}

std::optional<TableInfo> SqliteEngine::describeTable(const QString& table) {
  TableInfo info;
  {
    Statement master(*this, QStringLiteral("SELECT name FROM sqlite_master "
                                           "WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    master.bind(1, table);
    ResetGuard guard(master);
    if (!master.step()) return std::nullopt;
    info.name = master.value(0).toString();
  }
  {
    const SqliteStatement all(db_, path_, QStringLiteral("SELECT * FROM %1").arg(quote(info.name)), &read_);
    for (int c = 0; c < all.columnCount(); ++c) info.columns << all.columnName(c);
  }
  info.keyColumn = integerKeyColumn(info);
  if (info.keyColumn >= 0) {
    info.key = info.columns[info.keyColumn];
    info.keyExpression = quote(info.key);
    info.keyIndex = keyIndex(info);
    return info;
  }
  info.key = rowidName(info.columns);
  info.keyExpression = info.key;
  if (info.key.isEmpty() || !hasRowid(info)) return std::nullopt;
  return info;
}

QString SqliteEngine::keyQuery(const TableInfo& table) const {
  const QString indexedBy =
      table.keyIndex.isEmpty() ? QString() : QStringLiteral(" INDEXED BY ") + quote(table.keyIndex);
  return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1").arg(table.keyExpression, quote(table.name), indexedBy);
}

}  // namespace

std::unique_ptr<Engine> openFile(const QString& path, bool readOnly, Progress& progress) {
  checkDatabaseFile(path);
  return std::make_unique<SqliteEngine>(path, readOnly, progress);
}

}  // namespace adodb
