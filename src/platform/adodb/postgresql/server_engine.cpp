// The server engine: the layer's statements run with what they need around them (their own
// transaction, the collation, the key's numbering, the notification of a change), transactions,
// the notifications heard, and the server's errors in the user's words.
#include "server_p.h"

#include <cstring>

namespace adodb {

namespace {

// BeginTrans takes this transaction-level advisory lock, so two field designers never interleave.
constexpr qint64 kDesignLock = 0x70656c6d6f7261;

const QString kFollowKeyFunction = QStringLiteral(
    "CREATE OR REPLACE FUNCTION pelmora_follow_key() RETURNS trigger LANGUAGE plpgsql AS $f$ "
    "DECLARE top bigint; "
    "seq text := pg_get_serial_sequence(format('%I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME), TG_ARGV[0]); "
    "BEGIN EXECUTE format('SELECT max(%I) FROM pelmora_added', TG_ARGV[0]) INTO top; "
    "IF top > coalesce(pg_sequence_last_value(seq::regclass), 0) THEN PERFORM setval(seq, top); END IF; "
    "RETURN NULL; END $f$");

// What the server's "column "x" of relation "t" already exists" names, in the user's words.
QString alreadyThere(const QString& message) {
  const int open = message.indexOf(QLatin1Char('"'));
  const int close = open < 0 ? -1 : message.indexOf(QLatin1Char('"'), open + 1);
  if (close < 0) return ServerEngine::tr("It");
  const QString name = message.mid(open, close - open + 1);
  return message.startsWith(QLatin1String("column")) ? ServerEngine::tr("The field %1").arg(name)
                                                    : ServerEngine::tr("The table %1").arg(name);
}

}  // namespace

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

QString PgEngine::describeError(const QString& state, const QString& message) const {
  if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
    return ServerEngine::tr("Another user is changing the same records on the database server %1 (%2).")
        .arg(server_, message);
  if (state == QLatin1String("57014"))
    return ServerEngine::tr("The database server %1 stopped the statement, which took longer than it allows (%2).")
        .arg(server_, message);
  if (state == QLatin1String("2200H"))
    return ServerEngine::tr("The largest record number has been reached; no more records can be added.");
  if (state == QLatin1String("42701") || state == QLatin1String("42P07"))
    return ServerEngine::tr("%1 already exists on the database server %2: another user may have added it at the same "
                            "time. Nothing was changed.")
        .arg(alreadyThere(message), server_);
  if (state == QLatin1String("25006"))
    return ServerEngine::tr("The database %1 can only be read (%2): nothing was changed.")
        .arg(server_, readOnlyReason_.isEmpty() ? message : readOnlyReason_);
  if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
    return ServerEngine::tr("The database server %1 cannot be reached (%2).").arg(server_, message);
  return message;
}

void PgEngine::raiseResult(PGresult* result, const QString& sql) {
  if (link_.cancelled()) {
    PQclear(result);
    throw Error(errors::OperationCancelled, ServerEngine::tr("The operation was cancelled."), sql);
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
          ServerEngine::tr("The transaction could not be committed: a statement in it failed, so the "
                           "database server %1 rolled it back.")
              .arg(server_));
}

std::unique_ptr<Engine> openServer(const QString& address, bool readOnly, Progress& progress) {
  return std::make_unique<PgEngine>(address, readOnly, progress);
}

}  // namespace adodb
