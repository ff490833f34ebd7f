#pragma once

#include "common/DialogCustomerPosSet.h"

// The layout designer of the customer editor ("界面布局"): the designer of common, which the editor
// gives its form template (CreateCustomerFormControls at DefaultCustomerLayout), so that it shows
// the form's own controls and "恢复默认" brings back the form's own grid.
using CCustomerLayoutDesigner = CDialogCustomerPosSet;
