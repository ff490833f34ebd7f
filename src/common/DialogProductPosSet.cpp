/*
 * Supplies the product editor's fixed layout settings to CDialogFormPosSet; this class adds no
 * behaviour.
 */
#include "common/DialogProductPosSet.h"

CDialogProductPosSet::CDialogProductPosSet(std::vector<ColumnFieldInfo> fieldList, QWidget* parent)
    : CDialogFormPosSet(LayoutKind(), std::move(fieldList), parent)
{
}

const FormLayoutKind& CDialogProductPosSet::LayoutKind()
{
    // Built on the first call, which the constructor makes before its base exists; later calls
    // return the same object.
    static const FormLayoutKind kind{QStringLiteral("界面设置(右击可以对齐控件)"),
                                     QStringLiteral("productposset.ini"),
                                     6,
                                     7,
                                     QStringLiteral("productwindow"),
                                     true,
                                     true};
    return kind;
}
