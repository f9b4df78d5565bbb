// The record editor, the application's main window.
//
// It has no fixed data-entry form: the value controls of the page on show are built at run time
// from the field catalogue (form1_generator.cpp), bound to the columns of the current record by
// position (form1_binding.cpp), driven by the command bar (form1_commandbar.cpp) and the tab
// strip (form1_paging.cpp), exported by the report (form1_report.cpp) and kept in step with
// what other users change meanwhile (form1_users.cpp). This file holds the fixed layout and the
// window's life: load, activation, shutdown.
#pragma once

#include "data/schema.h"
#include "platform/adodb/adodb.h"
#include "ui/controlarray.h"
#include "ui/controls.h"
#include "ui/pushcheck.h"
#include "ui/tabstrip.h"

#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QFrame;
class QMenu;
class QMenuBar;

namespace ui {
class WindowPointer;
}

class Form1 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFieldsPerPage = 26;
  static constexpr int kRowsPerColumn = 13;

  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // Start-up: centre, hand cursor, promotion, caption, connection, a fresh recordset.
  // Raises adodb::Error when the database cannot be opened.
  void Form_Load();
  // Runs when the window is first shown and whenever a window of the application that was shown
  // over it closes: rebuilds the page unless a search has just chosen a record.
  void Form_Activate();

  // The full build: tab strip, the controls of page tab, the records reopened (or kept on a
  // plain page change) and the first record shown. Reports its own errors.
  void generateControls(qint16 tab);
  // The page-only build: the controls of page tab, nothing else. Raises on errors.
  void buildPageControls(qint16 tab);

  // The field definitions as the database holds them now. Raises adodb::Error.
  std::vector<schema::FieldDefinition> readFields();

  // Shows the current record in the value controls and the record counter.
  void setFieldsData();
  // Empties the text boxes and drop-downs (check boxes keep their state).
  void clearFields();

  // The record editor's state, shared with the other windows.
  adodb::Connection mConnection;
  adodb::Recordset mRSRecords;
  qint32 mIndex = 0;
  QList<QWidget*> mControls;  // value controls of the page on show, in field order
  // The record column each of mControls is bound to (-1: none), once the page is bound
  // (bindColumns); empty until then.
  QList<int> mControlColumns;
  // The column a value control of the page on show is bound to; -1 for one not bound.
  int columnOf(const QWidget* control) const;
  // The record column of each field on the page on show (its caption is Label1[k]), -1 for a
  // field whose column is missing from the table.
  QList<int> mPageColumns;
  qint16 mBuilding = 0;
  qint16 mEditMode = 0;
  qint16 mTabSwitch = 0;

  // The window's client area, below the menu bar: every fixed control lives in it, at the place
  // the layout gives it.
  QWidget* clientArea = nullptr;
  QMenuBar* menuBar = nullptr;

  // Fixed controls.
  ui::ControlArray<ui::PushCheck> Check1;
  ui::AutoLabel* Label2 = nullptr;  // "Loading Fields..."
  ui::TabStrip* SSTab1 = nullptr;
  ui::AutoLabel* lblRecord = nullptr;
  QFrame* Frame1 = nullptr;
  // Field controls; element 0 of each is the hidden template.
  ui::ControlArray<ui::AutoLabel> Label1;
  ui::ControlArray<QLineEdit> Text1;
  ui::ControlArray<QPlainTextEdit> Text2;
  ui::ControlArray<ui::ValueCheckBox> Check2;
  ui::ControlArray<ui::ListCombo> Combo1;

  ui::WindowPointer* pointer() const { return pointer_; }
  int activations() const { return activations_; }
  int fullBuilds() const { return fullBuilds_; }

  // Command bar indexes.
  enum Command {
    cmdSetupFields = 0,
    cmdEditRecord = 1,
    cmdDeleteRecord = 2,
    cmdCreateRecord = 3,
    cmdRefreshFields = 4,
    cmdGenerateReports = 5,
    cmdSaveRecord = 6,
    cmdSearch = 7,
    cmdPrevious = 9,
    cmdFirst = 10,
    cmdNext = 11,
    cmdLast = 12
  };

  // Before a read or write of the records (a move, a save, a search's choice): when another user
  // added or deleted fields since the form was built, builds it again on the record on show,
  // keeping what was typed, and tells the user. False when the action must not go on: the build
  // failed, the record went too, or (writing) the user should see the new form before a write.
  bool keepUpWithFields(bool writing);

  // Runs a handler; an error of the data store is shown in a message box and the window goes on.
  bool guarded(const std::function<void()>& handler);
  // Runs a handler whose failure needs no word of its own (a first error has been told).
  static bool guardedQuietly(const std::function<void()>& handler);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildLayout();
  void addCommandButton(int index, const QString& caption, double left, double top,
                        double width);
  void addTemplates();
  void registerHover();
  // The menu bar (form1_menu.cpp).
  void buildMenuBar();
  QAction* addCommandItem(QMenu* menu, int command, const QString& text,
                          const QKeySequence& shortcut);
  void syncMenuWithBar();
  void aboutPelmora();
  bool keepEditsBeforeClosing();

  // Generator.
  enum class BuildOutcome { Built, NothingChanged, Failed };
  BuildOutcome fullBuild(qint16 tab);
  std::vector<schema::FieldDefinition> readFieldsOrWarn();
  void hideTemplates();
  void layoutPage(const std::vector<schema::FieldDefinition>& fields, qint16 tab);
  void buildTabStrip(size_t fields);
  void openRecords(const std::vector<schema::FieldDefinition>& fields, qint16 page);
  QStringList recordColumnNames() const;
  void bindColumns(const std::vector<schema::FieldDefinition>& fields, qint16 page);
  void tellBrokenFields(const QStringList& broken);
  static double controlWidth(const QString& length, double left);
  bool waitForRecordTable();
  QWidget* placeValueControl(const QString& type, const QString& values, int counts[4],
                             double left, double top, double width);
  void setTabOrder();
  void removeLoadedElements();

  // Binding.
  void enableFields(bool enabled);
  void storeFieldsData(qint16 page);
  static QString nullToText(const QVariant& value);
  void emptyPage();
  void showNoRecord();

  // Command bar.
  void Check1_Click(int index);
  void switchBar(bool editing);
  void browse(const std::function<void()>& move);
  void moveAndShow(const std::function<void()>& move);
  void showCurrentRecord();
  void firstRecord();
  void previousRecord();
  void nextRecord();
  void lastRecord();
  void editRecord();
  void createRecord();
  void saveRecord();
  void deleteRecord();
  void setupFields();
  void search();
  void focusFirstControl();
  void requireRecords() const;
  QString deleteQuestion();
  QStringList fieldsGone();
  bool somethingTyped() const;
  void cancelEditing();
  static QString fieldsGoneMessage(const QStringList& gone);
  void showModalOver(QDialog* form);

  // Other users (form1_users.cpp).
  struct TypedValue {
    QString column, caption, value;
    bool changed;
  };
  bool fieldsChangedElsewhere();
  void noteBuiltFields(qint64 schemaVersion, const std::vector<schema::FieldDefinition>& fields);
  bool rebuildForOtherUser(qint16 tab, bool writing);
  void tellTypedLeftOut(const QList<TypedValue>& values);
  QList<TypedValue> typedValues() const;
  bool returnToRecord(const QVariant& key, bool adding);
  QStringList putBackTyped(const QList<TypedValue>& values, bool adding, bool* lookFirst);
  QWidget* controlOfColumn(const QString& name) const;
  int pageOfColumn(const QString& name) const;
  bool writeRecord(qint16 page);
  [[noreturn]] void failedWrite(const adodb::Error& e);
  bool resolveChanged(qint16 page);
  bool resolveDeleted(qint16 page);
  void leaveEditing();
  void moveOnAfterDeleted(const QString& told);
  bool resyncBeforeEditing();

  // Paging.
  void SSTab1_Click(int previousTab);
  void changePageBrowsing(int previousTab);
  bool followFieldsChangedElsewhere(int previousTab);

  // Report.
  void generateReports();

  // What the form on show was built from, to tell when another user changed the fields.
  qint64 builtSchemaVersion_ = -1;
  std::vector<schema::FieldDefinition> builtFields_;
  QStringList builtColumns_;
  // The key of the record on show (null when none), to move on from it once it is deleted.
  QVariant shownKey_;

  // Menu items that act as command buttons, by button index.
  QList<std::pair<QAction*, int>> commandItems_;

  ui::WindowPointer* pointer_ = nullptr;
  bool activatedOnce_ = false;
  int activations_ = 0;
  int fullBuilds_ = 0;
  bool unloaded_ = false;
};
