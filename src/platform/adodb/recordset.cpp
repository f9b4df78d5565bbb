// Recordset and Field: the position, the edit buffer and the moves, over a RowSource.
#include "adodb_p.h"

namespace adodb {

namespace {

// The reads of one call (a keyset asking whether others wrote, placing its keys, reading the
// record) share one read of the database.
class OneRead {
 public:
  explicit OneRead(RowSource& rows) : rows_(rows) { rows_.beginRead(); }
  ~OneRead() { rows_.endRead(); }
  OneRead(const OneRead&) = delete;
  OneRead& operator=(const OneRead&) = delete;

 private:
  RowSource& rows_;
};

}  // namespace

ReadTogether::ReadTogether(const Connection& connection) : d(connection.d) {
  if (d->engine) d->engine->beginRead();
  engine_ = d->engine.get();
}

ReadTogether::~ReadTogether() {
  // The connection may have been closed meanwhile: its engine has ended the read with it.
  if (d->engine && d->engine.get() == engine_) d->engine->endRead();
}

void Recordset::Data::raiseClosed() {
  raise(errors::ObjectClosed, Adodb::tr("Operation is not allowed when the object is closed."));
}

RowSource& Recordset::Data::updatable() const {
  RowSource& source = open();
  if (!source.isUpdatable())
    raise(errors::NotUpdatable,
          Adodb::tr("Current Recordset does not support updating. This may be a limitation "
                    "of the provider, or of the selected locktype."));
  return source;
}

void Recordset::Data::raiseNoCurrent() const {
  if (deleted) raise(errors::DeletedRow, Adodb::tr("The current record has been deleted."));
  raise(errors::NoCurrentRecord,
        Adodb::tr("Either BOF or EOF is True, or the current record has been deleted. "
                  "Requested operation requires a current record."));
}

void Recordset::Data::raiseNoColumn(const QString& name) {
  raise(errors::ItemNotFound,
        Adodb::tr("Item cannot be found in the collection corresponding to the requested "
                  "name or ordinal (%1).")
            .arg(name));
}

void Recordset::Data::moveTo(long index) {
  open();
  if (editMode != adEditNone) update();
  const long target = std::max(-1L, std::min(index, count()));
  if (target >= 0 && target < count()) rows->seek(target);
  pos = target;
  deleted = false;
  texts.clear();
}

void Recordset::Data::prepareMove() {
  open();
  update();
  rows->refresh(pos, deleted);
}

void Recordset::Data::update() {
  if (editMode == adEditNone) return;
  RowSource& source = updatable();
  if (adding()) {
    source.insert(buffer);
    pos = count() - 1;
    deleted = false;
  } else {
    source.update(pos, buffer);
  }
  buffer.clear();
  editMode = adEditNone;
  texts.clear();
}

void Recordset::Data::cancel() {
  if (adding()) {
    pos = posBeforeAdd;
    deleted = deletedBeforeAdd;
  }
  buffer.clear();
  editMode = adEditNone;
  texts.clear();
}

QByteArrayView Recordset::Data::keepText(const QVariant& value) {
  if (value.isNull()) return {};
  texts.push_back(value.toString().toUtf8());
  return texts.back();
}

Recordset::Recordset() : d(std::make_unique<Data>()) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

CursorLocationEnum Recordset::CursorLocation() const { return d->location; }
void Recordset::setCursorLocation(CursorLocationEnum location) { d->location = location; }

void Recordset::Open(const QString& source, const Connection& activeConnection,
                     CursorTypeEnum cursorType, LockTypeEnum lockType, long) {
  if (State() == adStateOpen)
    raise(errors::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
  // A copy: the progress function may let go of the Connection object meanwhile.
  const std::shared_ptr<ConnectionData> connection = activeConnection.d;
  Engine& engine = connection->handle();
  // Built aside and taken only when its first record was read: a failed Open leaves it closed.
  auto data = std::make_unique<Data>();
  data->location = d->location;
  // The table's description, the keys or their count and the first record: one read.
  const ReadTogether read(activeConnection);
  forStatement(source, [&] {
    refuseNul(source);
    engine.translate(source);  // a text outside the statement model is refused, also over a whole table
    const bool tableCursor = cursorType == adOpenKeyset || cursorType == adOpenStatic ||
                             cursorType == adOpenForwardOnly || cursorType == adOpenDynamic ||
                             cursorType == adOpenUnspecified;
    const QString table = tableCursor ? wholeTableName(source) : QString();
    const std::optional<TableInfo> info = table.isEmpty() ? std::nullopt : engine.describeTable(table);
    const bool keyset = info && cursorType == adOpenKeyset;
    const bool updatable = keyset && lockType != adLockReadOnly && lockType != adLockUnspecified &&
                           connection->mode != adModeRead;
    if (info) {
      data->rows = openTableCursor(connection, *info, keyset, updatable);
    } else {
      Statement statement(engine.prepareApplication(source));
      data->rows = std::make_unique<Snapshot>(statement);
    }
    data->cursorType = keyset ? adOpenKeyset : adOpenStatic;
    data->lockType = updatable ? lockType : adLockReadOnly;
    if (data->count() > 0) data->moveTo(0);
  });
  d = std::move(data);
}

ObjectStateEnum Recordset::State() const {
  return d->rows && d->rows->isOpen() ? adStateOpen : adStateClosed;
}

CursorTypeEnum Recordset::CursorType() const { return d->cursorType; }
LockTypeEnum Recordset::LockType() const { return d->lockType; }
EditModeEnum Recordset::EditMode() const { return d->editMode; }

void Recordset::Close() {
  d->cancel();
  d->rows.reset();
}

bool Recordset::IsEOF() const {
  d->open();
  return d->eof();
}

bool Recordset::IsBOF() const {
  d->open();
  return d->bof();
}

void Recordset::MoveFirst() {
  const OneRead read(d->open());
  d->prepareMove();
  d->moveTo(0);
}

void Recordset::MoveLast() {
  const OneRead read(d->open());
  d->prepareMove();
  d->moveTo(d->count() - 1);
}

void Recordset::MoveNext() {
  const OneRead read(d->open());
  d->prepareMove();  // a new record is the last one now
  if (d->eof())
    raise(errors::NoCurrentRecord, Adodb::tr("Either BOF or EOF is True. MoveNext is not possible."));
  d->moveTo(d->deleted ? d->pos : d->pos + 1);
}

void Recordset::MovePrevious() {
  const OneRead read(d->open());
  d->prepareMove();
  if (d->bof())
    raise(errors::NoCurrentRecord, Adodb::tr("Either BOF or EOF is True. MovePrevious is not possible."));
  d->moveTo(d->pos - 1);
}

long Recordset::AbsolutePosition() const {
  d->open();
  if (d->adding()) return d->count() + 1;
  if (d->bof()) return adPosBOF;
  if (d->eof()) return adPosEOF;
  return d->pos + 1;
}

void Recordset::setAbsolutePosition(long position) {
  if (position < 1 || position > d->open().count())
    raise(errors::BadArgument, Adodb::tr("The position %1 is out of range.").arg(position));
  const OneRead read(d->open());
  d->prepareMove();  // records deleted meanwhile by others may leave it past the last: EOF
  d->moveTo(position - 1);
}

long Recordset::RecordCount() const { return d->open().count(); }

int Recordset::FieldCount() const { return int(d->open().names().size()); }

Field Recordset::Fields(int ordinal) { return Field(this, d->column(ordinal)); }

Field Recordset::Fields(const QString& name) {
  const QStringList& names = d->open().names();
  int ordinal = 0;
  while (ordinal < names.size() && names[ordinal].compare(name, Qt::CaseInsensitive) != 0) ++ordinal;
  if (ordinal == names.size()) Data::raiseNoColumn(name);
  return Field(this, ordinal);
}

QString Recordset::FieldName(int ordinal) const { return d->open().names()[d->column(ordinal)]; }

void Recordset::AddNew() {
  d->updatable();
  d->update();
  d->texts.clear();
  d->posBeforeAdd = d->pos;
  d->deletedBeforeAdd = d->deleted;
  d->deleted = false;
  d->editMode = adEditAdd;
}

void Recordset::Update() { d->update(); }

// What was read of the record when it became current is still there: nothing to read again.
void Recordset::CancelUpdate() {
  d->open();
  d->cancel();
}

void Recordset::Delete() {
  RowSource& source = d->updatable();
  if (d->adding()) return CancelUpdate();  // the new record was never written
  d->needCurrent();
  source.remove(d->pos);
  d->cancel();
  d->deleted = true;
}

void Recordset::Resync() {
  RowSource& source = d->open();
  const OneRead read(source);
  d->needCurrent();
  if (d->adding()) return;  // nothing written yet to read again
  source.resync(d->pos);
  d->texts.clear();
}

void Recordset::Find(const QString& criteria, long skipRecords, SearchDirectionEnum direction) {
  RowSource& source = d->open();
  const Criterion criterion(criteria);
  const Field field = Fields(criterion.column());
  const OneRead read(source);
  d->prepareMove();  // a keyset looks among the keys as the table holds them now
  const int step = direction == adSearchBackward ? -1 : 1;
  long start = d->pos + skipRecords * step;
  if (d->deleted && step < 0) --start;  // pos is already the record after the deleted one
  // From BOF forward or from EOF backward the search starts at the first or last record.
  start = step > 0 ? std::max(0L, start) : std::min(start, d->count() - 1);
  const long found = source.find(criterion, field.Ordinal(), start, step);
  d->moveTo(found >= 0 ? found : (step > 0 ? d->count() : -1));
}

QString Field::Name() const { return rs_->FieldName(ordinal_); }

QVariant Field::Value() const {
  Recordset::Data& d = *rs_->d;
  RowSource& source = d.open();
  const auto pending = d.buffer.find(ordinal_);
  if (pending != d.buffer.end()) return pending->second;
  d.needCurrent();
  if (d.adding()) return QVariant();
  return source.value(d.pos, ordinal_);
}

// Texts are handed out where the recordset holds them; what has no bytes of its own (a number,
// a value not yet written) is made once and kept until the next move or write.
QByteArrayView Field::Utf8() const {
  Recordset::Data& d = *rs_->d;
  RowSource& source = d.open();
  if (!d.buffer.empty()) {
    const auto pending = d.buffer.find(ordinal_);
    if (pending != d.buffer.end()) return d.keepText(pending->second);
  }
  d.needCurrent();
  if (d.adding()) return {};
  const Cell cell = source.cell(d.pos, ordinal_);
  switch (cell.type) {
    case CellType::Text:
    case CellType::Blob:
      return cell.size > 0 ? QByteArrayView(cell.bytes, cell.size) : QByteArrayView("", 0);
    case CellType::Integer:
    case CellType::Float:
      return d.keepText(cellValue(cell));
    default:
      return {};
  }
}

void Field::setValue(const QVariant& value) {
  Recordset::Data& d = *rs_->d;
  RowSource& source = d.updatable();
  d.needCurrent();
  if (!d.adding() && source.isKeyColumn(ordinal_))
    raise(errors::NotUpdatable, Adodb::tr("Field '%1' cannot be updated.").arg(Name()));
  d.buffer[ordinal_] = value;
  if (!d.adding()) d.editMode = adEditInProgress;
}

}  // namespace adodb
