// The field form generator: one caption and one value control per field definition, 26 to a
// page in two columns of 13, chosen by the field's type and sized by its length.

#include "editor/form1.h"

#include "data/access1.h"
#include "data/catalogue.h"
#include "data/schema.h"
#include "data/statements.h"
#include "editor/globals.h"
#include "ui/events.h"
#include "ui/look.h"
#include "ui/twips.h"
#include "ui/vbtext.h"

#include <QCoreApplication>
#include <QLocale>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QMessageBox>
#include <QTimer>

namespace {

// Layout, in twips relative to the frame.
constexpr double kFirstControlTop = 225;
constexpr double kFirstCaptionTop = 315;
constexpr double kColumn1CaptionLeft = 1170;
constexpr double kColumn1ControlLeft = 1845;
constexpr double kColumn2CaptionLeft = 6500;
constexpr double kColumn2ControlLeft = 7175;
constexpr double kRowStep = 500;
constexpr double kMultilineExtra = 150;
constexpr double kWidthUnit = 400;

// How long the build waits for the record table before it tells the user.
constexpr int kRecordTableWaitMs = 3000;

enum ValueType { TextField, CheckBox, DropDown, MultilineText, kValueTypes, Unknown = -1 };

ValueType valueType(const QString& storedType) {
  const QString t = ui::LCase(storedType);
  if (t == QLatin1String("textfield")) return TextField;
  if (t == QLatin1String("checkbox")) return CheckBox;
  if (t == QLatin1String("dropdown")) return DropDown;
  if (t == QLatin1String("multiline textfield")) return MultilineText;
  return Unknown;
}

// The width factor: the length's leading number; a length that reads as 0 (or less, which no
// control can be) counts as 1.
double widthFactor(const QString& length) {
  const double w = ui::Val(length);
  return w > 0 ? w : 1;
}

// The frame's width, and the narrowest control still worth drawing.
constexpr double kFrameWidth = 10455;
constexpr double kNarrowest = 200;
// The least room between a caption and the frame's edge or a control of column 1.
constexpr double kCaptionGap = 60;
constexpr double kCaptionHeight = 225;

// Where a caption placed at `left`, `top` may begin (pixels of the frame): in column 1 at the
// frame's edge, in column 2 right of the column 1 captions and controls beside it, so that a
// long caption is shortened rather than run over them.
int captionLimit(double top, const QList<QWidget*>& column1) {
  const int gap = ui::toPixels(kCaptionGap);
  const int captionTop = ui::toPixels(top), captionBottom = ui::toPixels(top + kCaptionHeight);
  int limit = gap;
  for (const QWidget* w : column1) {
    const QRect g = w->geometry();
    if (!w->isHidden() && g.top() < captionBottom && captionTop < g.bottom() + 1)
      limit = qMax(limit, g.right() + 1 + gap);
  }
  return limit;
}

}  // namespace

// A size from the file may be anything (1e308, 2147483648): the control stays within the frame.
double Form1::controlWidth(const QString& length, double left) {
  return std::clamp(kWidthUnit * widthFactor(length), kNarrowest, std::max(kNarrowest, kFrameWidth - left));
}

namespace {

void pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A page's controls are taken away, made and filled in many steps, with the event loop run after
// each: the frame that holds them is painted once, when they are all there, not at every step.
// The rest of the window ("Loading Fields...") paints as usual.
class FrameFreeze {
 public:
  explicit FrameFreeze(QWidget* frame) : frame_(frame), frozen_(frame->updatesEnabled()) {
    frame_->setUpdatesEnabled(false);
  }
  ~FrameFreeze() { thaw(); }
  FrameFreeze(const FrameFreeze&) = delete;
  FrameFreeze& operator=(const FrameFreeze&) = delete;
  void thaw() {
    if (frozen_) frame_->setUpdatesEnabled(true);
    frozen_ = false;
  }

 private:
  QWidget* frame_;
  bool frozen_;
};

}  // namespace

std::vector<schema::FieldDefinition> Form1::readFields() { return catalogue::read(mConnection); }

void Form1::removeLoadedElements() {
  Label1.unloadAllButFirst();
  Text1.unloadAllButFirst();
  Check2.unloadAllButFirst();
  Text2.unloadAllButFirst();
  Combo1.unloadAllButFirst();
}

QWidget* Form1::placeValueControl(const QString& type, const QString& values, int counts[4],
                                  double left, double top, double width) {
  const ValueType kind = valueType(type);
  if (kind == Unknown) return nullptr;
  int& c = counts[kind];
  QWidget* control = nullptr;
  switch (kind) {
    case TextField:
      control = c > 0 ? Text1.load(c) : Text1[0];
      break;
    case CheckBox:
      control = c > 0 ? Check2.load(c) : Check2[0];
      break;
    case DropDown:
      control = c > 0 ? Combo1.load(c) : Combo1[0];
      break;
    case MultilineText:
      control = c > 0 ? Text2.load(c) : Text2[0];
      break;
    default:
      break;
  }
  if (c > 0) ui::DoEvents();
  ui::setTop(control, top);
  ui::setLeft(control, left);
  control->show();
  ui::setWidth(control, width);
  if (kind == CheckBox) {
    static_cast<ui::ValueCheckBox*>(control)->setValue(
        ui::LCase(values) == QLatin1String("yes") ? 1 : 0);
  } else if (kind == DropDown) {
    auto* combo = static_cast<ui::ListCombo*>(control);
    combo->clear();
    combo->addItems(schema::splitValues(values));
    combo->setListIndex(-1);
  }
  ++c;
  return control;
}

