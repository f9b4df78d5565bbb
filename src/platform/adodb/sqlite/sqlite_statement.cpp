// The file engine's prepared statement: binding values, stepping, and what it tells of itself.
#include "sqlite_statement.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace adodb {

namespace {

// Whether the UTF-8 text [p, end) holds only blanks, comments and semicolons.
bool onlyBlanks(const char* p, const char* end) {
  // Any other character before end means a second statement follows the first.
  while (p < end) {
    if (*p == ';' || std::isspace(static_cast<unsigned char>(*p))) {
      ++p;
    } else if (end - p >= 2 && p[0] == '-' && p[1] == '-') {
      // An unclosed line comment runs to the end; the newline it stops at is consumed by the blank
      // branch on the next pass.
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

SqliteStatement::SqliteStatement(sqlite3* db, const QString& path, const QString& sql, SharedRead* read)
    : db_(db), path_(path), read_(read) {
  refuseNul(sql);
  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  // Only the first statement is prepared; tail is left pointing just after it, inside text, so the
  // rest can be checked below.
  const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);  // a constructor that throws runs no destructor
    raiseEngineError(db, path, rc, sql);
  }
  // Text that is only blanks or comments prepares with SQLITE_OK but leaves no statement.
  if (!stmt_) raise(errors::CommandError, QStringLiteral("The statement is empty."));
  // Finalized by hand before raising, since the destructor never runs for a constructor that
  // throws.
  if (!onlyBlanks(tail, text.constData() + text.size())) {
    sqlite3_finalize(stmt_);
    raise(errors::CommandError,
          QStringLiteral("Characters found after end of SQL statement: only one statement can be "
                         "run at a time."));
  }
  // A write closes the shared read before it steps, so it commits at once instead of inside that
  // read.
  writes_ = !sqlite3_stmt_readonly(stmt_);
  static const char* const control[] = {"begin", "commit", "end", "rollback", "savepoint", "release"};
  const QString verb = firstWord(sql);
  // Transaction control is excluded, so stepping a BEGIN or COMMIT never opens the shared read's
  // own BEGIN first.
  reads_ = !writes_ && std::none_of(std::begin(control), std::end(control), [&](const char* word) {
    return verb.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  });
}

void SqliteStatement::bind(int index, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString: {
      // Never a null pointer: that would bind NULL instead of the (empty) text.
      const QByteArray text = value.toString().toUtf8();
      // SQLITE_TRANSIENT makes the engine take its own copy, since text is destroyed on return.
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
      // Values above the qint64 range are bound as doubles, so 2^64 - 1 becomes about 1.8e19 and
      // loses its low digits.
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
      // Any other type binds NULL when it is invalid or null; otherwise it is bound as its text
      // form through the QString case.
      if (!value.isValid() || value.isNull()) return check(sqlite3_bind_null(stmt_, index));
      return bind(index, QVariant(value.toString()));
  }
}

// A cell's first 8 bytes hold the integer or double bits for numeric types; text and blobs use
// size bytes.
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
  // Before stepping, a write closes the shared read and a plain read opens it; transaction control
  // touches neither.
  if (read_) {
    if (writes_) read_->close();
    else if (reads_) read_->beforeRead();
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  // Resets first so that the error description can run statements of its own on this connection.
  sqlite3_reset(stmt_);  // before the description may run statements of its own
  const QString text = sql();
  raiseEngineMessage(db_, path_, rc, message, text);
}

// Judged only by the statement's first word, after leading blanks are trimmed.
bool SqliteStatement::changesRows() const {
  const QString text = sql().trimmed();
  static const char* const verbs[] = {"insert", "update", "delete", "replace", "with"};
  return std::any_of(std::begin(verbs), std::end(verbs), [&](const char* verb) {
    return text.startsWith(QLatin1String(verb), Qt::CaseInsensitive);
  });
}

}  // namespace adodb
