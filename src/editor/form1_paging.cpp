// Tab paging: only the page on show has value controls, so changing the page rebuilds them.
// While a record is being edited the page being left is stored and written first, so editing
// goes on across pages.

#include "editor/form1.h"

#include "editor/globals.h"

void Form1::SSTab1_Click(int previousTab) {
  if (mBuilding) {
    // A build is laying out a page: the tab must keep naming the page whose controls it builds.
    SSTab1->setTab(previousTab);
    return;
  }
  if (!followFieldsChangedElsewhere(previousTab)) return;
  mTabSwitch = Globals::vbTrue;
  if (!mEditMode) {
    changePageBrowsing(previousTab);
    return;
  }
  const auto left = static_cast<qint16>(previousTab);
  bool rebuilding = false;
  try {
    if (!writeRecord(left)) {
      // The answer about another user's change ended the write: the page stays.
      SSTab1->setTab(previousTab);
      return;
    }
    rebuilding = true;
    buildPageControls(static_cast<qint16>(SSTab1->tab()));
    setFieldsData();
  } catch (...) {
    // The controls must go on matching the tab: back to the page being left. Until the record
    // was written its values are still in the controls; after, they come back from the record.
    SSTab1->setTab(previousTab);
    if (rebuilding)
      guarded([&] {
        buildPageControls(left);
        setFieldsData();
      });
    throw;
  }
}

// Fields another user added or deleted: browsing, the page asked for is built with them; editing,
// the page being left is built again with what was typed, then the change goes on (when the
// form still holds what the page showed). False when the page change must stop.
bool Form1::followFieldsChangedElsewhere(int previousTab) {
  const int target = SSTab1->tab();
  try {
    if (mRSRecords.State() != adodb::adStateOpen || !fieldsChangedElsewhere()) return true;
  } catch (...) {
    SSTab1->setTab(previousTab);  // the database could not be asked: the page stays
    throw;
  }
  if (!mEditMode) {
    rebuildForOtherUser(static_cast<qint16>(target), false);
    return false;
  }
  SSTab1->setTab(previousTab);
  if (!rebuildForOtherUser(static_cast<qint16>(previousTab), true)) return false;
  if (target >= SSTab1->tabs()) return false;
  SSTab1->setTab(target);
  return true;
}

// A page change that fails leaves the page that was on show: the tab goes back to it, and when
// the failed build had already taken its controls away, they are built again (the build has
// told what went wrong).
void Form1::changePageBrowsing(int previousTab) {
  const BuildOutcome outcome = fullBuild(static_cast<qint16>(SSTab1->tab()));
  if (outcome == BuildOutcome::Built) return;
  SSTab1->setTab(previousTab);
  if (outcome == BuildOutcome::NothingChanged) return;
  mTabSwitch = Globals::vbTrue;
  fullBuild(static_cast<qint16>(previousTab));
}
