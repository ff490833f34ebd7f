#pragma once

#include "common/DialogFormPosSet.h"

// Layout designer of the more-conditions customer query; its field controls keep their stacking order.
class CDialogCustomerMoreQueryPosSet : public CDialogFormPosSet
{
    Q_OBJECT

public:
    explicit CDialogCustomerMoreQueryPosSet(std::vector<ColumnFieldInfo> fieldList,
                                            QWidget* parent = nullptr);
    static const FormLayoutKind& LayoutKind();
};
