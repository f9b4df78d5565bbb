// Big values in the record editor: how long one record holding a 100 KB, 1 MB or 10 MB value takes
// to show, to edit and to save, in each kind of field, and what it costs in memory; and how long a
// line of that size takes to paste into the multi-line box of a new record.
//
//   bench_values [seconds [Kind:size ...]]   (default: 120 s a case; every kind x 100K, 1M, 10M)
//
// Kinds: text, multi, check, drop, paste; sizes: a number of characters with K or M (100K, 10M).
// Each case runs in a child process of its own, so that its peak memory is its own and a case that
// hangs is stopped after the given seconds. The value is one line of letters and digits without a
// blank (the hardest line to lay out); the record before and after it hold short values.
//
// Steps of a case: Next shows the big record; Edit; the focus goes into the big value's control;
// Save with nothing touched (the stored value must stay byte for byte); First, Next, Edit, focus,
// one character typed at the end (the check box clicked, another drop-down entry picked); Save.
//
// The paste case: Create New Record, the focus into the multi-line box, the line pasted (Ctrl+V),
// one character typed, Save; the value stored must be the line and the character. Its floor is
// the toolkit's own box (QPlainTextEdit) of the same size, wrapping anywhere (its cheapest layout
// of a line without blanks), taking the same paste.

#include "bench_database.h"

#include "editor/form1.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <QClipboard>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

struct Kind {
  const char* name;
  int place;  // the field's place in the record, from 0
};
const Kind kKinds[] = {{"text", 0}, {"multi", 1}, {"check", 2}, {"drop", 3}, {"paste", 1}};

long statusKb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
  return -1;
}

long currentRssKb() { return statusKb("VmRSS:"); }
long peakRssKb() { return statusKb("VmHWM:"); }

// From here on the peak counts from the memory in use now (Linux: clear_refs 5).
void resetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

QString bigValue(long size) {
  static const QString pattern = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
  QString value;
  value.reserve(size);
  while (value.size() < size) value += pattern;
  value.truncate(size);
  return value;
}

long parseSize(const QString& text) {
  const QChar unit = text.back().toUpper();
  const long n = text.left(text.size() - 1).toLong();
  return unit == u'M' ? n * 1000000 : unit == u'K' ? n * 1000 : text.toLong();
}

void makeDatabase(const QString& folder, int place, const QString& big) {
  adodb::Connection c = schema::createDatabase(QDir(folder).filePath(Access1::kDatabaseFileName));
  schema::addField(c, {"Text", "Textfield", "4", ""});
  schema::addField(c, {"Notes", "Multiline Textfield", "6", ""});
  schema::addField(c, {"Ok", "Checkbox", "1", ""});
  schema::addField(c, {"Colour", "Dropdown", "4", "Red,Green"});
  const QStringList small{"a", "b\r\nc", "1", "Red"};
  adodb::Recordset rs;
  rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
  for (int r = 0; r < 3; ++r) {
    rs.AddNew();
    for (int i = 0; i < small.size(); ++i)
      rs.Fields(i + 1).setValue(r == 1 && i == place ? big : small[i]);
    rs.Update();
  }
}

QVariant storedValue(const QString& folder, int place) {
  adodb::Connection c;
  c.Open(Access1::buildConnectionString(QDir(folder).filePath(Access1::kDatabaseFileName)));
  adodb::Recordset rs;
  rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockReadOnly);
  rs.MoveNext();
  return rs.Fields(place + 1).Value();
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times one step (wall and CPU) and prints how far the memory in use rose above what it was when
// the step began, as a multiple of the value's size. A step ends when the window has painted what
// it changed. Returns the wall and CPU seconds.
struct Steps {
  QWidget* window = nullptr;
  long valueBytes = 0;
  std::pair<double, double> operator()(const char* what, const std::function<void()>& work) const {
    resetPeak();
    const long baseKb = currentRssKb();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    work();
    QCoreApplication::processEvents();
    window->repaint();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    const long grownKb = std::max(0L, peakRssKb() - baseKb);
    std::printf("  %-28s %8.3f s (CPU %7.3f s)   memory +%5ld MB (%5.1f x the value)\n", what,
                seconds, cpu, grownKb / 1024, double(grownKb) * 1024 / double(valueBytes));
    std::fflush(stdout);
    return {seconds, cpu};
  }
};

void touch(QWidget* control) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClick(line, Qt::Key_X);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
    QTest::keyClick(multi, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(multi, Qt::Key_X);
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    check->click();
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentIndex(1);
  }
}

