// The file engine's safekeeping: a copy of the database made while others work on it, the check
// of every page, and the rebuild of a table whose declared types turn typed texts into numbers.
#include "sqlite_p.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <map>
#include <optional>

namespace adodb {

namespace {

// ---- statements of the engine's own ----

void run(Engine& engine, const QString& sql) {
  Statement statement(engine, sql);
  while (statement.step()) {
  }
}

// The first column of the first row, or nothing when there is no row.
std::optional<QVariant> firstValue(Engine& engine, const QString& sql,
                                   const QVariant& parameter = QVariant()) {
  Statement statement(engine, sql);
  ResetGuard guard(statement);
  if (parameter.isValid()) statement.bind(1, parameter);
  if (!statement.step()) return std::nullopt;
  return statement.value(0);
}

// ---- which columns keep a text ----

// The engine's rules for a declared type, the first that matches: INT gives integer affinity;
// CHAR, CLOB or TEXT text; BLOB or no type none (a value is kept as given); REAL, FLOA or DOUB
// real; anything else numeric. Only text and none keep "007" as it was typed.
bool keepsText(const QString& declared) {
  const QString type = declared.toUpper();
  if (type.contains(QLatin1String("INT"))) return false;
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
      type.contains(QLatin1String("TEXT")))
    return true;
  return type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty();
}

// The table's stored columns (generated ones compute their values) with their declared types.
std::vector<std::pair<QString, QString>> storedColumns(Engine& engine, const QString& table) {
  Statement columns(engine, QStringLiteral("SELECT name, type FROM pragma_table_xinfo(?1) "
                                           "WHERE hidden = 0 ORDER BY cid"));
  ResetGuard guard(columns);
  columns.bind(1, table);
  std::vector<std::pair<QString, QString>> out;
  while (columns.step()) out.emplace_back(columns.value(0).toString(), columns.value(1).toString());
  return out;
}

// ---- the table's definition, rewritten ----

bool isConstraintWord(const QString& word) {
  static const char* const words[] = {"constraint", "primary",    "not",       "null",
                                      "unique",     "check",      "default",   "collate",
                                      "references", "generated",  "as"};
  for (const char* w : words)
    if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A CREATE TABLE text with another table name, and TEXT in place of the declared type of each
// column named in `changing` (its words and the size in parentheses after them); everything else
// stays as written.
class Definition {
 public:
  explicit Definition(const QString& sql) : sql_(sql), t_(tokenize(sql)) {}

  QString rewritten(const QString& name, const QStringList& changing) {
    renameTable(name);
    for (size_t place : typePlaces(sql_, t_)) {
      // A column's type follows its name at the start of its definition (not a CAST's type).
      if (place < 2 || place >= t_.size() || !(isSymbol(place - 2, '(') || isSymbol(place - 2, ',')))
        continue;
      if (!changing.contains(unquoteName(text(place - 1)), Qt::CaseInsensitive)) continue;
      if (t_[place].kind != Token::Word || isConstraintWord(text(place))) continue;  // no type
      replacements_[place] = {typeEnd(place), QStringLiteral("TEXT")};
    }
    QString out;
    int copied = 0;
    for (const auto& [first, replacement] : replacements_) {
      out += QStringView(sql_).mid(copied, t_[first].begin - copied);
      out += replacement.second;
      copied = t_[replacement.first].end;
    }
    out += QStringView(sql_).mid(copied);
    return out;
  }

 private:
  QString text(size_t i) const { return sql_.mid(t_[i].begin, t_[i].end - t_[i].begin); }
  bool isWord(size_t i, const char* word) const {
    return i < t_.size() && t_[i].kind == Token::Word &&
           text(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(size_t i, char symbol) const {
    return i < t_.size() && t_[i].kind == Token::Symbol && sql_[t_[i].begin] == QLatin1Char(symbol);
  }

  // CREATE [TEMP] TABLE [IF NOT EXISTS] [schema.]name
  void renameTable(const QString& name) {
    size_t i = 0;
    while (i < t_.size() && !isWord(i, "table")) ++i;
    ++i;
    if (isWord(i, "if")) i += 3;
    const size_t last = isSymbol(i + 1, '.') ? i + 2 : i;
    if (last >= t_.size())
      raise(errors::Unspecified, FileEngine::tr("The table's definition could not be read."));
    replacements_[i] = {last, backquote(name)};
  }

  // The last token of the type that starts at place: its words, then "(n)" or "(n, m)".
  size_t typeEnd(size_t place) const {
    size_t end = place;
    while (end + 1 < t_.size() && t_[end + 1].kind == Token::Word && !isConstraintWord(text(end + 1)))
      ++end;
    if (!isSymbol(end + 1, '(')) return end;
    int depth = 0;
    for (size_t j = end + 1; j < t_.size(); ++j) {
      if (isSymbol(j, '(')) ++depth;
      if (isSymbol(j, ')') && --depth == 0) return j;
    }
    return end;
  }

  const QString& sql_;
  const std::vector<Token> t_;
  std::map<size_t, std::pair<size_t, QString>> replacements_;  // first token: last, new text
};

// ---- the rebuild ----

// shown_text(value): a number as the layer shows it (Field::Value().toString()), anything else
// as it is.
void shownText(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return sqlite3_result_value(context, argv[0]);
  char number[8];
  const QByteArray text = cellValue(valueCell(argv[0], number)).toString().toUtf8();
  sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

const char kShownText[] = "pelmora_shown_text";

// The function is there while the rebuild needs it.
class ShownTextFunction {
 public:
  explicit ShownTextFunction(sqlite3* db) : db_(db) {
    sqlite3_create_function_v2(db_, kShownText, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               shownText, nullptr, nullptr, nullptr);
  }
  ~ShownTextFunction() {
    sqlite3_create_function_v2(db_, kShownText, 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
  }
  ShownTextFunction(const ShownTextFunction&) = delete;
  ShownTextFunction& operator=(const ShownTextFunction&) = delete;

 private:
  sqlite3* db_;
};

// The largest number the table's AUTOINCREMENT key has given out, when it has one.
std::optional<qint64> givenOut(Engine& engine, const QString& table) {
  if (!firstValue(engine, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?1"),
                  QStringLiteral("sqlite_sequence")))
    return std::nullopt;
  const auto seq =
      firstValue(engine, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), table);
  if (!seq) return std::nullopt;
  return seq->toLongLong();
}

// The table numbers on from where it was, never giving a number out again.
void keepNumbering(Engine& engine, const QString& table, qint64 seq) {
  for (const QString& sql :
       {QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"),
        QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2")}) {
    Statement statement(engine, sql);
    statement.bind(1, table);
    statement.bindInt64(2, seq);
    while (statement.step()) {
    }
  }
}

// A table name no object of the database has.
QString freeName(Engine& engine, const QString& base) {
  QString name = base;
  for (int n = 2; firstValue(engine,
                             QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE"),
                             name);
       ++n)
    name = base + QLatin1Char('_') + QString::number(n);
  return name;
}

// ALTER TABLE ... RENAME without looking at views and triggers that name the table: the rebuilt
// table takes the name they name, and they were made for it.
void renameTable(Engine& engine, const QString& from, const QString& to) {
  const bool legacy = firstValue(engine, QStringLiteral("PRAGMA legacy_alter_table"))->toBool();
  run(engine, QStringLiteral("PRAGMA legacy_alter_table = ON"));
  try {
    run(engine, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(backquote(from), backquote(to)));
  } catch (const Error&) {
    if (!legacy) run(engine, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    throw;
  }
  if (!legacy) run(engine, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
}

}  // namespace

QStringList textChangingColumns(Engine& engine, const QString& table) {
  const std::optional<TableInfo> info = engine.describeTable(table);
  if (!info) return {};
  QStringList changing;
  for (const auto& [name, type] : storedColumns(engine, info->name)) {
    const bool isKey = info->keyColumn >= 0 && name.compare(info->key, Qt::CaseInsensitive) == 0;
    if (!isKey && !keepsText(type)) changing << name;
  }
  return changing;
}

// The engine's way to change a column's type: a new table of the new definition, the rows
// copied over with their keys, the old table dropped, the new one renamed, its indexes and
// triggers made again, its numbering carried over.
void rebuildKeepingText(Engine& engine, sqlite3* db, const QString& table) {
  const QStringList changing = textChangingColumns(engine, table);
  if (changing.isEmpty()) return;
  const TableInfo info = *engine.describeTable(table);
  const QString definition =
      firstValue(engine, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"),
                 info.name)
          ->toString();
  QStringList dependents;
  {
    Statement read(engine, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ?1 AND "
                                          "type IN ('index', 'trigger') AND sql IS NOT NULL "
                                          "ORDER BY type = 'trigger', rowid"));
    ResetGuard guard(read);
    read.bind(1, info.name);
    while (read.step()) dependents << read.value(0).toString();
  }
  const std::optional<qint64> numbered = givenOut(engine, info.name);
  const QString rebuilt = freeName(engine, QStringLiteral("pelmora_rebuilt"));
  run(engine, Definition(definition).rewritten(rebuilt, changing));

  QStringList targets, values, names;
  if (info.keyColumn < 0) {  // the engine's own row number is the key: it is copied too
    targets << info.keyExpression;
    values << info.keyExpression;
  }
  for (const auto& [name, type] : storedColumns(engine, info.name)) {
    names << name;
    targets << backquote(name);
    values << (changing.contains(name) ? QStringLiteral("%1(%2)").arg(QLatin1String(kShownText), backquote(name))
                                       : backquote(name));
  }
  {
    const ShownTextFunction function(db);
    run(engine, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY %5")
                    .arg(backquote(rebuilt), targets.join(QStringLiteral(", ")),
                         values.join(QStringLiteral(", ")), backquote(info.name), info.keyExpression));
  }
  run(engine, QStringLiteral("DROP TABLE %1").arg(backquote(info.name)));
  renameTable(engine, rebuilt, info.name);
  for (const QString& sql : dependents) run(engine, sql);
  if (numbered) keepNumbering(engine, info.name, *numbered);

  QStringList namesAfter;
  for (const auto& column : storedColumns(engine, info.name)) namesAfter << column.first;
  if (!textChangingColumns(engine, info.name).isEmpty() || namesAfter != names)
    raise(errors::Unspecified,
          FileEngine::tr("The table %1 could not be rebuilt to keep every value as typed: its "
                         "definition could not be read.")
              .arg(info.name));
}

// ---- copies ----

namespace {

// A copy is made this many pages at a time, so that a writer waits no longer than one step.
constexpr int kPagesPerStep = 1024;
// After so many fresh starts (another connection wrote meanwhile), the rest goes in one step.
constexpr int kStartsBeforeOneGo = 3;
// A step that finds the database locked past the busy timeout is tried again so many times.
constexpr int kBusyTries = 3;

// The new file a copy is written to; removed again unless the copy is kept.
class CopyFile {
 public:
  explicit CopyFile(const QString& path) : path_(path) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) fail(rc);
  }
  ~CopyFile() {
    sqlite3_close_v2(db_);
    if (!kept_) {
      QFile::remove(path_);
      QFile::remove(path_ + QStringLiteral("-journal"));
    }
  }
  CopyFile(const CopyFile&) = delete;
  CopyFile& operator=(const CopyFile&) = delete;

  sqlite3* db() const { return db_; }
  void keep() {
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) fail(rc);
    db_ = nullptr;
    kept_ = true;
  }
  [[noreturn]] void fail(int rc) const {
    const QString message = QString::fromUtf8(sqlite3_errstr(rc));
    raise(errors::Unspecified,
          FileEngine::tr("The copy '%1' could not be written (%2).").arg(path_, message));
  }

 private:
  QString path_;
  sqlite3* db_ = nullptr;
  bool kept_ = false;
};

bool isWriteFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

}  // namespace

void copyDatabase(sqlite3* source, const QString& sourcePath, const QString& target,
                  Progress& progress) {
  if (!sqlite3_get_autocommit(source))
    raise(errors::Unspecified,
          FileEngine::tr("A copy of the database cannot be made while a transaction is open."));
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
    raise(errors::Unspecified, FileEngine::tr("The file '%1' already exists.").arg(target));
  CopyFile copy(target);
  sqlite3_backup* backup = sqlite3_backup_init(copy.db(), "main", source, "main");
  if (!backup) copy.fail(sqlite3_errcode(copy.db()));
  int rc = SQLITE_OK;
  int starts = 1, busy = 0, remaining = -1;
  for (;;) {
    rc = sqlite3_backup_step(backup, starts > kStartsBeforeOneGo ? -1 : kPagesPerStep);
    if (rc == SQLITE_DONE) break;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      if (++busy >= kBusyTries) break;
    } else if (rc != SQLITE_OK) {
      break;
    }
    const int left = sqlite3_backup_remaining(backup);
    if (remaining >= 0 && left > remaining) ++starts;  // a write meanwhile: it began again
    remaining = left;
    if (progress.tick && !progress.goOn()) {
      rc = SQLITE_INTERRUPT;
      break;
    }
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    if (isWriteFailure(rc)) copy.fail(rc);
    raiseEngineMessage(source, sourcePath, rc, QString::fromUtf8(sqlite3_errstr(rc)), QString());
  }
  copy.keep();
}

QString integrityFindings(sqlite3* db, const QString& path) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(10)", -1, &stmt, nullptr);
  QStringList findings;
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
      findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  const QString message = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_finalize(stmt);
  if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) return message;
  if (rc != SQLITE_DONE) raiseEngineMessage(db, path, rc, message, QString());
  if (findings == QStringList{QStringLiteral("ok")}) return QString();
  return findings.join(QStringLiteral("; "));
}

