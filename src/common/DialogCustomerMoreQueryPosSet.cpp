#include "common/DialogCustomerMoreQueryPosSet.h"

CDialogCustomerMoreQueryPosSet::CDialogCustomerMoreQueryPosSet(std::vector<ColumnFieldInfo> fieldList,
                                                               QWidget* parent)
    : CDialogFormPosSet(LayoutKind(), std::move(fieldList), parent)
{
}

const FormLayoutKind& CDialogCustomerMoreQueryPosSet::LayoutKind()
{
    static const FormLayoutKind kind{QStringLiteral("界面设置(右击可对齐控件)"),
                                     QStringLiteral("customermorequery.ini"),
                                     4,
                                     5,
                                     QStringLiteral("morequerycustwindow"),
                                     false,
                                     false};
    return kind;
}
