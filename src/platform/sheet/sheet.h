// A small spreadsheet object model that writes .xlsx files.
//
// The report code drives it the way one drives a spreadsheet program through automation: it
// creates an Application, adds a workbook, fills cells and makes the application visible. Here
// "visible" means that the workbook is written to a new file and opened with the desktop's
// default application, where the user finds it ready to save under a name of their choice.
// No window is shown by this layer.
//
// Rows go to the file as soon as a later row is touched, so memory stays flat however many rows
// a report has. The price: cells are written top to bottom. Any cell of the row being filled can
// still change; an earlier row can't, and sheet::Error says so.
//
// Indexes are 1-based as in a spreadsheet program: rows, columns, sheets and workbooks.
// Objects are owned by their Application and returned by reference (Workbook, Worksheet,
// PageSetup) or as light handles (Range, Font, Columns) that stay valid while it lives.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QDateTime;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sheet {

enum XlPageOrientation { xlPortrait = 1, xlLandscape = 2 };
enum XlMousePointer { xlDefault = -4143, xlNorthwestArrow = 1, xlWait = 2, xlIBeam = 3 };
enum XlEnableCancelKey { xlDisabled = 0, xlInterrupt = 1, xlErrorHandler = 2 };

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr int MaxCellText = 32767;     // characters a cell can hold; longer texts are cut
constexpr double MaxColumnWidth = 255;  // in characters of the default font

class Error : public std::runtime_error {
 public:
  enum Kind {
    Usage,        // the call can't be done: bad index, a row already written, a sheet renamed late
    WriteFailed,  // the file could not be written; path() names it when it is known
    OpenFailed,   // the file was written to path() but the desktop could not open it
    Cancelled     // the wait hook said stop while the file was written; nothing is left of it
  };
  Error(Kind kind, const QString& message, const QString& path = QString());
  Kind kind() const { return kind_; }
  QString message() const { return message_; }
  QString path() const { return path_; }

 private:
  Kind kind_;
  QString message_;
  QString path_;
};

// Opens a written file for the user; returns false when it could not. The default hands the
// file to the desktop (QDesktopServices); an empty function restores it.
using Opener = std::function<bool(const QString& path)>;
void setOpener(Opener opener);

// Where new files go; an empty path restores the default, QDir::tempPath().
void setOutputDirectory(const QString& directory);
// The directory itself when it can be written; otherwise the user's documents folder (or home).
QString outputDirectory();
// Where the writer keeps its working files: the temporary folder, or the output directory when
// the temporary folder cannot be used.
QString scratchDirectory();
// Why the temporary folder cannot take a report (it does not exist, it cannot be written), or
// empty when it can.
QString temporaryFolderProblem();

// Called now and then on the calling thread while a long call works, so that a window can
// repaint and offer Cancel; returns false to stop the work.
using WaitHook = std::function<bool()>;

class Application;
class Workbook;
class Worksheet;

// A text as UTF-8 bytes, written to a cell without being converted on the way. A null view
// stands for Null.
struct Utf8 {
  explicit Utf8(QByteArrayView text) : bytes(text) {}
  QByteArrayView bytes;
};

// A block of cells, from its first row and column to its last, both included.
struct Area {
  int firstRow = 1;
  int firstColumn = 1;
  int lastRow = 1;
  int lastColumn = 1;
};

class Font {
 public:
  void setBold(bool bold) const;

 private:
  friend class Range;
  Font(Worksheet* sheet, const Area& area) : sheet_(sheet), area_(area) {}
  Worksheet* sheet_;
  Area area_;
};

class Range {
 public:
  // A text is written as text, exactly ("007" stays "007"); a null QVariant leaves the cell
  // empty; numbers and booleans are written as such; anything else as its text.
  void setValue(const QVariant& value) const;
  // The same as the text these bytes hold as a QString: a null or empty text leaves the cell
  // empty. Bytes that are not UTF-8 are read the way the data layer reads them (each bad
  // sequence becomes U+FFFD). The bytes need to live only for the call.
  void setValue(Utf8 text) const;
  sheet::Font Font() const { return sheet::Font(sheet_, area_); }
  void Select() const;
  Area area() const { return area_; }

 private:
  friend class Worksheet;
  Range(Worksheet* sheet, const Area& area) : sheet_(sheet), area_(area) {}
  void setEach(Utf8 text) const;
  Worksheet* sheet_;
  Area area_;
};

class Columns {
 public:
  // The column becomes wide enough for the longest text written in it so far.
  void AutoFit() const;

 private:
  friend class Worksheet;
  Columns(Worksheet* sheet, int column) : sheet_(sheet), column_(column) {}
  Worksheet* sheet_;
  int column_;
};

class PageSetup {
 public:
  int Orientation() const { return orientation_; }
  void setOrientation(int orientation);

 private:
  friend class Worksheet;
  explicit PageSetup(Worksheet* sheet) : sheet_(sheet) {}
  Worksheet* sheet_;
  int orientation_ = xlPortrait;
};

