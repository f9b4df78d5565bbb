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
    generateControls(static_cast<qint16>(SSTab1->tab()));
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
