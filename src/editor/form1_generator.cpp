// The field form generator: one caption and one value control per field definition, 26 to a
// page in two columns of 13, chosen by the field's type and sized by its length.

#include "editor/form1.h"

#include "data/access1.h"
#include "data/schema.h"
#include "data/statements.h"
#include "editor/globals.h"
#include "ui/events.h"
#include "ui/look.h"
#include "ui/twips.h"
#include "ui/vbtext.h"

#include <QCoreApplication>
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

void pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QString fieldText(adodb::Recordset& rs, int ordinal) {
  return rs.Fields(ordinal).Value().toString();
}

}  // namespace

void Form1::openCatalogue(adodb::Recordset& catalogue) {
  catalogue.Open(sql::kCatalogueRead, mConnection, adodb::adOpenStatic, adodb::adLockReadOnly);
}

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

void Form1::layoutPage(adodb::Recordset& catalogue, qint16 tab) {
  if (!(catalogue.IsBOF() && catalogue.IsEOF())) {
    catalogue.MoveFirst();
    for (int skip = tab * kFieldsPerPage; skip > 0 && !catalogue.IsEOF(); --skip)
      catalogue.MoveNext();
  }
  double controlTop = kFirstControlTop, captionTop = kFirstCaptionTop;
  double captionLeft = kColumn1CaptionLeft, controlLeft = kColumn1ControlLeft;
  int k = 0;
  int counts[kValueTypes] = {0, 0, 0, 0};
  mControls.clear();
  while (!catalogue.IsEOF()) {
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
    caption->setCaption(fieldText(catalogue, 0));

    const QString type = fieldText(catalogue, 1);
    const double width = kWidthUnit * widthFactor(fieldText(catalogue, 2));
    if (QWidget* control = placeValueControl(type, fieldText(catalogue, 3), counts, controlLeft,
                                             controlTop, width)) {
      // The field's own place on the page says which column it is bound to.
      control->setProperty("pagePlace", k + 1);
      mControls.append(control);
    }
    if (valueType(type) == MultilineText) {
      controlTop += kMultilineExtra;
      captionTop += kMultilineExtra;
    }
    controlTop += kRowStep;
    captionTop += kRowStep;
    ++k;
    if (k % kFieldsPerPage == 0) break;
    catalogue.MoveNext();
  }
  if (catalogue.State() == adodb::adStateOpen) catalogue.Close();
  setTabOrder();
}

void Form1::setTabOrder() {
  // Tab walks the page in field order, whatever order the controls were created in.
  for (int i = 1; i < mControls.size(); ++i) QWidget::setTabOrder(mControls[i - 1], mControls[i]);
}

void Form1::buildTabStrip(adodb::Recordset& catalogue) {
  SSTab1->setTabs(1);
  SSTab1->setTabsPerRow(1);
  SSTab1->setTabCaption(0, QStringLiteral("Page 1"));
  int pages = 0;
  if (catalogue.State() == adodb::adStateOpen && !(catalogue.IsBOF() && catalogue.IsEOF())) {
    catalogue.MoveFirst();
    for (int n = 0; !catalogue.IsEOF(); ++n, catalogue.MoveNext()) {
      if (n % kFieldsPerPage != 0) continue;
      ++pages;
      SSTab1->setTabs(pages);
      SSTab1->setTabsPerRow(pages);
      SSTab1->setTabCaption(pages - 1, QStringLiteral("Page ") + QString::number(pages));
    }
  }
}

bool Form1::waitForRecordTable() {
  const QString database = Access1::defaultDatabasePath();
  QElapsedTimer waited;
  waited.start();
  while (!Access1::tableExists(database, QStringLiteral("CustomTable"))) {
    ui::DoEvents();
    ui::DoEvents();
    if (unloaded_) return false;
    if (waited.elapsed() >= kRecordTableWaitMs) {
      QMessageBox::warning(this, ui::applicationTitle(),
                           QStringLiteral("The database %1 has no table CustomTable, so no "
                                          "records can be shown.\nPress \"Refresh Fields\" to "
                                          "try again.")
                               .arg(database));
      return false;
    }
    pause(50);
  }
  return true;
}

void Form1::openRecords() {
  if (mRSRecords.State() != adodb::adStateClosed) mRSRecords.Close();
  if (!waitForRecordTable()) return;
  mRSRecords.setCursorLocation(adodb::adUseClient);
  mRSRecords.Open(sql::kRecordRead, mConnection, adodb::adOpenKeyset, adodb::adLockOptimistic);
  if (!mRSRecords.IsEOF() && !mRSRecords.IsBOF()) {
    mRSRecords.MoveFirst();
    setFieldsData();
    mIndex = 1;
  } else {
    showNoRecord();
  }
}

void Form1::generateControls(qint16 tab) {
  ++fullBuilds_;
  Label2->show();
  mBuilding = Globals::vbTrue;
  auto finish = [this] {
    mBuilding = Globals::vbFalse;
    Label2->hide();
    ui::DoEvents();
    mTabSwitch = Globals::vbFalse;
    Globals::gFieldsChanged = Globals::vbFalse;
    Label2->hide();
  };
  try {
    Label1[0]->hide();
    Text1[0]->hide();
    Check2[0]->hide();
    Text2[0]->hide();
    Combo1[0]->hide();
    removeLoadedElements();

    adodb::Recordset catalogue;
    try {
      openCatalogue(catalogue);
    } catch (const adodb::Error& e) {
      if (e.Number() != adodb::errors::NoTable) throw;
      // Without a catalogue the page stays empty; the records are still opened.
      QMessageBox::warning(this, ui::applicationTitle(),
                           QStringLiteral("The database %1 has no table FieldControl, so no "
                                          "fields can be shown.")
                               .arg(Access1::defaultDatabasePath()));
    }
    buildTabStrip(catalogue);
    const qint16 page = static_cast<qint16>(qBound(0, int(tab), SSTab1->tabs() - 1));
    SSTab1->setTab(page);
    if (catalogue.State() == adodb::adStateOpen) layoutPage(catalogue, page);
    else mControls.clear();
    enableFields(false);

    if (mTabSwitch && !Globals::gFieldsChanged && mRSRecords.State() == adodb::adStateOpen)
      setFieldsData();
    else
      openRecords();
  } catch (const adodb::Error& e) {
    finish();
    if (unloaded_) return;
    ui::showError(this, QStringLiteral("The fields could not be built:\n") + e.Description());
    return;
  }
  finish();
}

void Form1::buildPageControls(qint16 tab) {
  Label1[0]->hide();
  Text1[0]->hide();
  Text1[0]->clear();
  Check2[0]->hide();
  Text2[0]->hide();
  Text2[0]->clear();
  Combo1[0]->hide();
  removeLoadedElements();
  adodb::Recordset catalogue;
  openCatalogue(catalogue);
  layoutPage(catalogue, tab);
}
