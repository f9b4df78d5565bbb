// Errors, statements and values: the glue between the layer and the engine.
#include "adodb_p.h"

#include <sqlite3.h>

#include <QByteArray>

#include <limits>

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
    default:
      return errors::Unspecified;
  }
}

}  // namespace

void raiseEngineError(sqlite3* db, int rc) {
  const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                             : QString::fromUtf8(sqlite3_errstr(rc));
  raise(errorNumber(rc, message), message);
}

QString textValue(const char* utf8, qsizetype bytes) {
  return bytes == 0 ? QString(QLatin1String("")) : QString::fromUtf8(utf8, bytes);
}

// Backquotes, not double quotes: the engine reads a double-quoted name that matches no column as
// a text, so a column dropped by another connection would come back as its own name.
QString quoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('`'), QLatin1String("``"));
  return QLatin1Char('`') + quoted + QLatin1Char('`');
}

Statement Statement::next(sqlite3* db, const char** text, const char* end) {
  Statement statement;
  statement.db_ = db;
  const int rc = sqlite3_prepare_v2(db, *text, int(end - *text), &statement.stmt_, text);
  if (rc != SQLITE_OK) raiseEngineError(db, rc);
  return statement;
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
  const QByteArray text = sql.toUtf8();
  const char* cursor = text.constData();
  const char* end = cursor + text.size();
  // A local until it is checked: a constructor that throws runs no destructor.
  Statement first = next(db, &cursor, end);
  if (first.isNull()) raise(errors::CommandError, QStringLiteral("The statement is empty."));
  if (!next(db, &cursor, end).isNull())
    raise(errors::CommandError, QStringLiteral("Characters found after end of SQL statement."));
  *this = std::move(first);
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
  if (rc != SQLITE_OK) raiseEngineError(db_, rc);
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  const long number = errorNumber(rc, message);
  sqlite3_reset(stmt_);
  raise(number, message);
}

void Statement::reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int column) const {
  return QString::fromUtf8(sqlite3_column_name(stmt_, column));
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
