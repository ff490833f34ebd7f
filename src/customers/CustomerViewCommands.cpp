// The customer view's editing commands: delete, the right-click menu, the batch column change
// and the double-click setting.
#include "customers/CustomerList.h"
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
    if (!HasRight(&RightsInfo::deleteCustomer)) {
        ShowMessage(QStringLiteral("你没有权限删除客户数据"));
        return;
    }
    if (list->GetSelectedRecords().empty()) {
        ShowMessage(SelectFirstText());
        return;
    }
    if (ShowMessage(QStringLiteral("您确定要删除？"), MB_YESNO, PromptCaption()) != IDYES)
        return;
    std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    QStringList failed;
    // By id: each customer and its contact persons go together, or neither does.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        CMessageRecordCustomer* record = CCustomerList::CustomerRecord(*it);
        if (!record)
            continue;
        const CustomerInfo c = list->InfoOf(record);
        DbTransaction transaction;
        const bool deleted = transaction.ok() && DeleteCustomer(c.customerid) == 1 &&
                             DeleteCustomerContactors(c.customerid) && transaction.Commit();
        if (!deleted) {
            failed << c.companyname;
            continue;
        }
        list->GetRecords()->RemoveAt(record->GetIndex());
    }
    list->Populate();
    RefreshCountLine();
    if (!failed.isEmpty())
        ShowMessage(QStringLiteral("删除客户失败: %1").arg(failed.join(QStringLiteral(", "))));
}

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
    QMenu* batch = menu->addMenu(QStringLiteral("批量修改列"));
    for (const CustomerColumnInfo& entry : list->catalogue) {
        if (entry.columntype != 1 || entry.listctrlcolumnname.trimmed().isEmpty())
            continue;
        batch->addAction(entry.listctrlcolumnname)->setData(entry.listctrlcolumnsid + kBatchCommandBase);
    }
    batch->setEnabled(!batch->isEmpty());
    // The commands of the view's own menu that no button carries.
    menu->addSeparator();
    menu->addAction(QStringLiteral("共享给"))->setData(ID_SHARE);
    menu->addAction(QStringLiteral("查找客户"))->setData(ID_FIND_CUSTOMER);
    menu->addAction(QStringLiteral("设置"))->setData(ID_POPUP_SETTINGS);
    return menu;
}

void CCustomerView::OnReportRightClick(const QPoint& globalPos)
{
    std::unique_ptr<QMenu> menu(BuildPopupMenu(this));
    if (QAction* chosen = menu->exec(globalPos))
        RunPopupCommand(chosen->data().toInt());
}

void CCustomerView::RunPopupCommand(int command)
{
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
    const int id = command - kBatchCommandBase;
    if (id <= 0)
        return;
    for (const CustomerColumnInfo& entry : list->catalogue) {
        if (entry.listctrlcolumnsid != id)
            continue;
        CDialogModifyCustomerColumnContent dialog(this);
        dialog.prompt = QStringLiteral("请为%1选择新的内容").arg(entry.listctrlcolumnname);
        dialog.dbColumn = entry.databasecolumnname;
        dialog.columnCaption = entry.listctrlcolumnname;
        dialog.treeType = 0;
        if (ExecModal(&dialog) == IDOK)
            OnBatchModifyColumn(dialog.chosenValue, entry.databasecolumnname);
        return;
    }
}

void CCustomerView::OnBatchModifyColumn(const QString& value, const QString& column)
{
    if (!HasRight(&RightsInfo::modifyCustomer)) {
        ShowMessage(QStringLiteral("你没有权限修改客户数据"));
        return;
    }
    const bool admin = g_currentUser.IsAdministrator();
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        CMessageRecordCustomer* record = CCustomerList::CustomerRecord(*it);
        if (!record)
            continue;
        const CustomerInfo c = list->InfoOf(record);
        if (c.seller.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersCustomer)) {
            ShowMessage(QStringLiteral("你没有权限修改他人的客户数据"));
            return;
        }
        if (c.seller.trimmed().isEmpty() && !admin) {
            ShowMessage(QStringLiteral("只有管理员有权修改共享客户"));
            return;
        }
        if (UpdateCustomerColumn(column, value, c.customerid) != 1) {
            ShowMessage(CustomerWriteFailedText());
            return;
        }
        record->SetCustomerCellByColumn(record->GetIndex(), value, column);
    }
    RefreshCountLine();
}

void CCustomerView::OnPopupMenuSettings()
{
    const QString file = list->iniPath;
    CDialogCustomerPopupMenuSet dialog(this);
    dialog.choice = GetProfileInt(file, QStringLiteral("PopupSet"), QStringLiteral("DefaultMenu"), 0);
    if (ExecModal(&dialog) == IDOK)
        WriteProfileString(file, QStringLiteral("PopupSet"), QStringLiteral("DefaultMenu"),
                           QString::number(dialog.choice));
}
