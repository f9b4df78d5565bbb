// The file engine: an SQLite 3 file behind Engine. Its messages name the file as the connection
// string gave it.
#include "sqlite_p.h"
#include "sqlite_statement.h"
#include "sqlite_renderer.h"

#include <type_traits>

namespace adodb {

namespace {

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