void Form1::layoutPage(const std::vector<schema::FieldDefinition>& fields, qint16 tab) {
  double controlTop = kFirstControlTop, captionTop = kFirstCaptionTop;
  double captionLeft = kColumn1CaptionLeft, controlLeft = kColumn1ControlLeft;
  int counts[kValueTypes] = {0, 0, 0, 0};
  QList<QWidget*> column1;  // what column 2's captions must not run over
  mControls.clear();
  mControlColumns.clear();
  const size_t first = size_t(tab) * kFieldsPerPage;
  for (int k = 0; k < kFieldsPerPage && first + size_t(k) < fields.size(); ++k) {
    const schema::FieldDefinition& field = fields[first + size_t(k)];
    if (k == kRowsPerColumn) {
      controlTop = kFirstControlTop;
      captionTop = kFirstCaptionTop;
      captionLeft = kColumn2CaptionLeft;
      controlLeft = kColumn2ControlLeft;
    }
    ui::AutoLabel* caption = k > 0 ? Label1.load(k) : Label1[0];
    if (k > 0) ui::DoEvents();
    ui::setLeft(caption, captionLeft);
    ui::setTop(caption, captionTop);
    caption->show();
    caption->setLeftLimit(captionLimit(captionTop, k < kRowsPerColumn ? QList<QWidget*>() : column1));
    caption->setCaption(field.caption);
    if (k < kRowsPerColumn) column1 << caption;

    const double width = controlWidth(field.size, controlLeft);
    if (QWidget* control = placeValueControl(field.type, field.values, counts, controlLeft,
                                             controlTop, width)) {
      // The field's own place on the page says which column it is bound to.
      control->setProperty("pagePlace", k + 1);
      // A screen reader names the control by its caption. A label with a buddy would read an
      // ampersand as a mnemonic and hide it, so such a caption keeps its label unlinked.
      caption->setBuddy(field.caption.contains(u'&') ? nullptr : control);
      control->setAccessibleName(field.caption);
      mControls.append(control);
      if (k < kRowsPerColumn) column1 << control;
    }
    if (valueType(field.type) == MultilineText) {
      controlTop += kMultilineExtra;
      captionTop += kMultilineExtra;
    }
    controlTop += kRowStep;
    captionTop += kRowStep;
  }
  setTabOrder();
}

void Form1::setTabOrder() {
  // Tab walks the page in field order, whatever order the controls were created in.
  for (int i = 1; i < mControls.size(); ++i) QWidget::setTabOrder(mControls[i - 1], mControls[i]);
}

void Form1::buildTabStrip(size_t fields) {
  SSTab1->setTabs(1);
  SSTab1->setTabsPerRow(1);
  SSTab1->setTabCaption(0, tr("Page %1").arg(1));
  int pages = 0;
  for (size_t n = 0; n < fields; n += kFieldsPerPage) {
    ++pages;
    SSTab1->setTabs(pages);
    SSTab1->setTabsPerRow(pages);
    SSTab1->setTabCaption(pages - 1, tr("Page %1").arg(pages));
  }
}

bool Form1::waitForRecordTable() {
  const QString database = Access1::defaultDatabasePath();
  QElapsedTimer waited;
  waited.start();
  while (!Access1::tableExists(database, QStringLiteral("CustomTable"))) {
    Frame1->setUpdatesEnabled(true);  // a wait the user sees: the frame as it is, not as it was
    ui::DoEvents();
    ui::DoEvents();
    if (unloaded_) return false;
    if (waited.elapsed() >= kRecordTableWaitMs) {
      QMessageBox::warning(this, ui::applicationTitle(),
                           tr("The database %1 has no table CustomTable, so no "
                              "records can be shown.\nPress \"Refresh Fields\" to "
                              "try again.")
                               .arg(database));
      return false;
    }
    pause(50);
  }
  return true;
}

// The records are closed first, so that whatever fails afterwards leaves no record on show
// whose counter or values could be taken for current.
void Form1::openRecords(const std::vector<schema::FieldDefinition>& fields, qint16 page) {
  if (mRSRecords.State() != adodb::adStateClosed) mRSRecords.Close();
  showNoRecord();
  if (!waitForRecordTable()) {
    bindColumns(fields, page);
    return;
  }
  mRSRecords.setCursorLocation(adodb::adUseClient);
  mRSRecords.Open(sql::kRecordRead, mConnection, adodb::adOpenKeyset, adodb::adLockOptimistic);
  bindColumns(fields, page);
  if (!mRSRecords.IsEOF() && !mRSRecords.IsBOF()) {
    mRSRecords.MoveFirst();
    setFieldsData();
    mIndex = 1;
  }
}