// The floor of a paste: the toolkit's box alone, wrapping anywhere, taking the same paste.
std::pair<double, double> pasteFloor(const QString& line) {
  QPlainTextEdit box;
  box.resize(400, 200);
  box.setWordWrapMode(QTextOption::WrapAnywhere);
  box.show();
  if (!QTest::qWaitForWindowActive(&box)) std::printf("  the floor's box did not come up\n");
  QApplication::clipboard()->setText(line);
  const Steps step{&box, long(line.size())};
  return step("floor: paste, toolkit's box", [&] { QTest::keySequence(&box, QKeySequence::Paste); });
}

// Create New Record, the line pasted into the multi-line box, one character typed, Save.
int runPaste(Form1& form, const Steps& step, const QString& folder, long size) {
  auto press = [&](int command) { form.Check1[command]->press(); };
  QWidget* box = form.mControls[1];
  press(Form1::cmdCreateRecord);
  box->setFocus();
  if (!QTest::qWaitFor([&] { return box->hasFocus(); }, 5000)) std::printf("  no focus\n");
  const QString line = bigValue(size);
  QApplication::clipboard()->setText(line);
  const auto pasted = step("paste (Ctrl+V)", [&] { QTest::keySequence(box, QKeySequence::Paste); });
  step("type one character", [&] { QTest::keyClick(box, Qt::Key_X); });
  step("Save", [&] { press(Form1::cmdSaveRecord); });
  adodb::Connection c;
  c.Open(Access1::buildConnectionString(QDir(folder).filePath(Access1::kDatabaseFileName)));
  adodb::Recordset rs;
  rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockReadOnly);
  rs.MoveLast();
  const bool stored = rs.Fields(2).Value() == QVariant(line + u'x');
  form.hide();
  const auto floor = pasteFloor(line);
  std::printf("  paste against its floor: %.2fx wall, %.2fx CPU; stored whole: %s\n",
              pasted.first / floor.first, pasted.second / floor.second, stored ? "yes" : "NO");
  std::fflush(stdout);
  return stored ? 0 : 1;
}

int runCase(int argc, char** argv, const Kind& kind, long size) {
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = temporary.path();
  const bool pasting = kind.name == QLatin1String("paste");
  makeDatabase(folder, kind.place, pasting ? QStringLiteral("short") : bigValue(size));
  bench::useFolder(folder);

  Form1 form;
  form.Form_Load();
  form.show();
  if (!QTest::qWaitFor([&] { return form.activations() > 0 && !form.mBuilding; }, 60000) ||
      !QTest::qWaitForWindowActive(&form)) {
    std::printf("  the editor did not come up\n");
    return 1;
  }
  const Steps step{&form, size};
  if (pasting) return runPaste(form, step, folder, size);
  auto press = [&](int command) { form.Check1[command]->press(); };
  QWidget* control = form.mControls[kind.place];
  auto focus = [&] {
    control->setFocus();
    if (!QTest::qWaitFor([&] { return control->hasFocus(); }, 5000)) std::printf("  no focus\n");
  };

  step("show (Next)", [&] { press(Form1::cmdNext); });
  step("Edit", [&] { press(Form1::cmdEditRecord); });
  step("focus into the value", focus);
  step("Save untouched", [&] { press(Form1::cmdSaveRecord); });
  const bool kept = storedValue(folder, kind.place) == QVariant(bigValue(size));
  press(Form1::cmdFirst);
  step("show again (Next)", [&] { press(Form1::cmdNext); });
  press(Form1::cmdEditRecord);
  focus();
  step("touch", [&] { touch(control); });
  step("Save touched", [&] { press(Form1::cmdSaveRecord); });
  const QVariant stored = storedValue(folder, kind.place);
  const bool typed = kind.place >= 2 || stored == QVariant(bigValue(size) + u'x');
  std::printf("  untouched value kept: %s; touched value stored whole: %s\n", kept ? "yes" : "NO",
              typed ? "yes" : "NO");
  std::fflush(stdout);
  return kept && typed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const int limit = argc > 1 ? std::atoi(argv[1]) : 120;
  QStringList cases;
  for (int i = 2; i < argc; ++i) cases << QString::fromLocal8Bit(argv[i]);
  if (cases.isEmpty())
    for (const char* size : {"100K", "1M", "10M"})
      for (const Kind& kind : kKinds) cases << QStringLiteral("%1:%2").arg(kind.name, size);
  int failures = 0;
  for (const QString& c : cases) {
    const QString name = c.section(u':', 0, 0);
    const long size = parseSize(c.section(u':', 1));
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
      if (name == QLatin1String(k.name)) kind = &k;
    if (!kind || size <= 0) {
      std::printf("%s: not a case (kinds text, multi, check, drop, paste; sizes like 100K, 10M)\n",
                  qPrintable(c));
      return 2;
    }
    std::printf("%s, %ld characters\n", kind->name, size);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      alarm(unsigned(limit));  // a case that hangs ends here
      _exit(runCase(argc, argv, *kind, size));
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
      std::printf("  stopped: not done after %d s\n", limit);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
