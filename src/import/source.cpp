// Which reader a file needs: told by what the file holds first, by its name second.
#include "import/source.h"

#include "import/access_reader.h"
#include "import/csv_reader.h"
#include "import/workbook_ods.h"
#include "import/workbook_xlsx.h"
#include "import/workbook_zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace import {

namespace {
// Exists only so that tr() gives the messages below their own translation context.
struct ImportSource {
  Q_DECLARE_TR_FUNCTIONS(ImportSource)
};
}  // namespace

namespace {

// Paths in messages are shown with the platform's own separators.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// At least 19 bytes are needed: the four leading bytes, then 15 characters from offset 4. A
// shorter head never matches.
bool startsAsAccess(const QByteArray& head) {
  return head.size() >= 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) &&
         (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

}  // namespace

// A file that cannot be opened gives false, not an Error. Only its first 19 bytes are read.
bool isAccessDatabase(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && startsAsAccess(file.read(19));
}

// The checks run in a fixed order: existence, folder, whether the file opens, then content before
// the suffix. A misnamed file therefore still reaches the reader its content calls for. For
// example, "data.txt" that starts as a zip and holds content.xml goes to the ODS reader. The
// suffix decides alone only for CSV files.
std::unique_ptr<Source> openSource(const QString& path, const Options& options) {
  const QFileInfo info(path);
  if (!info.exists()) throw Error(ImportSource::tr("\"%1\" does not exist.").arg(shown(path)));
  if (info.isDir()) throw Error(ImportSource::tr("\"%1\" is a folder.").arg(shown(path)));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(ImportSource::tr("\"%1\" cannot be opened: %2.").arg(shown(path), file.errorString()));
  // The file is closed again because each reader opens it by its path.
  const QByteArray head = file.read(64);
  file.close();
  const QString suffix = info.suffix().toLower();
  const bool compoundFile = head.startsWith("\xD0\xCF\x11\xE0");
  // This test must come before the next one, which would also catch a compound file. Named .xlsx
  // or .xlsm, such a file gets the password message instead.
  if (compoundFile && (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm")))
    throw Error(ImportSource::tr("\"%1\" is protected by a password: save it without one in Excel "
                               "and import that.")
                    .arg(shown(path)));
  if (compoundFile || suffix == QLatin1String("xls"))
    throw Error(ImportSource::tr("\"%1\" is a workbook of Excel 97-2003 (.xls), which Pelmora cannot "
                               "read: save it as an Excel workbook (.xlsx) and import that.")
                    .arg(shown(path)));
  if (startsAsAccess(head)) return access::openAccess(path);
  // [Content_Types].xml is looked for first, so an archive holding both entries opens as XLSX.
  if (head.startsWith("PK\x03\x04")) {
    const workbook::ZipArchive zip(path);
    if (zip.has(QStringLiteral("[Content_Types].xml"))) return workbook::openXlsx(path);
    if (zip.has(QStringLiteral("content.xml"))) return workbook::openOds(path);
    throw Error(ImportSource::tr("\"%1\" is a zip archive but no workbook Pelmora can read.")
                    .arg(shown(path)));
  }
  // These come after the content checks. They run only when the content matched no known kind, so
  // they can say what the named kind lacks.
  if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods"))
    throw Error(ImportSource::tr("\"%1\" is no workbook: its content is no zip archive.").arg(shown(path)));
  if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb"))
    throw Error(ImportSource::tr("\"%1\" is no Access database.").arg(shown(path)));
  if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv") ||
      suffix == QLatin1String("txt"))
    return csv::openCsv(path, options);
  throw Error(ImportSource::tr("\"%1\" is of no kind Pelmora imports from: choose an Access database "
                             "(.mdb, .accdb), a workbook (.xlsx, .ods) or a CSV file (.csv, .tsv, "
                             ".txt).")
                  .arg(shown(path)));
}

}  // namespace import
