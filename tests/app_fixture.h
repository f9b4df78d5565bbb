// A temporary application directory with its own database, and helpers to drive the real
// windows headless: answering the modal windows they open, from a timer.
#pragma once

#include "data/access1.h"
#include "data/appdir.h"
#include "data/schema.h"
#include "data/statements.h"
#include "editor/form1.h"
#include "editor/globals.h"
#include "editor/main_module.h"
#include "modal_watch.h"
#include "records_fixture.h"
#include "test_server.h"
#include "tst_adodb_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QRegularExpression>

#include <functional>
#include <memory>

// Prints the data store's description when a statement fails inside a test.
#define ADO_VERIFY(statement)                                                    \
  do {                                                                           \
    try {                                                                        \
      statement;                                                                 \
    } catch (const adodb::Error& e) {                                            \
      QFAIL(qPrintable(QStringLiteral("%1 raised %2: %3")                        \
                           .arg(QStringLiteral(#statement))                      \
                           .arg(e.Number())                                      \
                           .arg(e.Description())));                              \
    }                                                                            \
  } while (false)

using fixture::onServer;

// What the application says when another program (a file) or another user (a server) holds the
// records past the wait.
inline bool saysDatabaseInUse(const QString& text) {
  static const QRegularExpression inUse(QStringLiteral("another (program|user)|already in use"),
                                        QRegularExpression::CaseInsensitiveOption);
  return text.contains(inUse);
}

struct Field {
  QString caption, type, size, values;
};

inline Field text(const QString& caption, const QString& size = QStringLiteral("8")) {
  return {caption, QStringLiteral("Textfield"), size, QString()};
}

class AppFixture {
 public:
  // On a server (PELMORA_TEST_STORE=postgresql) the application finds its records through a
  // pelmora.conf in its folder naming a new database of its own there.
  AppFixture() {
    Q_ASSERT(dir_.isValid());
    appdir::setPath(dir_.path());
    if (onServer()) useServer(test_server::createDatabase());
    schema::createDatabase(databasePath()).Close();
    Main::setHomePageOpener([this](const QUrl& url) { openedUrls << url; });
    Main::setHomePageDraw([] { return 50; });
    Main::setApplicationEnder([this] { ++applicationEnds; });
    Globals::gFieldsChanged = Globals::vbFalse;
    Globals::gSkipRebuild = Globals::vbFalse;
  }
  ~AppFixture() {
    editor_.reset();
    appdir::setPath(QString());
  }

  QString path() const { return dir_.path(); }
  // Points the application at a server database from now on (a new pelmora.conf).
  void useServer(const QString& address) const {
    QFile conf(QDir(path()).filePath(Access1::kConfigFileName));
    if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
      conf.write("database = " + address.toUtf8() + "\n");
    conf.close();
    Access1::forgetSettings();
  }
  QString databasePath() const { return Access1::defaultDatabasePath(); }
  // How messages name the database: the file's path, or the server database's name (they say
  // host:port/name, never the whole address).
  QString databaseName() const {
    const QString database = databasePath();
    return onServer() ? database.section(u'/', -1).section(u'?', 0, 0) : database;
  }

  adodb::Connection connect() const {
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(databasePath()));
    return c;
  }

  void addFields(const QList<Field>& fields) const {
    adodb::Connection c = connect();
    for (const Field& f : fields)
      schema::addField(c, {f.caption, f.type, f.size, f.values});
    editorHears();
  }

  // Records as texts for columns 1, 2, ...; a null QString is stored as Null.
  void addRecords(const QList<QStringList>& records) const {
    adodb::Connection c = connect();
    fixture::storeRecords(c, records);
    editorHears();
  }

  // Column values of every record, in key order, Null as a null QVariant.
  QList<QVariantList> records() const {
    adodb::Connection c = connect();
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QList<QVariantList> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      QVariantList row;
      for (int i = 0; i < rs.FieldCount(); ++i) row << rs.Fields(i).Value();
      out << row;
    }
    return out;
  }

  void installHandCursor() const {
    QFile::copy(QStringLiteral(PELMORA_SOURCE_DIR "/resources/HAND-M.CUR"),
                QDir(path()).filePath(QStringLiteral("HAND-M.CUR")));
  }

  // Loads and shows the record editor and waits for its first build.
  Form1* openEditor() {
    editor_ = std::make_unique<Form1>();
    editor_->Form_Load();
    editor_->show();
    if (!QTest::qWaitFor([&] { return firstBuildDone(); }, 5000)) return nullptr;
    return editor_.get();
  }
  Form1* editor() const { return editor_.get(); }

  // A second record editor on the same database, as another user's; null when it did not come up.
  std::unique_ptr<Form1> openAnotherEditor() const {
    auto other = std::make_unique<Form1>();
    other->Form_Load();
    other->show();
    Form1* f = other.get();
    if (!QTest::qWaitFor([f] { return f->activations() > 0 && f->mBuilding == 0; }, 5000))
      return nullptr;
    return other;
  }

  // Another user's work on the records, each on a connection of its own. A record is named by
  // its position (from 1) in key order, a column by its ordinal (ID is 0).
  void changeRecord(long position, int column, const QString& value) const {
    adodb::Connection c = connect();
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
    rs.setAbsolutePosition(position);
    rs.Fields(column).setValue(value);
    rs.Update();
    editorHears();
  }
  void deleteRecord(long position) const {
    adodb::Connection c = connect();
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
    rs.setAbsolutePosition(position);
    rs.Delete();
    editorHears();
  }
  // The field at `row` of the field list (from 0), as the field list deletes it.
  void deleteField(int row, const QString& caption) const {
    adodb::Connection c = connect();
    schema::deleteField(c, row, caption);
    editorHears();
  }

  // A server tells the editor's connection of another's write a moment after it: let it hear
  // now, so that the editor's next step meets the write as a user's would a little later. The
  // helpers above that write as another user call it; a test writing on its own calls it after.
  void editorHears() const {
    if (!editor_ || !onServer()) return;
    try {
      fixture::hearOthers(editor_->mConnection);
    } catch (const adodb::Error&) {
      // A closed or refused connection hears on its next call.
    }
  }

  QList<QUrl> openedUrls;
  int applicationEnds = 0;

 private:
  bool firstBuildDone() const {
    return editor_->activations() > 0 && editor_->mBuilding == 0;
  }
  QTemporaryDir dir_;
  std::unique_ptr<Form1> editor_;
};

