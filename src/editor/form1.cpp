#include "editor/form1.h"
#include "editor/server_wait.h"

#include <QFont>

#include "data/access1.h"
#include "data/appdir.h"
#include "editor/globals.h"
#include "editor/main_module.h"
#include "editor/multiline_box.h"
#include "ui/events.h"
#include "ui/look.h"
#include "ui/pointer.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QCoreApplication>
#include <QFrame>
#include <QTabBar>
#include <QTimer>

#include <climits>

namespace {

constexpr double kButtonHeight = 375;

ui::PushCheck* makeButton(QWidget* parent) {
  auto* b = new ui::PushCheck(QString(), parent);
  ui::makeWhite(b);
  return b;
}

// Values are shown by the thousand while browsing, and each is laid out as it comes: the toolkit
// shapes a text (kerning, ligatures) only where its script needs it (Arabic, Indic scripts...),
// not for the Latin texts most values are.
void shapeOnlyWhereNeeded(QWidget* w) {
  QFont font;
  font.setStyleStrategy(QFont::PreferNoShaping);
  w->setFont(font);
}

QLineEdit* makeText1(QWidget* parent) {
  auto* t = new QLineEdit(parent);
  shapeOnlyWhereNeeded(t);
  t->setMaxLength(INT_MAX);  // a stored text is never cut to fit the box
  ui::makeSystemWindowColour(t);
  ui::makeLegibleWhenDisabled(t);
  return t;
}

QPlainTextEdit* makeText2(QWidget* parent) {
  auto* t = new editor::MultiLineBox(parent);
  shapeOnlyWhereNeeded(t);
  t->setTabChangesFocus(true);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ui::makeSystemWindowColour(t);
  ui::makeLegibleWhenDisabled(t);
  return t;
}

ui::ValueCheckBox* makeCheck2(QWidget* parent) {
  auto* c = new ui::ValueCheckBox(parent);
  ui::makeWhiteField(c);
  ui::makeLegibleWhenDisabled(c);
  return c;
}

ui::ListCombo* makeCombo1(QWidget* parent) {
  auto* c = new ui::ListCombo(parent);
  shapeOnlyWhereNeeded(c);
  ui::makeSystemWindowColour(c);
  ui::makeLegibleWhenDisabled(c);
  return c;
}

ui::AutoLabel* makeLabel1(QWidget* parent) {
  return new ui::AutoLabel(QStringLiteral("Label1"), Qt::AlignRight, parent);
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      clientArea(new QWidget(this)),
      Check1(QStringLiteral("Check1"), clientArea, makeButton),
      SSTab1(new ui::TabStrip(clientArea)),
      Frame1(new QFrame(clientArea)),
      Label1(QStringLiteral("Label1"), Frame1, makeLabel1),
      Text1(QStringLiteral("Text1"), Frame1, makeText1),
      Text2(QStringLiteral("Text2"), Frame1, makeText2),
      Check2(QStringLiteral("Check2"), Frame1, makeCheck2),
      Combo1(QStringLiteral("Combo1"), Frame1, makeCombo1) {
  setObjectName(QStringLiteral("Form1"));
  pointer_ = new ui::WindowPointer(this);
  registerHover();
  buildLayout();
  buildMenuBar();
}

Form1::~Form1() = default;

void Form1::addCommandButton(int index, const QString& caption, double left, double top,
                             double width) {
  ui::PushCheck* b = Check1.create(index);
  b->setIndex(index);
  b->setText(caption);
  b->setAccessibleName(caption.trimmed());
  ui::place(b, left, top, width, kButtonHeight);
  connect(b, &ui::PushCheck::Click, this, [this, index] { Check1_Click(index); });
}

void Form1::buildLayout() {
  ui::applyLook(this, ui::kFormFontSize);
  clientArea->setObjectName(QStringLiteral("clientArea"));
  ui::setClientSize(clientArea, 10845, 9570);

  addCommandButton(cmdSetupFields, tr("Setup Fields"), 120, 120, 1695);
  addCommandButton(cmdRefreshFields, tr("Refresh Fields"), 1920, 135, 1695);
  addCommandButton(cmdSearch, tr("Search "), 3720, 135, 1335);
  addCommandButton(cmdFirst, tr("First"), 5160, 120, 855);
  addCommandButton(cmdPrevious, tr("Previous"), 6120, 120, 975);
  addCommandButton(cmdNext, tr("Next"), 7200, 120, 855);
  addCommandButton(cmdLast, tr("Last"), 8160, 120, 855);

  // Sized to its caption, so its last dot shows whatever the font.
  Label2 = new ui::AutoLabel(tr("Loading Fields..."), Qt::AlignLeft, clientArea);
  Label2->setObjectName(QStringLiteral("Label2"));
  pointer_->defaultOver(Label2);
  ui::place(Label2, 9345, 120, 1350, 225);
  Label2->hide();

  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  ui::place(SSTab1, 90, 630, 10590, 8340);
  SSTab1->setTabs(1);
  SSTab1->setTabsPerRow(1);
  SSTab1->setTabCaption(0, tr("Page %1").arg(1));
  connect(SSTab1, &ui::TabStrip::Click, this,
          [this](int previous) { guarded([&] { SSTab1_Click(previous); }); });

  lblRecord = new ui::AutoLabel(tr("Record %1 of %2").arg(0).arg(0), Qt::AlignRight, SSTab1);
  lblRecord->setObjectName(QStringLiteral("lblRecord"));
  ui::place(lblRecord, 9375, 45, 1125, 225);

  // The frame lies over the page area but belongs to no page: it is on show whatever the tab.
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::StyledPanel);
  ui::makeSystemWindowArea(Frame1);
  ui::place(Frame1, 135, 990, 10455, 7845);
  Frame1->raise();

  addTemplates();

  addCommandButton(cmdCreateRecord, tr("Create New Record"), 135, 9090, 2160);
  addCommandButton(cmdEditRecord, tr("Edit Current Record"), 2385, 9090, 2055);
  addCommandButton(cmdDeleteRecord, tr("Delete Current Record"), 4545, 9090, 2160);
  addCommandButton(cmdSaveRecord, tr("Save Record"), 6795, 9090, 1710);
  addCommandButton(cmdGenerateReports, tr("Generate Reports"), 8595, 9090, 2070);
  Check1[cmdSaveRecord]->setEnabled(false);
  // What ends editing, said where the user looks while editing (and read by screen readers).
  const QString endsEditing = tr(
      "Save Record (Ctrl+S) saves the record you are editing; Escape stops editing without "
      "saving.");
  Check1[cmdSaveRecord]->setToolTip(endsEditing);
  lblRecord->setToolTip(endsEditing);
}

void Form1::addTemplates() {
  ui::AutoLabel* caption = Label1.create(0);
  ui::place(caption, 1170, 315, 570, 225);
  ui::place(Text1.create(0), 1845, 225, 400, 420);
  ui::place(Text2.create(0), 1845, 225, 855, 600);
  ui::place(Check2.create(0), 1845, 225, 375, 330);
  ui::place(Combo1.create(0), 1845, 225, 400, 345);
  for (QWidget* w : {static_cast<QWidget*>(Label1[0]), static_cast<QWidget*>(Text1[0]),
                     static_cast<QWidget*>(Text2[0]), static_cast<QWidget*>(Check2[0]),
                     static_cast<QWidget*>(Combo1[0])})
    w->hide();
}

// Hover areas; the check-box and drop-down fields and the record counter have none, so the
// pointer stays as it was over them.
void Form1::registerHover() {
  Check1.setOnCreate([this](ui::PushCheck* b) { pointer_->handOver(b); });
  Label1.setOnCreate([this](ui::AutoLabel* l) { pointer_->defaultOver(l); });
  Text1.setOnCreate([this](QLineEdit* t) { pointer_->defaultOver(t); });
  Text2.setOnCreate([this](QPlainTextEdit* t) { pointer_->defaultOnPress(t); });
  pointer_->defaultOver(this);
  pointer_->defaultOver(clientArea);
  pointer_->defaultOver(Frame1);
  pointer_->defaultOver(SSTab1);
  pointer_->defaultOver(SSTab1->bar());
}

void Form1::Form_Load() {
  Main::centerForm(this);
  Main::loadHandCursor(pointer_);
  Main::promoteHomePage();
  setWindowTitle(QStringLiteral("Pelmora"));
  editor::showServerWaits();
  mConnection = Access1::openConnection();
  mRSRecords = adodb::Recordset();
}

void Form1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activatedOnce_) return;
  activatedOnce_ = true;
  // After the window is on screen, as the first activation comes.
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void Form1::Form_Activate() {
  ++activations_;
  editor::tellReadOnlyOnce(this, mConnection);
  const bool chosen = Globals::gSkipRebuild;
  Globals::gSkipRebuild = Globals::vbFalse;
  if (mBuilding) return;
  if (!chosen) {
    mTabSwitch = Globals::vbFalse;
    generateControls(static_cast<qint16>(SSTab1->tab()));
  } else {
    // The record a search chose stays on show, on a form that matches the fields as they are.
    guarded([this] { keepUpWithFields(false); });
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  if (unloaded_) {
    event->accept();
    return;
  }
  // A record being edited is not thrown away unasked.
  if (mEditMode && !keepEditsBeforeClosing()) {
    event->ignore();
    return;
  }
  unloaded_ = true;
  ui::DoEvents(2);
  try {
    if (mRSRecords.State() != adodb::adStateClosed) mRSRecords.Close();
  } catch (const adodb::Error&) {
    // Closing what is already broken must not keep the application alive.
  }
  mRSRecords = adodb::Recordset();
  Access1::releaseConnection(mConnection);
  mControls.clear();
  event->accept();
  Main::endApplication();
}

// Asks whether to save the record being edited: Yes saves it (and closing stops when the save
// fails, so nothing typed is lost), No drops it, Cancel goes back to editing.
bool Form1::keepEditsBeforeClosing() {
  QMessageBox question(QMessageBox::Question, tr("Question"),
                       tr("Save the record you are editing?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  question.setDefaultButton(QMessageBox::Yes);
  switch (question.exec()) {
    case QMessageBox::Yes:
      // An answer to another user's change may have kept the record in editing, unsaved.
      return guarded([this] { saveRecord(); }) && !mEditMode;
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

void Form1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && mEditMode && !mBuilding) {
    cancelEditing();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool Form1::guarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const adodb::Error& e) {
    ui::showError(this, e.Description());
  } catch (const std::exception& e) {
    ui::showError(this, QString::fromLocal8Bit(e.what()));
  }
  return false;
}

bool Form1::guardedQuietly(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
