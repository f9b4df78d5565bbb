// Every window on the desktops people have: readable under a light and a dark palette (measured
// on the rendered window), and within reach on a small or scaled screen.

#include "desktop_fixture.h"

#include "ui/look.h"
#include "ui/screenfit.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

using namespace desktop_test;

namespace {

// qt6ct's "darker" colour scheme (its colors/darker.conf), as qt6ct hands it to the application
// with the Fusion style: one colour per role, in the order of QPalette::ColorRole.
QPalette darkerPalette() {
  const QString active = QStringLiteral(
      "#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
      "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
      "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff");
  const QString disabled = QStringLiteral(
      "#ff808080, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ff808080, #ffffffff, "
      "#ff808080, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #ff808080, #ff0986d3, #ffa70b06, "
      "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff");
  QPalette p;
  auto fill = [&p](QPalette::ColorGroup group, const QString& colours) {
    const QStringList list = colours.split(QStringLiteral(", "));
    for (int role = 0; role < list.size(); ++role)
      if (role != QPalette::NoRole) p.setColor(group, QPalette::ColorRole(role), QColor(list[role]));
  };
  fill(QPalette::Active, active);
  fill(QPalette::Inactive, active);
  fill(QPalette::Disabled, disabled);
  return p;
}

// --- the contrast of what is drawn ----------------------------------------------------------

// Every text colour made its background's: the window drawn so shows what lies under its texts.
void hideTexts(QWidget* window) {
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all.prepend(window);
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> textOn[] = {
      {QPalette::WindowText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button},
      {QPalette::Text, QPalette::Base}, {QPalette::HighlightedText, QPalette::Highlight}};
  for (QWidget* w : all) {
    QPalette p = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      for (const auto& [text, background] : textOn) p.setColor(group, text, p.color(group, background));
    w->setPalette(p);
  }
}

// The part of the window a widget draws itself: its rectangle within its ancestors, less its
// children and the siblings in front of it.
QRegion ownRegion(const QWidget* w, const QWidget* window) {
  auto rectIn = [window](const QWidget* x) { return QRect(x->mapTo(window, QPoint()), x->size()); };
  QRegion region(rectIn(w));
  for (const QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget())
    region &= rectIn(a);
  for (const QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c->isVisible() && !c->isWindow()) region -= rectIn(c);
  if (const QWidget* parent = w->parentWidget()) {
    const QObjectList siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
      const auto* s = qobject_cast<const QWidget*>(siblings[i]);
      if (s && s->isVisible() && !s->isWindow()) region -= rectIn(s);
    }
  }
  return region;
}

// The text a widget shows, empty for one that shows none.
QString shownText(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
  if (auto* tabs = qobject_cast<const QTabBar*>(w)) return tabs->count() ? tabs->tabText(0) : QString();
  if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
  if (auto* bar = qobject_cast<const QMenuBar*>(w)) return bar->actions().isEmpty() ? QString() : "menus";
  if (auto* header = qobject_cast<const QHeaderView*>(w->parentWidget()))
    return header->viewport() == w && header->orientation() == Qt::Horizontal && header->count() > 1
               ? "headers" : QString();
  if (auto* view = qobject_cast<const QAbstractItemView*>(w->parentWidget()))
    if (view->viewport() == w && view->model() && view->model()->rowCount() > 0) return "rows";
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(w->parentWidget()))
    if (edit->viewport() == w) return edit->toPlainText();
  return QString();
}

struct Reading {
  QString what;
  double needed = 0;    // the contrast it needs
  double contrast = 1;  // the strongest between a text pixel and what lies under it
  int pixels = 0;       // the pixels its texts change
};

// Each widget's texts on the rendered window: the pixels that differ between the window as drawn
// and drawn without texts, against what lies under them.
QList<Reading> textContrasts(QWidget* window) {
  const QImage drawn = window->grab().toImage();
  hideTexts(window);
  const QImage bare = window->grab().toImage();
  QList<Reading> readings;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow()) continue;
    const QString text = shownText(w);
    // Texts need 4.5:1; a check box's tick, the value it shows, 3:1 as other marks do.
    const double needed = !text.trimmed().isEmpty()      ? ui::kReadableContrast
                          : qobject_cast<QCheckBox*>(w) ? 3.0
                                                         : 0;
    if (needed == 0) continue;
    Reading reading{QStringLiteral("%1 %2 \"%3\"").arg(w->metaObject()->className(), w->objectName(), text.left(30)),
                    needed};
    for (const QRect& rect : ownRegion(w, window))
      for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
          const QColor a = drawn.pixelColor(x, y), b = bare.pixelColor(x, y);
          if (a == b) continue;
          ++reading.pixels;
          reading.contrast = std::max(reading.contrast, ui::contrastRatio(a, b));
        }
    readings << reading;
  }
  return readings;
}

QStringList unreadable(QWidget* window) {
  QStringList bad;
  for (const Reading& r : textContrasts(window))
    // A text that changes no pixel is drawn in its background's colour.
    if (r.pixels == 0 || r.contrast < r.needed)
      bad << QStringLiteral("%1: %2:1 over %3 pixels").arg(r.what).arg(r.contrast, 0, 'f', 2).arg(r.pixels);
  return bad;
}

const QPalette& lightPalette() {
  static const QPalette light = QApplication::palette();
  return light;
}

}  // namespace