class Worksheet {
 public:
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;
  ~Worksheet();

  QString Name() const;
  // Fails for a name the file format refuses, a name another sheet has, or once cells are written.
  void setName(const QString& name);
  int Index() const;
  sheet::PageSetup& PageSetup();
  sheet::Range Cells(int row, int column);
  sheet::Range Range(const QString& reference);  // "C5", "$C$5" or "A1:D4"
  sheet::Columns Columns(int column);
  // Makes this the sheet the workbook opens on.
  void Select();
  void Activate() { Select(); }
  // A deleted sheet's object stays valid but every call on it fails.
  void Delete();

 private:
  friend class Workbook;
  friend class Sheets;
  friend class Range;
  friend class Font;
  friend class Columns;
  friend class PageSetup;

  struct PendingCell {
    enum Type { Empty, Text, Number, Boolean };
    int column = 0;
    Type type = Empty;
    QByteArray text;  // UTF-8, as the file stores it: escaped and cut to fit
    double number = 0;
    bool bold = false;
    bool cut = false;
    double width = 0;  // of the value, not bold: measured once, when it is set
    void clear();
    double shownWidth() const;
  };

  Worksheet(Workbook* workbook, const QString& name);
  void checkAlive() const;
  [[noreturn]] void wasDeleted() const;
  void checkChangeable() const;
  void setCellValue(int row, int column, const QVariant& value);
  void setCellText(int row, int column, QByteArrayView utf8);
  static void setStoredText(PendingCell& cell, const QString& text);
  void setCellBold(int row, int column, bool bold);
  PendingCell& pendingCell(int row, int column);
  PendingCell* findPending(int column);
  void flushRow();
  void writeCell(PendingCell& cell);
  void autoFit(int column);
  void select(const Area& area);
  void start(lxw_worksheet* target);
  void finish();

  Workbook* workbook_;
  QString name_;
  sheet::PageSetup pageSetup_;
  bool deleted_ = false;
  lxw_worksheet* target_ = nullptr;
  int currentRow_ = 0;              // the row being filled; 0 before the first cell
  // Its cells, ordered by column: the first rowCells_ of row_. The others are kept from earlier
  // rows so that their text buffers are reused.
  std::vector<PendingCell> row_;
  size_t rowCells_ = 0;
  std::vector<double> widest_;      // per column: the widest text already written
  std::vector<double> fitted_;      // per column: the width its last AutoFit gave, 0 for none
  std::optional<Area> selection_;
};

class Sheets {
 public:
  int Count() const { return static_cast<int>(sheets_.size()); }
  Worksheet& Item(int index);

 private:
  friend class Workbook;
  friend class Worksheet;
  explicit Sheets(Workbook* workbook) : workbook_(workbook) {}
  int indexOf(const Worksheet* sheet) const;
  void remove(Worksheet* sheet);

  Workbook* workbook_;
  std::vector<std::unique_ptr<Worksheet>> sheets_;
  std::vector<std::unique_ptr<Worksheet>> deleted_;  // kept so that old references fail cleanly
};

class Workbook {
 public:
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  ~Workbook();

  sheet::Sheets& Sheets() { return sheets_; }
  Worksheet& ActiveSheet() { return *active_; }
  // The file the workbook was written to; empty until then.
  QString fileName() const { return fileName_; }
  // Cells whose text was cut to fit MaxCellText, counted as rows are written.
  int truncatedCells() const { return truncated_; }

 private:
  friend class Workbooks;
  friend class Application;
  friend class Worksheet;
  friend class sheet::Sheets;
  enum class State { Editing, Streaming, Written, Failed };

  Workbook();
  void checkChangeable() const;
  [[noreturn]] void notChangeable() const;
  void checkEditing(const char* what) const;
  void start();
  void write(const WaitHook& hook);
  QString writeFailure(int error) const;
  std::vector<lxw_worksheet*> targets() const;
  void discard();

  sheet::Sheets sheets_;
  Worksheet* active_ = nullptr;
  State state_ = State::Editing;
  lxw_workbook* target_ = nullptr;
  lxw_format* bold_ = nullptr;
  QString directory_;
  QString partPath_;
  QString fileName_;
  QByteArray tmpdir_;
  int truncated_ = 0;
};

class Workbooks {
 public:
  // A new workbook with three empty sheets, Sheet1 to Sheet3; it becomes the active one.
  Workbook& Add();
  int Count() const { return static_cast<int>(books_.size()); }
  Workbook& Item(int index);

