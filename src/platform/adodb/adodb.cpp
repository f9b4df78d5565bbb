// Errors, statements and values: the glue between the layer and the engine.
#include "adodb_p.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace adodb {

Error::Error(long number, const QString& description, const QString& statement)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(description),
      statement_(statement) {}

void raise(long number, const QString& description) { throw Error(number, description); }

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

// The file each open engine handle reads, as the connection string named it, so that an error
// met anywhere can name it.
std::mutex s_sourcesMutex;
std::unordered_map<sqlite3*, QString> s_sources;

QString sourceOf(sqlite3* db) {
  {
    const std::lock_guard<std::mutex> lock(s_sourcesMutex);
    const auto found = s_sources.find(db);
    if (found != s_sources.end()) return found->second;
  }
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  return file ? QString::fromUtf8(file) : QString();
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

}  // namespace

void registerDataSource(sqlite3* db, const QString& path) {
  const std::lock_guard<std::mutex> lock(s_sourcesMutex);
  s_sources[db] = path;
}

void forgetDataSource(sqlite3* db) {
  const std::lock_guard<std::mutex> lock(s_sourcesMutex);
  s_sources.erase(db);
}

QString engineDescription(sqlite3* db, int rc, const QString& message, const QString& sql) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return damagedFile(sourceOf(db), message);
    case SQLITE_BUSY:
      return QStringLiteral("Another program is using the database file '%1' (%2).")
          .arg(sourceOf(db), message);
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

QString damagedFile(const QString& path, const QString& message) {
  return QStringLiteral("The database file '%1' is damaged (%2).").arg(path, message);
}

void raiseEngineError(sqlite3* db, int rc, const QString& sql) {
  const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                             : QString::fromUtf8(sqlite3_errstr(rc));
  throw Error(errorNumber(rc, message), engineDescription(db, rc, message, sql), sql);
}

// A leading U+FEFF is part of the stored text, not a byte order mark: QString::fromUtf8 (much
// the faster) would drop it, so such a text goes through a decoder that keeps it.
QString textValue(const char* utf8, qsizetype bytes) {
  if (bytes == 0) return QString(QLatin1String(""));
  const QByteArrayView text(utf8, bytes);
  if (!text.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(text);
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
  return decoder.decode(text);
}

// Backquotes, not double quotes: the engine reads a double-quoted name that matches no column as
// a text, so a column dropped by another connection would come back as its own name.
bool isServerAddress(const QString& dataSource) {
  const QString source = dataSource.trimmed();
  return source.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         source.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString quoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('`'), QLatin1String("``"));
  return QLatin1Char('`') + quoted + QLatin1Char('`');
}

void refuseNul(const QString& sql) {
  if (sql.contains(QChar(0)))
    raise(errors::CommandError,
          QStringLiteral("The statement holds a NUL character (code 0), which a statement text "
                         "cannot hold."));
}

void refreshSchema(sqlite3* db) {
  Statement(db, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 0")).step();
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

}  // namespace

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
  refuseNul(sql);
  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) {
    finalize();  // a constructor that throws runs no destructor
    raiseEngineError(db, rc, sql);
  }
  if (!stmt_) raise(errors::CommandError, QStringLiteral("The statement is empty."));
  if (!onlyBlanks(tail, text.constData() + text.size())) {
    finalize();
    raise(errors::CommandError,
          QStringLiteral("Characters found after end of SQL statement: only one statement can be "
                         "run at a time."));
  }
}

Statement::~Statement() { finalize(); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    finalize();
    db_ = other.db_;
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

void Statement::finalize() {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

void Statement::bindInt64(int index, qint64 value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
  switch (value.typeId()) {
    case QMetaType::QString: {
      // Never a null pointer: that would bind NULL instead of the (empty) text.
      const QByteArray text = value.toString().toUtf8();
      rc = sqlite3_bind_text64(stmt_, index, text.constData(), sqlite3_uint64(text.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case QMetaType::Bool:
      rc = sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0);
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
      break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
        rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
      else
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      rc = sqlite3_bind_double(stmt_, index, value.toDouble());
      break;
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                               SQLITE_TRANSIENT);
      break;
    }
    default:
      if (!value.isValid() || value.isNull())
        rc = sqlite3_bind_null(stmt_, index);
      else
        return bind(index, QVariant(value.toString()));
  }
  if (rc != SQLITE_OK) raiseEngineError(db_, rc, sql());
}

void Statement::bind(int index, const Cell& cell) {
  int rc = SQLITE_OK;
  switch (cell.type) {
    case CellType::Integer: {
      qint64 value;
      std::memcpy(&value, cell.bytes, 8);
      rc = sqlite3_bind_int64(stmt_, index, value);
      break;
    }
    case CellType::Float: {
      double value;
      std::memcpy(&value, cell.bytes, 8);
      rc = sqlite3_bind_double(stmt_, index, value);
      break;
    }
    case CellType::Text:
      rc = sqlite3_bind_text64(stmt_, index, cell.size > 0 ? cell.bytes : "", sqlite3_uint64(cell.size),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    case CellType::Blob:
      rc = sqlite3_bind_blob64(stmt_, index, cell.size > 0 ? cell.bytes : "", sqlite3_uint64(cell.size),
                               SQLITE_TRANSIENT);
      break;
    default:
      rc = sqlite3_bind_null(stmt_, index);
  }
  if (rc != SQLITE_OK) raiseEngineError(db_, rc, sql());
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_reset(stmt_);  // before the description may run statements of its own
  const QString text = sql();
  throw Error(errorNumber(rc, message), engineDescription(db_, rc, message, text), text);
}

QString Statement::sql() const { return stmt_ ? QString::fromUtf8(sqlite3_sql(stmt_)) : QString(); }

void Statement::reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return textValue(name, qsizetype(qstrlen(name)));
}

qint64 Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

QVariant Statement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return QVariant(textValue(text, sqlite3_column_bytes(stmt_, column)));
    }
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
      return QVariant(QByteArray(blob, sqlite3_column_bytes(stmt_, column)));
    }
    default:
      return QVariant();
  }
}

}  // namespace adodb
