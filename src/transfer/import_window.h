// The import window (File > Import...): a file, its table or sheet, where each column goes, the
// first rows as they will be stored, what cannot be read exactly, and Import. The rules live in
// src/import; the window shows them and takes the user's choices.
#pragma once

#include "import/plan.h"
#include "import/preview.h"
#include "import/run.h"
#include "import/source.h"
#include "platform/adodb/adodb.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace transfer {

class ImportWindow : public QDialog {
  Q_OBJECT
 public:
  // Imports into the database the connection is open on.
  ImportWindow(const adodb::Connection& connection, QWidget* parent = nullptr);
  ~ImportWindow() override;

  // Opens a file as Choose File does (for a file given beforehand, and for tests); false when it
  // cannot be read, after telling why.
  bool openFile(const QString& path);
  // Records added by the last import; 0 when nothing was imported.
  long imported() const { return imported_; }

  // The window's parts, named for tests.
  QLineEdit* fileBox = nullptr;
  QPushButton* chooseButton = nullptr;
  QComboBox* tableBox = nullptr;
  QLabel* rowsLabel = nullptr;
  QTableWidget* mapping = nullptr;
  QTableWidget* preview = nullptr;
  QListWidget* problemList = nullptr;
  QPushButton* importButton = nullptr;
  QPushButton* closeButton = nullptr;

  // Mapping's columns.
  enum { kColumnName, kTarget, kCaption, kType };

 private:
  void buildLayout();
  void chooseFile();
  void showTable(const QString& name);
  void fillMapping();
  void fillPreview();
  void listProblems(const QList<import::Problem>& problems, long count);
  void targetChosen(int column);
  void captionEdited(int column);
  void typeChosen(int column);
  void startImport();
  bool surveyFirst(import::Survey* survey);
  bool runImport();

  adodb::Connection connection_;
  QString path_;
  std::unique_ptr<import::Source> source_;
  QString table_;
  import::Destination destination_;
  import::Preview preview_;
  import::Plan plan_;
  long imported_ = 0;
  bool filling_ = false;
};

}  // namespace transfer
