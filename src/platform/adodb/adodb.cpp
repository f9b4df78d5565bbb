// Errors and values: what every engine's glue shares.
#include "adodb_p.h"

#include <QByteArray>
#include <QStringDecoder>

namespace adodb {

Error::Error(long number, const QString& description, const QString& statement)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(description),
      statement_(statement) {}

void raise(long number, const QString& description) { throw Error(number, description); }

// A leading U+FEFF is part of the stored text, not a byte order mark: QString::fromUtf8 (much
// the faster) would drop it, so such a text goes through a decoder that keeps it.
QString textValue(const char* utf8, qsizetype bytes) {
  if (bytes == 0) return QString(QLatin1String(""));
  const QByteArrayView text(utf8, bytes);
  if (!text.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(text);
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
  return decoder.decode(text);
}

bool isServerAddress(const QString& dataSource) {
  const QString source = dataSource.trimmed();
  return source.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         source.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

bool isDatabaseFile(const QString& dataSource) { return !isServerAddress(dataSource); }

void refuseNul(const QString& sql) {
  if (sql.contains(QChar(0)))
    raise(errors::CommandError,
          QStringLiteral("The statement holds a NUL character (code 0), which a statement text "
                         "cannot hold."));
}

}  // namespace adodb