// Another program's (or user's) connection in the middle of a write, holding the database until
// it lets go: Everything, so that every read and write of the others fails (past their busy
// timeout): the whole file, or on a server both tables; or Writes, so that the others still read
// but every write of theirs fails: a write begun on the file, a lock on both tables that lets
// only reads through on a server.
class DatabaseLock {
 public:
  enum class Hold { Everything, Writes };
  explicit DatabaseLock(const AppFixture& app, Hold hold = Hold::Everything) {
    const bool everything = hold == Hold::Everything;
    if (onServer()) {
      server_ = std::make_unique<test_server::HeldTransaction>(
          app.databasePath(), QStringLiteral("LOCK TABLE CustomTable, FieldControl IN %1 MODE")
                                  .arg(everything ? "ACCESS EXCLUSIVE" : "EXCLUSIVE"));
    } else {
      file_ = app.connect();
      fixture::engineExecute(file_, everything ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    }
  }
  ~DatabaseLock() { release(); }
  void release() {
    if (server_) server_->release();
    if (held_ && !server_) fixture::engineExecute(file_, QStringLiteral("ROLLBACK"));
    held_ = false;
  }

 private:
  adodb::Connection file_;
  std::unique_ptr<test_server::HeldTransaction> server_;
  bool held_ = true;
};

// Makes the catalogue again without its rules, its rows in their order, as a database made
// elsewhere may be: nothing keeps a caption from being Null.
inline void looseCatalogue(const AppFixture& app) {
  adodb::Connection c = app.connect();
  const QString columns = QStringLiteral("fieldname, FieldType, FieldLength, FieldValues");
  // The order the rows were written in: the file's rowid, the server's hidden row number.
  const QString order = onServer() ? QStringLiteral("pelmora_row") : QStringLiteral("rowid");
  c.Execute(QStringLiteral("CREATE TABLE Loose (fieldname TEXT, FieldType TEXT, FieldLength TEXT, "
                           "FieldValues TEXT)"));
  // The engine's own dialect: the hidden row order is no column of the statement model.
  fixture::engineExecute(c, QStringLiteral("INSERT INTO Loose (%1) SELECT %1 FROM FieldControl ORDER BY %2")
                                .arg(columns, order));
  c.Execute(QStringLiteral("DROP TABLE FieldControl"));
  c.Execute(QStringLiteral("ALTER TABLE Loose RENAME TO FieldControl"));
}

// Runs `act` on the next modal window that opens (a message box, a dialog) once it is the active
// window, from a timer. When none comes within timeoutMs the test fails, and one that comes later
// is closed (see modal_watch.h).
inline void onNextModal(std::function<void(QWidget*)> act, int timeoutMs = modal_watch::kComeMs) {
  new modal_watch::NextModal([](QWidget*) { return true; }, std::move(act), timeoutMs,
                             QStringLiteral("modal window"));
}

// The same for the next modal window of the class T; other modal windows are left alone.
template <class T>
void onNextModalOf(std::function<void(T*)> act, int timeoutMs = modal_watch::kComeMs) {
  new modal_watch::NextModal([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                             [act = std::move(act)](QWidget* w) { act(qobject_cast<T*>(w)); },
                             timeoutMs, QString::fromLatin1(T::staticMetaObject.className()));
}

// Answers the next message box with the given button; records its title and text.
struct MessageBoxSeen {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QMessageBox::StandardButtons buttons;
  QStringList captions;  // of every button, sorted, without '&'
  QString defaultCaption;
  bool seen = false;
};

inline QString buttonCaption(const QAbstractButton* button) {
  return button ? button->text().remove(u'&') : QString();
}

inline MessageBoxSeen noteBox(const QMessageBox* box) {
  MessageBoxSeen seen;
  seen.seen = true;
  seen.title = box->windowTitle();
  seen.text = box->text();
  seen.icon = box->icon();
  seen.buttons = box->standardButtons();
  if (QAbstractButton* d = box->defaultButton()) {
    seen.defaultButton = box->standardButton(d);
    seen.defaultCaption = buttonCaption(d);
  }
  for (const QAbstractButton* b : box->buttons()) seen.captions << buttonCaption(b);
  seen.captions.sort();
  return seen;
}

inline std::shared_ptr<MessageBoxSeen> answerNextMessageBox(QMessageBox::StandardButton answer) {
  auto seen = std::make_shared<MessageBoxSeen>();
  onNextModalOf<QMessageBox>([seen, answer](QMessageBox* box) {
    *seen = noteBox(box);
    QAbstractButton* button = box->button(answer);
    if (button) button->click();
    else modal_watch::dismiss(box);
  });
  return seen;
}

// Runs `during` (presses, waits) and answers the message boxes shown meanwhile in turn, each with
// the button of its caption (a box's own buttons as well as the standard ones); a box without it,
// or past the last caption, is closed. Tells what each box showed. The watching ends with
// `during`, so it cannot catch a box shown later. `beforeAnswer` runs with each box's number
// (from 0) before it is answered: another user may act while the box is up.
inline QList<MessageBoxSeen> answeringBoxesWith(
    const QStringList& captions, const std::function<void()>& during,
    const std::function<void(int)>& beforeAnswer = {}) {
  QList<MessageBoxSeen> seen;
  const modal_watch::EveryBox watcher([&seen, &captions, &beforeAnswer](QMessageBox* box) {
    const QString answer = captions.value(seen.size());
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : box->buttons())
      if (!answer.isEmpty() && buttonCaption(b) == answer) chosen = b;
    seen.append(noteBox(box));
    if (beforeAnswer) beforeAnswer(int(seen.size()) - 1);
    if (chosen) chosen->click();
    else modal_watch::dismiss(box);
  });
  during();
  return seen;
}

// Every record as the engine stores it, in key order: per column its storage class and its bytes
// in hexadecimal ("null:", "text:C2A0"), so that a comparison sees every byte and Null apart from
// the empty text, whatever the data layer's decoding makes of them.
inline QList<QStringList> storedBytes(const AppFixture& app) {
  adodb::Connection c = app.connect();
  adodb::Recordset columns;
  columns.Open(sql::kRecordRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
  // The engine's own dialect: storage classes and bytes are the engine's matter.
  adodb::Engine& engine = adodb::engineOf(c);
  QStringList select;
  for (int i = 0; i < columns.FieldCount(); ++i) {
    const QString name = engine.quote(columns.FieldName(i));
    if (onServer() && i == 0)
      select << QStringLiteral("'integer:' || upper(to_hex(%1))").arg(name);
    else if (onServer())
      select << QStringLiteral("CASE WHEN %1 IS NULL THEN 'null:' ELSE 'text:' || "
                               "upper(encode(convert_to(%1, 'UTF8'), 'hex')) END")
                    .arg(name);
    else
      select << QStringLiteral("typeof(%1) || ':' || hex(%1)").arg(name);
  }
  columns.Close();
  adodb::Statement rs(engine, QStringLiteral("select %1 from %2 order by %3")
                                  .arg(select.join(u','), engine.quote(QStringLiteral("CustomTable")),
                                       engine.quote(QStringLiteral("ID"))));
  QList<QStringList> out;
  while (rs.step()) {
    QStringList row;
    for (int i = 0; i < rs.columnCount(); ++i) row << rs.value(i).toString();
    out << row;
  }
  return out;
}

// Runs `during` (presses, waits) and answers every message box shown meanwhile with OK (a question
// with `answer` when it offers that button); tells what the last one said. The watching ends with
// `during`, so it cannot catch a box shown later.
inline std::shared_ptr<MessageBoxSeen> answeringBoxes(
    const std::function<void()>& during, QMessageBox::StandardButton answer = QMessageBox::Ok) {
  auto seen = std::make_shared<MessageBoxSeen>();
  const modal_watch::EveryBox watcher([seen, answer](QMessageBox* box) {
    *seen = noteBox(box);
    if (QAbstractButton* chosen = box->button(answer)) chosen->click();
    else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    else modal_watch::dismiss(box);
  });
  during();
  return seen;
}

// Presses a button whose handler may show a message box; see answeringBoxes.
inline std::shared_ptr<MessageBoxSeen> pressAndAnswer(
    ui::PushCheck* button, QMessageBox::StandardButton answer = QMessageBox::Ok) {
  return answeringBoxes([button] { button->press(); }, answer);
}
