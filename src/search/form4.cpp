// The search window's layout and events. The search and the choice are in form4_search.cpp.

#include "search/form4.h"

#include "editor/form1.h"
#include "editor/main_module.h"
#include "search/record_search.h"
#include "ui/listview.h"
#include "ui/look.h"
#include "ui/progress.h"
#include "ui/pushcheck.h"
#include "ui/twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <climits>

namespace {
constexpr double kButtonHeight = 400;
constexpr int kEnter = 13;
}  // namespace

Form4::Form4(Form1* editor)
    : QDialog(editor, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      editor_(editor),
      results_(new search::ResultList(this)) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(tr("Search"));
  buildLayout();
  more_.setSingleShot(true);
  more_.setInterval(0);
  connect(&more_, &QTimer::timeout, this, &Form4::readMore);
  // It opens in the middle of the screen: placed before it is first shown, so that the window
  // manager puts its frame, title bar included, where it was asked to.
  Main::centerForm(this);
}

Form4::~Form4() = default;

void Form4::buildLayout() {
  ui::applyLook(this, ui::kSearchFontSize);
  ui::setClientSize(this, 7815, 4635);

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(INT_MAX);
  // No label stands beside the box or the list: their names are for screen readers.
  Text1->setAccessibleName(tr("Search text"));
  ui::makeWhite(Text1);
  ui::place(Text1, 120, 120, 5835, 400);
  Text1->installEventFilter(this);

  Check3 = ui::newCommandButton(this, QStringLiteral("Check3"), tr("Search"), 6000, 120,
                                1665, kButtonHeight);

  ListView1 = new ui::ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setSource(results_);
  ListView1->setAccessibleName(tr("Search results"));
  ui::place(ListView1, 120, 600, 7575, 3390);

  Check1 = ui::newCommandButton(this, QStringLiteral("Check1"), tr("OK"), 120, 4080,
                                3735, kButtonHeight);
  Check2 = ui::newCommandButton(this, QStringLiteral("Check2"), tr("Cancel"), 3960,
                                4080, 3735, kButtonHeight);
  ui::chainTabOrder({Text1, Check3, ListView1, Check1, Check2});
  Text1->setFocus();

  connect(Check3, &ui::PushCheck::Click, this, &Form4::Check3_Click);
  connect(Check1, &ui::PushCheck::Click, this, &Form4::Check1_Click);
  connect(Check2, &ui::PushCheck::Click, this, &Form4::Check2_Click);
  connect(ListView1, &ui::ListView::DblClick, this, &Form4::ListView1_DblClick);
  connect(results_, &search::ResultList::readFailed, this, &Form4::tellReadFailure);
}

bool Form4::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    Text1_KeyPress(enter ? kEnter : (key->text().isEmpty() ? 0 : key->text().at(0).unicode()));
  }
  return QDialog::eventFilter(watched, event);  // the text box still gets every key
}

void Form4::Text1_KeyPress(int keyAscii) {
  if (keyAscii == kEnter) Check3->press();
}

void Form4::ListView1_DblClick() { Check1->press(); }

// Errors of the data store are shown by the editor's guard; this window stays open.
void Form4::Check3_Click() { editor_->guarded([this] { search(); }); }

void Form4::Check1_Click() { editor_->guarded([this] { chooseRecord(); }); }

void Form4::Check2_Click() { reject(); }

void Form4::done(int result) {
  // Closing by any way ends a search that is still reading.
  stopSearch();
  QDialog::done(result);
}
