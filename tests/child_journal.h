// What the children the kill loops kill share: the journal of their steps and the texts they
// write.
#pragma once

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace child {

// One line a step, written straight to the file: a killed process loses nothing it wrote.
class Journal {
 public:
  explicit Journal(const QString& path) : file_(path) {
    file_.open(QIODevice::Append | QIODevice::Unbuffered);
  }
  void write(const QStringList& words) {
    const QByteArray line = words.join(u' ').toUtf8() + '\n';
    file_.write(line);
  }

 private:
  QFile file_;
};

// The size the journal has now (0 when the child has written nothing yet).
inline qint64 journalSize(const QString& path) { return QFile(path).size(); }

inline QString hex(const QString& text) { return QString::fromLatin1(text.toUtf8().toHex()); }

// Texts with what trips a careless store: quotes, blanks around, line breaks of both kinds,
// letters beyond ASCII.
inline QString value(QRandomGenerator& random, int n) {
  static const QStringList pieces = {"O'Brien", "  padded  ", "line\r\nbreak", "Zoë", "名前",
                                     "\"q\"", "100%", "a_b", "[x]"};
  return pieces[int(random.bounded(pieces.size()))] + QString::number(n);
}

}  // namespace child
