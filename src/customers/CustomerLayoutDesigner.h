#pragma once

#include "common/DialogCustomerPosSet.h"

// The layout designer of the customer editor ("界面布局"): the designer of common over the
// form's own controls (CreateCustomerFormControls), placed at the form's template positions, so
// that "恢复默认" brings back the form's own grid.
class CCustomerLayoutDesigner : public CDialogCustomerPosSet
{
    Q_OBJECT

public:
    explicit CCustomerLayoutDesigner(std::vector<ColumnFieldInfo> fieldList, QWidget* parent = nullptr);

protected:
    void CreateTemplateControls() override;
};
