/*
 * Supplies CDialogFormPosSet with the fixed layout description of the contact-record dialog; the
 * behaviour itself lies in the base class.
 */
#include "common/DialogContactRecordPosSet.h"

CDialogContactRecordPosSet::CDialogContactRecordPosSet(std::vector<ColumnFieldInfo> fieldList,
                                                       QWidget* parent)
    : CDialogFormPosSet(LayoutKind(), std::move(fieldList), parent)
{
}

// Static, so the constructor can call it before the base is built; the single instance keeps the
// returned reference valid.
const FormLayoutKind& CDialogContactRecordPosSet::LayoutKind()
{
    static const FormLayoutKind kind{QStringLiteral("界面设置(右击可对齐控件)"),
                                     QStringLiteral("contactrecordposset.ini"),
                                     2,
                                     3,
                                     QStringLiteral("contactrecordwindow"),
                                     false,
                                     true};
    return kind;
}
