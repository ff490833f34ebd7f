#pragma once

#include "common/DialogFormPosSet.h"

// Layout designer of the product editor.
class CDialogProductPosSet : public CDialogFormPosSet
{
    Q_OBJECT

public:
    explicit CDialogProductPosSet(std::vector<ColumnFieldInfo> fieldList, QWidget* parent = nullptr);
    static const FormLayoutKind& LayoutKind();
};