 private:
  friend class Application;
  Workbooks() = default;
  std::vector<std::unique_ptr<Workbook>> books_;
};

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  // A workbook not yet written is dropped, as when a program is closed without saving.
  ~Application();

  // Stored for the caller; they change nothing else here.
  bool ScreenUpdating() const { return screenUpdating_; }
  void setScreenUpdating(bool on) { screenUpdating_ = on; }
  bool DisplayAlerts() const { return displayAlerts_; }
  void setDisplayAlerts(bool on) { displayAlerts_ = on; }
  bool EnableEvents() const { return enableEvents_; }
  void setEnableEvents(bool on) { enableEvents_ = on; }
  int EnableCancelKey() const { return enableCancelKey_; }
  void setEnableCancelKey(int key) { enableCancelKey_ = key; }
  int Cursor() const { return cursor_; }
  void setCursor(int cursor) { cursor_ = cursor; }

  bool Visible() const { return visible_; }
  // Becoming visible writes every workbook not yet written to a new file,
  // Reports-YYYY-MM-DD-HHMMSS.xlsx (-2, -3... if taken), and opens it. The file goes to
  // outputDirectory() as it was when the workbook's first cell was written. Error::WriteFailed
  // or Error::OpenFailed tell what went wrong and name the file.
  void setVisible(bool visible);
  // While setVisible(true) packs a workbook into its file (for a big workbook the longest
  // step), the work goes on in the background and the hook is called every few hundredths of a
  // second. When it returns false the file is given up: it is removed once the writer is done
  // with it, nothing is opened, and setVisible raises Error::Cancelled.
  void setWaitHook(WaitHook hook) { waitHook_ = std::move(hook); }

  sheet::Workbooks& Workbooks() { return workbooks_; }
  // These fail when no workbook was added.
  Workbook& ActiveWorkbook();
  sheet::Sheets& Sheets() { return ActiveWorkbook().Sheets(); }
  Worksheet& ActiveSheet() { return ActiveWorkbook().ActiveSheet(); }
  sheet::Range Range(const QString& reference) { return ActiveSheet().Range(reference); }

  // The active workbook's file, empty until written.
  QString fileName() const;
  // Cells cut to fit, over all workbooks.
  int truncatedCells() const;

 private:
  sheet::Workbooks workbooks_;
  bool screenUpdating_ = true;
  bool displayAlerts_ = true;
  bool enableEvents_ = true;
  int enableCancelKey_ = xlInterrupt;
  int cursor_ = xlDefault;
  bool visible_ = false;
  WaitHook waitHook_;
};

namespace detail {
[[noreturn]] void outsideTheSheet(int row, int column);
inline void checkCell(int row, int column) {
  if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns) outsideTheSheet(row, column);
}
}  // namespace detail

// The calls made for every cell a report writes, inline.

inline void Worksheet::checkAlive() const {
  if (deleted_) wasDeleted();
}

inline Range Worksheet::Cells(int row, int column) {
  checkAlive();
  detail::checkCell(row, column);
  return sheet::Range(this, Area{row, column, row, column});
}

inline Columns Worksheet::Columns(int column) {
  checkAlive();
  detail::checkCell(1, column);
  return sheet::Columns(this, column);
}

inline void Columns::AutoFit() const { sheet_->autoFit(column_); }

inline void Range::setValue(Utf8 text) const {
  if (area_.firstRow == area_.lastRow && area_.firstColumn == area_.lastColumn)
    sheet_->setCellText(area_.firstRow, area_.firstColumn, text.bytes);
  else
    setEach(text);
}

namespace detail {
// The text as a cell stores it: NULs and literal "_xHHHH_" sequences escaped so that they read
// back unchanged, cut (at a character boundary) to MaxCellText. *cut tells whether it was.
QString cellText(const QString& text, bool* cut);
// Width of the text's longest line, in characters of the default font.
double displayWidth(const QString& text, bool bold);
// The width of a text shown in bold or not.
double boldWidth(double width, bool bold);
// What a cell needs to know of a UTF-8 text, from one pass over its bytes.
struct Utf8Scan {
  bool plain = false;  // stored as it stands: nothing to escape, and short enough
  double width = 0;    // as displayWidth gives it, not bold
};
// False when the bytes are not UTF-8.
bool scanUtf8(QByteArrayView text, Utf8Scan* scan);
// The text of UTF-8 bytes as the data layer reads it: a leading U+FEFF is a character, each bad
// sequence a U+FFFD.
QString textOfUtf8(QByteArrayView text);
// "C5" or "$C$5"; false if it isn't a cell reference within the sheet's limits.
bool parseCellReference(const QString& reference, int* row, int* column);
QString cellReference(int row, int column);
// Why a sheet can't have this name, or an empty string if it can.
QString sheetNameProblem(const QString& name);

bool openFile(const QString& path);
Error writeFailed(const QString& path, const QString& reason);
QString reportStem(const QDateTime& time);
// Moves the finished file to stem.xlsx in the directory, or stem-2.xlsx, stem-3.xlsx... the
// first name not taken; never replaces a file. Returns the new path.
QString moveToFreeName(const QString& file, const QString& directory, const QString& stem);
}  // namespace detail

}  // namespace sheet
