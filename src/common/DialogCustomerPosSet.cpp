/*
 * Supplies CDialogFormPosSet with the fixed layout description of the customer editor and adds no
 * behaviour of its own.
 */
#include "common/DialogCustomerPosSet.h"

CDialogCustomerPosSet::CDialogCustomerPosSet(std::vector<ColumnFieldInfo> fieldList, QWidget* parent)
    : CDialogFormPosSet(LayoutKind(), std::move(fieldList), parent)
{
}

// Returns one shared instance; being static, it can be called while the base is still to be
// constructed.
const FormLayoutKind& CDialogCustomerPosSet::LayoutKind()
{
    static const FormLayoutKind kind{QStringLiteral("界面布局(右击可以对齐控件)"),
                                     QStringLiteral("customerposset.ini"),
                                     0,
                                     1,
                                     QStringLiteral("customerwindow"),
                                     true,
                                     true};
    return kind;
}