class TestDesktopLook : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    PELMORA_NEED_STORE();
    lightPalette();
    QVERIFY(!ui::isDark(lightPalette()));
    QVERIFY(ui::isDark(darkerPalette()));
  }
  void cleanup() { QApplication::setPalette(lightPalette()); }

  // Every text of every window at 4.5:1 or more against what lies under it, on the window as it
  // is drawn: under the light palette, under a dark one, and when the desktop turns dark while
  // the window is open.
  void textsAreReadable_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("palette");  // "light", "dark", or "light, then dark"
    for (const auto& [name, which] : kWindows)
      for (const char* palette : {"light", "dark", "light, then dark"})
        QTest::addRow("%s, %s", name, palette) << int(which) << QString(palette);
  }
  void textsAreReadable() {
    QFETCH(int, window);
    QFETCH(QString, palette);
    if (palette == "dark") QApplication::setPalette(darkerPalette());
    QStringList bad;
    bool ran = false;
    withWindow(Window(window), [&](QWidget* w) {
      if (palette == "light, then dark") {
        QApplication::setPalette(darkerPalette());
        const QColor dark = darkerPalette().color(QPalette::Window);
        QVERIFY(QTest::qWaitFor([w, dark] { return w->palette().color(QPalette::Window) == dark; }));
      }
      // The look on a light desktop stays the white one.
      if (palette == "light") QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
      bad = unreadable(w);
      ran = true;
    });
    QVERIFY(ran);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
  }

  // On a screen whose available area is smaller than a window, the window fits it: its frame
  // (title bar first) lies in the area and every control can be scrolled to, and the focus
  // brings a control into view. Where it fits, nothing moves by a pixel.
  void windowsFitTheScreen_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<QRect>("area");  // the available area; the screen is a panel taller
    QTest::addColumn<bool>("scrolls");
    const QRect at125(0, 0, 1093, 590);    // 1366 x 768 at 125 %, a panel at the bottom
    const QRect at200(0, 24, 960, 516);    // 1920 x 1080 at 200 %, a panel at the top
    const QRect roomy(0, 0, 1280, 990);    // a screen it fits
    const QRect tiny(0, 0, 360, 200);      // smaller than every window
    QTest::newRow("record editor, 1366x768 at 125 %") << int(Window::EditorBrowsing) << at125 << true;
    QTest::newRow("record editor, 1920x1080 at 200 %") << int(Window::EditorBrowsing) << at200 << true;
    QTest::newRow("record editor, roomy") << int(Window::EditorBrowsing) << roomy << false;
    QTest::newRow("field list, 1366x768 at 125 %") << int(Window::FieldList) << at125 << false;
    QTest::newRow("field list, tiny") << int(Window::FieldList) << tiny << true;
    QTest::newRow("field editor, 1920x1080 at 200 %") << int(Window::FieldEditor) << at200 << false;
    QTest::newRow("field editor, tiny") << int(Window::FieldEditor) << tiny << true;
    QTest::newRow("search, 1920x1080 at 200 %") << int(Window::Search) << at200 << false;
    QTest::newRow("search, tiny") << int(Window::Search) << tiny << true;
  }
  void windowsFitTheScreen() {
    QFETCH(int, window);
    QFETCH(QRect, area);
    QFETCH(bool, scrolls);
    bool ran = false;
    withWindow(Window(window), [&](QWidget* w) {
      QList<QWidget*> controls;
      for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible() && c->focusPolicy() != Qt::NoFocus && !qobject_cast<QScrollBar*>(c))
          controls << c;
      QVERIFY(controls.size() >= 5);
      auto placeOf = [w](QWidget* c) { return QRect(c->mapTo(w, QPoint()), c->size()); };
      QList<QRect> places;
      QList<QRectF> twips;
      for (QWidget* c : controls) {
        places << placeOf(c);
        twips << ui::twipsGeometry(c);
      }
      const QSize size = w->size();

      const QRect screen = area.adjusted(0, -area.top(), 0, 30);
      Main::centerForm(w, screen, area);
      QVERIFY2(QTest::qWaitFor([&] { return area.contains(w->frameGeometry()); }),
               qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w->frameGeometry().x()).arg(w->frameGeometry().y())
                              .arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
      auto* scroll = w->findChild<QScrollArea*>("clientScroll");
      QCOMPARE(scroll != nullptr, scrolls);
      for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(ui::twipsGeometry(controls[i]), twips[i]);
      if (!scrolls) {
        QCOMPARE(w->size(), size);
        for (int i = 0; i < controls.size(); ++i) QCOMPARE(placeOf(controls[i]), places[i]);
      } else {
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0 || scroll->horizontalScrollBar()->maximum() > 0);
        // From last to first, so that each comes into view from elsewhere: a control that can
        // take the focus by taking it, one that is greyed as it will once it can.
        for (int i = int(controls.size()) - 1; i >= 0; --i) {
          QWidget* c = controls[i];
          if (c->isEnabled()) {
            c->setFocus(Qt::TabFocusReason);
            QVERIFY2(c->hasFocus(), qPrintable(c->objectName()));
          } else {
            ui::bringIntoView(c);
          }
          const QRect view(scroll->viewport()->mapTo(w, QPoint()), scroll->viewport()->size());
          const QRect place = placeOf(c);
          const bool fits = place.width() <= view.width() && place.height() <= view.height();
          QVERIFY2(fits ? view.contains(place) : view.contains(place.topLeft()),
                   qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is out of view %6,%7 %8x%9")
                                  .arg(c->objectName()).arg(place.x()).arg(place.y())
                                  .arg(place.width()).arg(place.height()).arg(view.x()).arg(view.y())
                                  .arg(view.width()).arg(view.height())));
        }
      }
      ran = true;
    });
    QVERIFY(ran);
  }
};

QTEST_MAIN(TestDesktopLook)
#include "tst_desktop_look.moc"
