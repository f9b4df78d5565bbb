/*
 * Opens a workbook file as a read-only zip archive through libzip and hands out its parts by name,
 * matching names without regard to case. ZipArchive::read returns a whole part, appending 256 KiB
 * chunks until zip_fread gives 0. ZipEntry keeps one part open and hands it out a piece per call,
 * counting the bytes read against the size the archive records. Each entry holds a shared_ptr to
 * its archive, so the archive stays open as long as any entry does. Every failure throws an Error
 * naming the file in native separators, the part and libzip's reason.
 */
#include "import/workbook_zip.h"
#include "import/workbook_texts.h"

#include "import/source.h"

#include <QCoreApplication>
#include <QDir>

#include <zip.h>

namespace import::workbook {

namespace {

// 256 << 10 is 262144 bytes, the most that each zip_fread in ZipArchive::read fills.
constexpr qint64 kChunk = 256 << 10;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

Error unreadable(const QString& path, const QString& part, const QString& why) {
  return Error(Workbook::tr("\"%1\" cannot be read (its part %2: %3).").arg(shown(path), part, why));
}

}  // namespace

ZipArchive::ZipArchive(const QString& path) : path_(path) {
  int code = 0;
  archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!archive_) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw Error(Workbook::tr("\"%1\" cannot be read as a workbook: %2.").arg(shown(path), why));
  }
}

// zip_discard closes the archive without writing anything back.
ZipArchive::~ZipArchive() { zip_discard(archive_); }

qint64 ZipArchive::index(const QString& part) const {
  // The name goes in as UTF-8, and libzip guesses how each stored name is encoded. The result is
  // -1 when no part matches.
  return zip_name_locate(archive_, part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool ZipArchive::has(const QString& part) const { return index(part) >= 0; }

QByteArray ZipArchive::read(const QString& part) const {
  const qint64 at = index(part);
  if (at < 0) throw unreadable(path_, part, Workbook::tr("missing"));
  zip_stat_t stat;
  zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(at), 0);
  if (!file || zip_stat_index(archive_, zip_uint64_t(at), 0, &stat) != 0) {
    if (file) zip_fclose(file);
    throw unreadable(path_, part, QString::fromLocal8Bit(zip_strerror(archive_)));
  }
  QByteArray bytes;
  QByteArray chunk(kChunk, Qt::Uninitialized);
  for (;;) {
    // A short read is not the end of the part: only got == 0 ends the loop.
    const zip_int64_t got = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
    if (got < 0) {
      const QString why = QString::fromLocal8Bit(zip_file_strerror(file));
      zip_fclose(file);
      throw unreadable(path_, part, why);
    }
    if (got == 0) break;
    bytes.append(chunk.constData(), qsizetype(got));
  }
  zip_fclose(file);
  return bytes;
}

ZipEntry::ZipEntry(std::shared_ptr<ZipArchive> archive, const QString& part)
    : archive_(std::move(archive)), part_(part) {
  const qint64 at = archive_->index(part);
  zip_stat_t stat;
  if (at < 0) throw unreadable(archive_->path(), part, Workbook::tr("missing"));
  file_ = zip_fopen_index(archive_->archive_, zip_uint64_t(at), 0);
  if (!file_ || zip_stat_index(archive_->archive_, zip_uint64_t(at), 0, &stat) != 0)
    throw unreadable(archive_->path(), part, QString::fromLocal8Bit(zip_strerror(archive_->archive_)));
  // The size stays 0 when the archive records none, and progress() then reports 0 throughout.
  size_ = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
}

ZipEntry::~ZipEntry() {
  if (file_) zip_fclose(file_);
}

qsizetype ZipEntry::read(char* out, qsizetype room) {
  const zip_int64_t got = zip_fread(file_, out, zip_uint64_t(room));
  if (got < 0)
    throw unreadable(archive_->path(), part_, QString::fromLocal8Bit(zip_file_strerror(file_)));
  read_ += got;
  return qsizetype(got);
}

// For example, 300 of 1200 bytes read gives 0.25. qMin keeps the result at 1 if more bytes arrive
// than the recorded size.
double ZipEntry::progress() const { return size_ > 0 ? qMin(1.0, double(read_) / double(size_)) : 0.0; }

Error unreadablePart(const QString& path, const QString& part, const QString& why) {
  return unreadable(path, part, why);
}

// The first attribute whose local name matches is returned. The result is an empty QString when
// none matches.
QString attribute(const QXmlStreamReader& xml, QLatin1String name) {
  const QXmlStreamAttributes attributes = xml.attributes();
  for (const QXmlStreamAttribute& a : attributes)
    if (a.name() == name) return a.value().toString();
  return QString();
}

}  // namespace import::workbook
