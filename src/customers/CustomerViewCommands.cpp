// The customer view's editing commands: delete, the right-click menu, the batch column change
// and the double-click setting.
#include "customers/CustomerList.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerView.h"
#include "customers/DialogCustomerPopupMenuSet.h"
#include "customers/DialogModifyCustomerColumnContent.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/CustomerListHelpers.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/report/ReportRecords.h"

#include <QMenu>

#include <memory>

void CCustomerView::OnDeleteCustomer()
{
    // The count line is renewed only when the deletion reports true.
    if (DeleteSelectedCustomers(m_list))
        RefreshCountLine();
}

// The actions are not connected to slots: each carries its command id as data, which
// OnReportRightClick passes to RunPopupCommand. A new entry therefore needs an id here and a case
// there.
QMenu* CCustomerView::BuildPopupMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const std::pair<int, const char16_t*> items[] = {{ID_MENU_MODIFY, u"修改客户"},
                                                     {ID_MENU_DELETE, u"删除客户"},
                                                     {ID_MENU_EXPORT, u"导出客户"},
                                                     {ID_MENU_MAIL, u"发送邮件"},
                                                     {ID_MENU_ASSIGN, u"指派领用人"}};
    for (const auto& [id, caption] : items)
        menu->addAction(QString::fromUtf16(caption))->setData(id);
    // RunPopupCommand hands the same catalogue and base to RunBatchColumnCommand, so the two calls
    // have to stay in step for a command to reach its column.
    AddBatchColumnMenu(menu, m_list->catalogue, kBatchCommandBase);
    // The commands of the view's own menu that no button carries.
    menu->addSeparator();
    menu->addAction(QStringLiteral("共享给"))->setData(ID_SHARE);
    menu->addAction(QStringLiteral("查找客户"))->setData(ID_FIND_CUSTOMER);
    menu->addAction(QStringLiteral("设置"))->setData(ID_POPUP_SETTINGS);
    return menu;
}

void CCustomerView::OnReportRightClick(const QPoint& globalPos)
{
    // The menu is a child of the view, so without the unique_ptr each right-click would leave one
    // behind until the view is destroyed. It also keeps the chosen action alive while its id is
    // read. A menu closed without a choice runs nothing.
    std::unique_ptr<QMenu> menu(BuildPopupMenu(this));
    if (QAction* chosen = ExecMenu(menu.get(), globalPos))
        RunPopupCommand(chosen->data().toInt());
}

void CCustomerView::RunPopupCommand(int command)
{
    // The fixed ids, 32777 and up, lie above kBatchCommandBase (6000) too, so they are sorted out
    // here before the rest is tried as a batch column command.
    switch (command) {
    case ID_MENU_MODIFY:
    case ID_CUSTOMER_DETAILS:
        OnModifyCustomer();
        return;
    case ID_MENU_DELETE:
        OnDeleteCustomer();
        return;
    case ID_MENU_EXPORT:
    case ID_EXPORT_SELECTED:
        OnExportSelectedToExcel();
        return;
    case ID_MENU_MAIL:
        OnSendMail();
        return;
    case ID_MENU_ASSIGN:
        OnAssignOwner();
        return;
    case ID_SHARE:
        OnShareCustomers();
        return;
    case ID_FIND_CUSTOMER:
        OnFindCustomer();
        return;
    case ID_VIEW_CONTACTS:
        OnViewContacts();
        return;
    case ID_POPUP_SETTINGS:
        OnPopupMenuSettings();
        return;
    default:
        break;
    }
    RunBatchColumnCommand(m_list, m_list->catalogue, command, kBatchCommandBase, this);
}

void CCustomerView::OnBatchModifyColumn(const QString& value, const QString& column)
{
    // As with deletion, the count line follows only a change that reports true.
    if (BatchModifyCustomerColumn(m_list, value, column))
        RefreshCountLine();
}

void CCustomerView::OnPopupMenuSettings()
{
    const QString file = m_list->iniPath;
    CDialogCustomerPopupMenuSet dialog(this);
    // A file without the key gives choice 0. The choice is written back as decimal text, which
    // this call reads as a number next time; leaving the dialog without OK keeps the stored value.
    dialog.choice = GetProfileInt(file, QStringLiteral("PopupSet"), QStringLiteral("DefaultMenu"), 0);
    if (ExecModal(&dialog) == IDOK)
        WriteProfileString(file, QStringLiteral("PopupSet"), QStringLiteral("DefaultMenu"),
                           QString::number(dialog.choice));
}
