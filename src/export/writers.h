// The two kinds of file Export All Records writes, behind one interface.
#pragma once

#include "export/export_all.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>

namespace exporter {

// The translation context of what Export All Records says.
struct Export {
  Q_DECLARE_TR_FUNCTIONS(Export)
};

class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual void header(const QStringList& captions) = 0;
  // One record's values as UTF-8, a null view for Null; `id` names the record in a refusal.
  virtual void row(const QByteArrayView* values, QByteArrayView id) = 0;
  // Puts the whole file in its place; the watch may cancel the last long step.
  virtual void finish(const Watch& watch) = 0;
  // What the file does not hold exactly, for the user.
  virtual QStringList notes() const { return {}; }
};

// Both write to a temporary file beside `path`; a writer dropped unfinished removes it.
std::unique_ptr<FileWriter> csvWriter(const QString& path, bool byteOrderMark);
std::unique_ptr<FileWriter> workbookWriter(const QString& path);

// A temporary file's name beside path, made and left empty; Error when the folder cannot take it.
QString temporaryBeside(const QString& path);
// Puts the finished temporary file in the target's place (replacing it at once); Error when it
// cannot, and the temporary file is removed.
void putInPlace(const QString& temporary, const QString& path);

}  // namespace exporter
