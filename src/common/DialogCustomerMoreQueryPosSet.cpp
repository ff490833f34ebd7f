/*
 * Supplies CDialogFormPosSet with the fixed layout description of the more-conditions customer
 * query, kept apart from the other designers by its own ini file and window string.
 */
#include "common/DialogCustomerMoreQueryPosSet.h"

#include "common/DialogContactRecordPosSet.h"

CDialogCustomerMoreQueryPosSet::CDialogCustomerMoreQueryPosSet(std::vector<ColumnFieldInfo> fieldList,
                                                               QWidget* parent)
    : CDialogFormPosSet(LayoutKind(), std::move(fieldList), parent)
{
}

// Borrows the caption from CDialogContactRecordPosSet, so changing it there changes this dialog
// too. The instance is built once, on the first call.
const FormLayoutKind& CDialogCustomerMoreQueryPosSet::LayoutKind()
{
    // the same caption as the contact-record designer
    static const FormLayoutKind kind{CDialogContactRecordPosSet::LayoutKind().caption,
                                     QStringLiteral("customermorequery.ini"),
                                     4,
                                     5,
                                     QStringLiteral("morequerycustwindow"),
                                     false,
                                     false};
    return kind;
}
