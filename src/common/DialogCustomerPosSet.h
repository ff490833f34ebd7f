#pragma once

#include "common/DialogFormPosSet.h"

// Layout designer of the customer editor.
class CDialogCustomerPosSet : public CDialogFormPosSet
{
    Q_OBJECT

public:
    explicit CDialogCustomerPosSet(std::vector<ColumnFieldInfo> fieldList, QWidget* parent = nullptr);
    static const FormLayoutKind& LayoutKind();
};