QStringList Form1::recordColumnNames() const {
  QStringList names;
  if (mRSRecords.State() != adodb::adStateOpen) return names;
  for (int i = 0; i < mRSRecords.FieldCount(); ++i) names << mRSRecords.FieldName(i);
  return names;
}

void Form1::bindColumns(const std::vector<schema::FieldDefinition>& fields, qint16 page) {
  const QStringList names = recordColumnNames();
  const size_t first = size_t(page) * kFieldsPerPage;
  const size_t last = std::min(fields.size(), first + kFieldsPerPage);
  const std::vector<schema::FieldDefinition> shown(fields.begin() + qMin(first, fields.size()),
                                                   fields.begin() + last);
  mPageColumns.clear();
  if (names.isEmpty()) {
    // No records to compare with: the fields keep their places.
    for (size_t i = first; i < last; ++i) mPageColumns << int(i) + 1;
  } else {
    const std::vector<int> all = catalogue::columnsOf(fields, names);
    mPageColumns = QList<int>(all.begin() + qMin(first, all.size()), all.begin() + last);
    const QStringList broken = catalogue::brokenFields(
        shown, std::vector<int>(mPageColumns.begin(), mPageColumns.end()));
    if (!broken.isEmpty()) tellBrokenFields(broken);
  }
  mControlColumns.clear();
  for (QWidget* control : mControls) {
    const int column = mPageColumns.value(control->property("pagePlace").toInt() - 1, -1);
    mControlColumns << column;
    if (column < 0) control->setEnabled(false);
  }
}

void Form1::tellBrokenFields(const QStringList& broken) {
  QMessageBox::warning(
      this, ui::applicationTitle(),
      tr("The records table of %1 has no column for %2, so its values cannot be shown or "
         "saved.\nDelete that field in \"Setup Fields\" to repair the field list; the "
         "other fields work as usual.",
         nullptr, int(broken.size()))
          .arg(Access1::defaultDatabasePath(), QLocale().createSeparatedList(broken)));
}

void Form1::hideTemplates() {
  Label1[0]->hide();
  Text1[0]->hide();
  Check2[0]->hide();
  Text2[0]->hide();
  Combo1[0]->hide();
}

// Reads the catalogue before anything on show changes. A missing catalogue is told and gives
// an empty page: the records are still opened.
std::vector<schema::FieldDefinition> Form1::readFieldsOrWarn() {
  try {
    return readFields();
  } catch (const adodb::Error& e) {
    if (e.Number() != adodb::errors::NoTable) throw;
    QMessageBox::warning(this, ui::applicationTitle(),
                         tr("The database %1 has no table FieldControl, so no "
                            "fields can be shown.")
                             .arg(Access1::defaultDatabasePath()));
    return {};
  }
}

void Form1::generateControls(qint16 tab) { fullBuild(tab); }

Form1::BuildOutcome Form1::fullBuild(qint16 tab) {
  ++fullBuilds_;
  Label2->show();
  mBuilding = Globals::vbTrue;
  FrameFreeze freeze(Frame1);
  auto finish = [this, &freeze] {
    mBuilding = Globals::vbFalse;
    Label2->hide();
    ui::DoEvents();
    // The page is painted with the window's next paint, once, as after a move.
    freeze.thaw();
    mTabSwitch = Globals::vbFalse;
    Globals::gFieldsChanged = Globals::vbFalse;
    Label2->hide();
  };
  BuildOutcome outcome = BuildOutcome::NothingChanged;
  try {
    // Read first: a change another user makes while the form is built is seen at the next check.
    const qint64 schemaVersion = mConnection.SchemaVersion();
    const std::vector<schema::FieldDefinition> fields = readFieldsOrWarn();
    outcome = BuildOutcome::Failed;  // from here on the page on show changes
    hideTemplates();
    removeLoadedElements();
    buildTabStrip(fields.size());
    const qint16 page = static_cast<qint16>(qBound(0, int(tab), SSTab1->tabs() - 1));
    SSTab1->setTab(page);
    layoutPage(fields, page);
    enableFields(false);

    if (mTabSwitch && !Globals::gFieldsChanged && mRSRecords.State() == adodb::adStateOpen) {
      bindColumns(fields, page);
      setFieldsData();
    } else {
      openRecords(fields, page);
    }
    noteBuiltFields(schemaVersion, fields);
  } catch (const adodb::Error& e) {
    finish();
    if (unloaded_) return outcome;
    ui::showError(this, tr("The fields could not be built:\n%1").arg(e.Description()));
    return outcome;
  }
  finish();
  return BuildOutcome::Built;
}

void Form1::buildPageControls(qint16 tab) {
  const std::vector<schema::FieldDefinition> fields = readFields();
  const FrameFreeze freeze(Frame1);
  hideTemplates();
  Text1[0]->clear();
  Text2[0]->clear();
  removeLoadedElements();
  layoutPage(fields, tab);
  bindColumns(fields, tab);
}
