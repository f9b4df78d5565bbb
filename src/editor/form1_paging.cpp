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
  mTabSwitch = Globals::vbTrue;
  if (!mEditMode) {
    changePageBrowsing(previousTab);
    return;
  }
  const auto left = static_cast<qint16>(previousTab);
  bool rebuilding = false;
  try {
    storeFieldsData(left);
    mRSRecords.Update();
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
