#pragma once

#include "common/DialogFormPosSet.h"

// Layout designer of the contact-record dialog: only fields with a label and a content control are shown or
// hidden.
class CDialogContactRecordPosSet : public CDialogFormPosSet
{
    Q_OBJECT

public:
    explicit CDialogContactRecordPosSet(std::vector<ColumnFieldInfo> fieldList, QWidget* parent = nullptr);
    static const FormLayoutKind& LayoutKind();
};
