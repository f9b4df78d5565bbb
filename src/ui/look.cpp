#include "ui/look.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// What each widget was given, so that it can be given again from a new desktop palette.
const char kLookProperty[] = "pelmoraLook";
enum LookPart {
  kWhite = 1,
  kSystemWindow = 2,
  kSystemWindowArea = 4,
  kLegibleDisabled = 8,
  kWhiteField = 16
};

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};
// Each text colour and the background it is drawn on.
constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> kTextOn[] = {
    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::WindowText, QPalette::Window}};

// A little above the 4.5:1 readable text needs, so that rounding never takes it below.
constexpr double kReadable = kReadableContrast + 0.1;

double luminance(const QColor& c) {
  auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor mixed(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                          float(a.greenF() * (1 - share) + b.greenF() * share),
                          float(a.blueF() * (1 - share) + b.blueF() * share));
}

// The text colour when it reads on the background, else black or white, whichever reads better
// (one of them always reads at 4.58:1 or more).
QColor readable(const QColor& text, const QColor& background) {
  if (contrastRatio(text, background) >= kReadable) return text;
  const QColor black(Qt::black), white(Qt::white);
  return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

// Greyed, yet readable: the text colour taken towards the background only as far as the
// contrast stays readable.
QColor greyedText(const QColor& text, const QColor& background) {
  for (double share = 0.5; share > 0; share -= 0.05) {
    const QColor grey = mixed(text, background, share);
    if (contrastRatio(grey, background) >= kReadable) return grey;
  }
  return text;
}

// A selected row's background taken towards black (or white, behind dark text) until its text
// reads on it.
QColor readableHighlight(const QColor& highlight, const QColor& text) {
  const QColor away = luminance(text) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
  for (double share = 0; share <= 1.0; share += 0.05) {
    const QColor shade = mixed(highlight, away, share);
    if (contrastRatio(text, shade) >= kReadable) return shade;
  }
  return away;
}

void mark(QWidget* w, LookPart part) {
  w->setProperty(kLookProperty, w->property(kLookProperty).toInt() | part);
}

// The texts of a palette readable on its backgrounds: the enabled ones as they are when they
// read, a greyed one as grey as it can be while it still reads.
void makeTextsReadable(QPalette& p, const QPalette& desktop) {
  for (const auto& [text, background] : kTextOn) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      p.setColor(group, text, readable(desktop.color(group, text), p.color(group, background)));
    const QColor behind = p.color(QPalette::Disabled, background);
    const QColor greyed = desktop.color(QPalette::Disabled, text);
    p.setColor(QPalette::Disabled, text,
               contrastRatio(greyed, behind) >= kReadable
                   ? greyed
                   : greyedText(readable(desktop.color(QPalette::Active, text), behind), behind));
  }
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    p.setColor(group, QPalette::Highlight,
               readableHighlight(desktop.color(group, QPalette::Highlight),
                                 desktop.color(group, QPalette::HighlightedText)));
}

// On a dark desktop a window or button takes the desktop's colour for its role; a field (on the
// record editor's frame) takes the text box colour, as the frame does.
void giveWhite(QWidget* w, bool field) {
  const QPalette desktop = QApplication::palette();
  const bool dark = isDark(desktop);
  QPalette p = w->palette();
  for (QPalette::ColorGroup group : kGroups)
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
      p.setColor(group, role,
                 !dark ? QColor(Qt::white) : desktop.color(group, field ? QPalette::Base : role));
  makeTextsReadable(p, desktop);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void giveSystemWindowColour(QWidget* w) {
  // Only the enabled states: a disabled control keeps the greyed look of its window.
  const QPalette desktop = QApplication::palette();
  QPalette p = w->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    const QColor base = desktop.color(group, QPalette::Base);
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::Text, readable(desktop.color(group, QPalette::Text), base));
  }
  w->setPalette(p);
}

// The frame keeps its colour whatever its state; the greyed fields on it take the windows' look
// (white on a light desktop).
void giveSystemWindowArea(QWidget* w) {
  const QPalette desktop = QApplication::palette();
  QPalette p = w->palette();
  for (QPalette::ColorGroup group : kGroups)
    p.setColor(group, QPalette::Window, desktop.color(QPalette::Active, QPalette::Base));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    p.setColor(group, QPalette::Base, desktop.color(group, QPalette::Base));
  p.setColor(QPalette::Disabled, QPalette::Base,
             isDark(desktop) ? desktop.color(QPalette::Disabled, QPalette::Base) : QColor(Qt::white));
  makeTextsReadable(p, desktop);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void giveLegibleWhenDisabled(QWidget* w) {
  QPalette p = w->palette();
  for (const auto& [text, background] : kTextOn) {
    const QColor behind = p.color(QPalette::Disabled, background);
    p.setColor(QPalette::Disabled, text,
               greyedText(readable(p.color(QPalette::Active, text), behind), behind));
  }
  w->setPalette(p);
}

// Gives a widget its look again from the desktop's palette as it is now.
void renew(QWidget* w) {
  const int parts = w->property(kLookProperty).toInt();
  if (parts & kWhite) giveWhite(w, false);
  if (parts & kWhiteField) giveWhite(w, true);
  if (parts & kSystemWindow) giveSystemWindowColour(w);
  if (parts & kSystemWindowArea) giveSystemWindowArea(w);
  if (parts & kLegibleDisabled) giveLegibleWhenDisabled(w);
}

// When the desktop's palette changes, a window gives itself and its controls their look again,
// parents before their children, once the toolkit has passed the new palette on.
class LookKeeper : public QObject {
 public:
  static constexpr const char* kName = "pelmoraLookKeeper";
  explicit LookKeeper(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::ApplicationPaletteChange && !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (!window_) return;
        renew(window_);
        for (QWidget* w : window_->findChildren<QWidget*>())
          if (w->property(kLookProperty).isValid()) renew(w);
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  bool pending_ = false;
};

}  // namespace

bool isDark(const QPalette& palette) {
  return luminance(palette.color(QPalette::Active, QPalette::WindowText)) >
         luminance(palette.color(QPalette::Active, QPalette::Window));
}

void makeWhite(QWidget* w) {
  mark(w, kWhite);
  giveWhite(w, false);
}

void makeWhiteField(QWidget* w) {
  mark(w, kWhiteField);
  giveWhite(w, true);
}

void makeSystemWindowColour(QWidget* w) {
  mark(w, kSystemWindow);
  giveSystemWindowColour(w);
}

void makeSystemWindowArea(QWidget* w) {
  mark(w, kSystemWindowArea);
  giveSystemWindowArea(w);
}

void makeLegibleWhenDisabled(QWidget* w) {
  mark(w, kLegibleDisabled);
  giveLegibleWhenDisabled(w);
}

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void applyLook(QWidget* window, double fontPointSize) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(fontPointSize);
  font.setWeight(QFont::Bold);
  window->setFont(font);
  makeWhite(window);
  window->setWindowIcon(QIcon(QStringLiteral(":/pelmora/pelmora.png")));
  if (!window->findChild<QObject*>(QLatin1String(LookKeeper::kName), Qt::FindDirectChildrenOnly))
    new LookKeeper(window);
}

QString applicationTitle() { return QStringLiteral("Pelmora"); }

void showError(QWidget* parent, const QString& description) {
  QMessageBox::critical(parent, applicationTitle(), description);
}

void chainTabOrder(const QList<QWidget*>& chain) {
  for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace ui
