// The server engine's statements: parameters bound, statements sent (prepared on the server when
// run again), rows read one by one, and the keys of a table by a binary COPY.
#include "server_p.h"

#include <QScopeGuard>
#include <QtEndian>

#include <cstring>

namespace adodb {

namespace {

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

}  // namespace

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
              ServerEngine::tr("The database server cannot store a text holding the NUL character (code 0)."));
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
                ServerEngine::tr("The rest of the statement's rows were lost: another statement of the connection "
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

}  // namespace adodb
