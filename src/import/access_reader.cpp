#include "import/access_reader.h"

#include "import/access_values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace import::access {

namespace {
struct AccessReader {
  Q_DECLARE_TR_FUNCTIONS(AccessReader)
};
}  // namespace

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// A database opened on its own: each table read has one, so that tables can be read side by
// side and outlive the source that named them.
class Database {
 public:
  explicit Database(const QString& path) : path_(path) {
    mdb_ = mdb_open(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), MDB_NOFLAGS);
    if (!mdb_ || !mdb_read_catalog(mdb_, MDB_TABLE)) {
      if (mdb_) mdb_close(mdb_);
      throw Error(AccessReader::tr("\"%1\" cannot be read as an Access database.").arg(shown(path)));
    }
  }
  ~Database() { mdb_close(mdb_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  MdbHandle* handle() const { return mdb_; }
  QString path() const { return path_; }

  QList<MdbCatalogEntry*> tables() const {
    QList<MdbCatalogEntry*> entries;
    for (guint i = 0; i < mdb_->num_catalog; ++i)
      entries << static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
    return entries;
  }

  MdbCatalogEntry* table(const QString& name) const {
    for (MdbCatalogEntry* entry : tables())
      if (QString::fromUtf8(entry->object_name) == name) return entry;
    return nullptr;
  }

 private:
  QString path_;
  MdbHandle* mdb_ = nullptr;
};

// A table's rows as mdbtools finds them, each cut into its fields.
class Rows {
 public:
  Rows(const Database& database, MdbCatalogEntry* entry) : mdb_(database.handle()) {
    table_ = mdb_read_table(entry);
    if (!table_ || !mdb_read_columns(table_))
      throw Error(AccessReader::tr("\"%1\": the table \"%2\" cannot be read.")
                      .arg(shown(database.path()), QString::fromUtf8(entry->object_name)));
    fields_.resize(qMax<guint>(table_->num_cols, 1));
    mdb_rewind_table(table_);
  }
  ~Rows() {
    if (table_) mdb_free_tabledef(table_);
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  int columnCount() const { return int(table_->num_cols); }
  MdbColumn* column(int i) const { return static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, guint(i))); }
  guint rowCount() const { return table_->num_rows; }

  // The next row: false after the last. Its fields stand on the handle's current page.
  bool next() {
    if (table_->num_cols == 0 || !mdb_fetch_row(table_)) return false;
    // mdb_fetch_row found the row and read it into its bound columns (none here); cut it again
    // for the fields' places and Nulls, which it keeps to itself.
    int start = 0;
    size_t size = 0;
    count_ = 0;
    if (mdb_find_row(mdb_, int(table_->cur_row) - 1, &start, &size) == 0)
      count_ = mdb_crack_row(table_, start & 0x1FFF, size, fields_.data());
    return true;
  }

  // The field of the column in the current row; nullptr for a column the row does not hold
  // (added after the row was written).
  const MdbField* field(int column) const { return column < count_ ? &fields_[size_t(column)] : nullptr; }

 private:
  MdbHandle* mdb_;
  MdbTableDef* table_ = nullptr;
  std::vector<MdbField> fields_;
  int count_ = 0;
};

// What each complex column of the table holds, by column name, from MSysComplexColumns: each of
// its rows names a column, the table it stands in and the system table of its type.
QHash<QString, QString> complexKinds(const Database& database, MdbCatalogEntry* table) {
  QHash<QString, QString> kinds;
  MdbCatalogEntry* complexColumns = database.table(QStringLiteral("MSysComplexColumns"));
  if (!complexColumns) return kinds;
  QHash<unsigned long, QString> names;  // system tables by page
  for (MdbCatalogEntry* entry : database.tables()) names.insert(entry->table_pg, QString::fromUtf8(entry->object_name));
  Rows rows(database, complexColumns);
  ValueReader reader(database.handle());
  QHash<QString, int> at;
  for (int i = 0; i < rows.columnCount(); ++i) at.insert(QString::fromUtf8(rows.column(i)->name), i);
  const int name = at.value(QStringLiteral("ColumnName"), -1);
  const int type = at.value(QStringLiteral("ComplexTypeObjectID"), -1);
  const int owner = at.value(QStringLiteral("ConceptualTableID"), -1);
  if (name < 0 || type < 0 || owner < 0) return kinds;
  Value value;
  auto number = [&](int column) {
    const MdbField* field = rows.field(column);
    if (!field) return 0ul;
    reader.read(rows.column(column), *field, &value);
    return value.text.toULong() & 0xFFFFFFul;
  };
  while (rows.next()) {
    if (number(owner) != table->table_pg || !rows.field(name)) continue;
    const QString typeTable = names.value(number(type));
    reader.read(rows.column(name), *rows.field(name), &value);
    kinds.insert(value.text, typeTable == QLatin1String("MSysComplexType_Attachment") ? QStringLiteral("attachment")
                             : typeTable.startsWith(QLatin1String("MSysComplexTypeVH_"))
                                 ? QStringLiteral("version history")
                                 : QStringLiteral("multi-value"));
  }
  return kinds;
}

class AccessTable : public Table {
 public:
  AccessTable(const QString& path, const QString& name) : database_(path), reader_(database_.handle()) {
    MdbCatalogEntry* entry = database_.table(name);
    if (!entry || !mdb_is_user_table(entry))
      throw Error(AccessReader::tr("\"%1\" holds no table \"%2\".").arg(shown(path), name));
    const QHash<QString, QString> kinds = complexKinds(database_, entry);
    rows_ = std::make_unique<Rows>(database_, entry);
    for (int i = 0; i < rows_->columnCount(); ++i)
      columns_.append(describe(database_.handle(), rows_->column(i), kinds.value(QString::fromUtf8(rows_->column(i)->name))));
  }

  QList<Column> columns() const override { return columns_; }

  bool next(QList<Value>* values, QString* rowProblem) override {
    if (!rows_->next()) return false;
    ++rowNumber_;
    values->resize(columns_.size());
    for (int i = 0; i < columns_.size(); ++i) {
      Value& value = (*values)[i];
      const MdbField* field = rows_->field(i);
      if (!field) {
        value = Value();
        value.null = true;
      } else if (!columns_.at(i).problem.isEmpty()) {
        value.text.resize(0);
        value.null = field->is_null;
        value.problem = field->is_null ? QString() : columns_.at(i).problem;
      } else {
        reader_.read(rows_->column(i), *field, &value);
      }
    }
    if (rowProblem) rowProblem->clear();
    return true;
  }

  qint64 rowNumber() const override { return rowNumber_; }
  double progress() const override {
    return rows_->rowCount() ? qMin(1.0, double(rowNumber_) / rows_->rowCount()) : 1.0;
  }

 private:
  Database database_;
  ValueReader reader_;
  std::unique_ptr<Rows> rows_;
  QList<Column> columns_;
  qint64 rowNumber_ = 0;
};

class AccessSource : public Source {
 public:
  explicit AccessSource(const QString& path) : path_(path) {
    const Database database(path);
    for (MdbCatalogEntry* entry : database.tables())
      if (mdb_is_user_table(entry)) names_ << QString::fromUtf8(entry->object_name);
  }

  QString kind() const override { return QStringLiteral("Access database"); }
  QStringList tableNames() const override { return names_; }

  std::unique_ptr<Table> table(const QString& name) override {
    return std::make_unique<AccessTable>(path_, name);
  }

 private:
  QString path_;
  QStringList names_;
};

}  // namespace

std::unique_ptr<Source> openAccess(const QString& path) { return std::make_unique<AccessSource>(path); }

}  // namespace import::access