QString integrityFindingsOf(const QString& file, Progress& progress) {
  if (!QFileInfo(file).isFile())
    raise(errors::Unspecified, FileEngine::tr("Could not find file '%1'.").arg(file));
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  const auto close = qScopeGuard([db] { sqlite3_close_v2(db); });
  if (rc != SQLITE_OK) raiseEngineError(db, file, rc, QString());
  if (progress.tick) sqlite3_progress_handler(db, kProgressSteps, onProgress, &progress);
  return integrityFindings(db, file);
}

QString damageOnOpening(const QString& path) {
  if (isServerAddress(path) || !QFileInfo(path).isFile()) return QString();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  QString damage;
  if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
    damage = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_close_v2(db);
  return damage;
}

void renameDatabaseFile(const QString& from, const QString& to) {
  // The engine's journal holds the last write until it is done: it goes with the file.
  const QStringList endings = {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                               QStringLiteral("-shm")};
  for (const QString& ending : endings)
    if (QFileInfo::exists(to + ending) || QFileInfo(to + ending).isSymLink())
      raise(errors::Unspecified, FileEngine::tr("The file '%1' already exists.").arg(to + ending));
  QStringList moved;
  for (const QString& ending : endings) {
    if (!ending.isEmpty() && !QFileInfo::exists(from + ending)) continue;
    if (QFile::rename(from + ending, to + ending)) {
      moved << ending;
      continue;
    }
    for (const QString& back : moved) QFile::rename(to + back, from + back);
    raise(errors::Unspecified, FileEngine::tr("The database file '%1' could not be renamed to '%2'.")
                                   .arg(from + ending, to + ending));
  }
}

}  // namespace adodb
