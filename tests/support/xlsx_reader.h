// Reads back an .xlsx file: enough of it to check what a user sees when the file opens.
//
// An .xlsx file is a zip of XML parts. The reader inflates every part up front (the files tests
// write are small) and parses a sheet the first time it is asked about. Cells are named by
// reference ("B3"); texts come back as a spreadsheet program shows them, with "_xHHHH_" escapes
// decoded, whether the file stores them inline or as shared strings.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>

class XlsxReader {
 public:
  explicit XlsxReader(const QString& path);

  bool isValid() const { return error_.isEmpty(); }
  QString errorString() const { return error_; }

  QStringList partNames() const { return parts_.keys(); }
  QByteArray part(const QString& name) const { return parts_.value(name); }

  QStringList sheetNames() const;
  QString activeSheet() const;  // the sheet the file opens on

  bool hasCell(const QString& sheet, const QString& ref) const;
  QString cellText(const QString& sheet, const QString& ref) const;  // empty if no cell
  bool isBold(const QString& sheet, const QString& ref) const;
  int lastRow(const QString& sheet) const;     // 0 for an empty sheet
  int lastColumn(const QString& sheet) const;  // 0 for an empty sheet
  QStringList rowTexts(const QString& sheet, int row) const;  // columns 1 to lastColumn()

  // As stored; 0 for a column that keeps the default width.
  double columnWidth(const QString& sheet, int column) const;
  QString orientation(const QString& sheet) const;   // "landscape", "portrait" or "" (default)
  QString selectedCell(const QString& sheet) const;  // "A1" unless the file says otherwise

 private:
  struct Cell {
    QString text;
    int style = 0;
  };
  struct Sheet {
    QHash<QString, Cell> cells;
    QMap<int, double> widths;
    QString orientation;
    QString selection = QStringLiteral("A1");
    int lastRow = 0;
    int lastColumn = 0;
  };

  void unzip(const QByteArray& zip);
  void readWorkbook();
  void readSharedStrings();
  void readStyles();
  const Sheet& sheet(const QString& name) const;
  Sheet parseSheet(const QByteArray& xml) const;

  QString error_;
  QMap<QString, QByteArray> parts_;
  QStringList sheetNames_;
  QStringList sheetParts_;
  int activeTab_ = 0;
  QStringList sharedStrings_;
  QList<bool> boldStyles_;  // per cellXfs entry
  mutable std::map<QString, Sheet> sheets_;
};
