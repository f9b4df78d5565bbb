// Appender: many rows into one table, in the caller's transaction.

#include "adodb_p.h"

#include <algorithm>

namespace adodb {

namespace {

// One prepared INSERT, bound and stepped for each row.
class InsertAppend final : public EngineAppend {
 public:
  // Prepares the INSERT once and keeps the column count, so that row() binds exactly that many
  // values each time.
  InsertAppend(Engine& engine, const TableInfo& table, const QStringList& columns)
      : insert_(engine, engine.appendStatement(table, columns)), columns_(int(columns.size())) {}
  // values must hold one view per column, in the order the columns were given. Parameters are
  // 1-based, so values[0] binds to parameter 1.
  void row(const QByteArrayView* values) override {
    ResetGuard guard(insert_);
    for (int i = 0; i < columns_; ++i) {
      const QByteArrayView v = values[i];
      // The data pointer, not the size, decides between Text and Null. A default QByteArrayView
      // binds SQL NULL, while a view of an empty text with a non-null pointer binds an empty Text.
      const Cell cell{v.data(), int(v.size()), v.data() ? CellType::Text : CellType::Null};
      insert_.bind(i + 1, cell);
    }
    insert_.step();
  }
  // Each row was already stepped in row(), so there is nothing left to flush.
  void finish() override {}

 private:
  Statement insert_;
  int columns_ = 0;
};

}  // namespace

// The column names are joined as they are given (Appender passes them already quoted). For two
// columns the result is INSERT INTO <quoted table> (a,b) VALUES (p1,p2), where pN is parameter(N).
QString Engine::appendStatement(const TableInfo& table, const QStringList& columns) const {
  QStringList parameters;
  for (int i = 0; i < columns.size(); ++i) parameters << parameter(i + 1);
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(quote(table.name), columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
}

std::unique_ptr<EngineAppend> Engine::append(const TableInfo& table, const QStringList& columns) {
  return std::make_unique<InsertAppend>(*this, table, columns);
}

// Registered with the connection, so closing the connection resets append. Every later append() or
// finish() then raises ObjectClosed.
struct Appender::Data : ConnectionUser {
  std::shared_ptr<ConnectionData> connection;
  TableInfo table;
  int columns = 0;
  std::unique_ptr<EngineAppend> append;
  long rows = 0;

  // The connection closed: the engine's statements go with it.
  void detach() override { append.reset(); }
  EngineAppend& open() {
    // Called first so that a closed connection, or a progress function still running, raises
    // before the null check.
    connection->handle();  // raises when closed or ticking
    if (!append)
      raise(errors::ObjectClosed, Adodb::tr("Operation is not allowed when the object is closed."));
    return *append;
  }
};

// Runs only inside an open transaction. Each requested column is matched case-insensitively to the
// table's own spelling before it is quoted, and a name that matches none raises ItemNotFound.
Appender::Appender(Connection& connection, const QString& table, const QStringList& columns)
    : d(std::make_unique<Data>()) {
  d->connection = connection.d;
  Engine& engine = d->connection->handle();
  if (!engine.inTransaction())
    raise(errors::Unspecified, QStringLiteral("Rows are appended in bulk only inside a transaction."));
  const std::optional<TableInfo> info = engine.describeTable(table);
  if (!info) raise(errors::NoTable, Adodb::tr("The table '%1' does not exist.").arg(table));
  d->table = *info;
  QStringList quoted;
  for (const QString& column : columns) {
    const auto at = std::find_if(info->columns.begin(), info->columns.end(), [&](const QString& c) {
      return c.compare(column, Qt::CaseInsensitive) == 0;
    });
    if (at == info->columns.end())
      raise(errors::ItemNotFound, Adodb::tr("The table '%1' has no column '%2'.").arg(table, column));
    quoted << engine.quote(*at);
  }
  d->columns = int(columns.size());
  d->append = engine.append(d->table, quoted);
  // Attached last: a throw above destroys d with nothing registered, and the destructor does not
  // run for a constructor that threw.
  d->connection->attach(d.get());
}

Appender::~Appender() {
  if (d->connection) d->connection->release(d.get());
}

void Appender::append(const QByteArrayView* values) {
  d->open().row(values);
  // Counted only after the row was stepped, so a failed row is not included in the count finish()
  // returns.
  ++d->rows;
}

// Tells the engine the table received inserts, then drops the statement, so later calls raise
// ObjectClosed. Returns the number of rows appended successfully.
long Appender::finish() {
  EngineAppend& append = d->open();
  append.finish();
  d->connection->handle().wrote(d->table, Write::Insert);
  d->append.reset();
  return d->rows;
}

}  // namespace adodb
