/*
 * Serves the lists that show delivery bills: it sets up their columns, writes bills into rows and
 * reads them back, and opens the editor on a bill to change or view it. Rows are
 * CMessageRecordDelivery objects, and a record of another type is passed over. A bill with an
 * empty delivery time is treated as a plan, and its time cell becomes a link to confirm the
 * delivery. The file also hands customers over to a new owner in one transaction.
 */
#include "delivery/DeliveryRecords.h"

#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "customers/DialogSelectSeller.h"
#include "data/CurrentUser.h"
#include "data/CustomerListHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/SalesHelpers.h"
#include "data/SharedHelpers.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DialogDelivery.h"
#include "lists/MessageRecordDelivery.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"

#include <QDate>

#include <algorithm>
#include <memory>

namespace {

// Position of 发货时间 in DeliveryBillColumns, counted from 0. It has to follow when columns are
// moved.
constexpr int kTimeCell = 1;

} // namespace

void ShowLinkedRows(ReportControl* list)
{
    list->EnableMarkup(true);
    list->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
    list->SetFixedRowHeight(true);
}

std::vector<ReportColumnInfo> DeliveryBillColumns()
{
    static const char16_t* const captions[] = {
        u"应发时间", u"发货时间", u"收货单位", u"关联交易", u"联系人",     u"联系电话",     u"传真",
        u"收货地址", u"发货金额", u"发货数目", u"发货人",   u"发货人电话", u"预期到货时间", u"实际到货时间",
        u"发货方式", u"发货编号", u"物流公司", u"物流单号", u"邮寄费用",   u"添加人",       u"备注"};
    std::vector<ReportColumnInfo> columns;
    for (const char16_t* caption : captions) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        // Taken before the push, the size is the column's own position: 0 for 应发时间, 20 for 备注. The
        // order of the captions therefore decides which cell of a record each column shows.
        c.itemIndex = static_cast<int>(columns.size());
        columns.push_back(c);
    }
    return columns;
}

void SetDeliveryRecord(ReportRecord* record, const DeliveryInfo& bill)
{
    auto* row = dynamic_cast<CMessageRecordDelivery*>(record);
    if (!row)
        return;
    // The row keeps its own index and gets new contents. The link is set afterwards and just for a
    // plan; with a delivery time the cell stays as SetInfo left it.
    row->SetInfo(row->GetIndex(), bill);
    if (bill.deliverytime.isEmpty())
        if (ReportRecordItem* item = row->GetItem(kTimeCell))
            item->SetCaption(ReportMarkup::HyperlinkBlock(ConfirmDeliveryLinkText()));
}

ReportRecord* AddDeliveryRecord(ReportControl* list, const DeliveryInfo& bill)
{
    auto* record = list->AddRecord(new CMessageRecordDelivery(bill));
    if (bill.deliverytime.isEmpty())
        if (ReportRecordItem* item = record->GetItem(kTimeCell))
            item->SetCaption(ReportMarkup::HyperlinkBlock(ConfirmDeliveryLinkText()));
    return record;
}

ReportRecord* SelectedDeliveryRecord(const ReportControl* list)
{
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    ReportRecord* focused = list->GetFocusedRecord();
    // Focus may rest on a row outside the selection. With A focused and B and C selected, A is
    // dropped and B, the first selected, is used; with nothing selected the result is null.
    if (focused && std::find(selected.begin(), selected.end(), focused) == selected.end())
        focused = nullptr;
    ReportRecord* record = focused ? focused : (selected.empty() ? nullptr : selected.front());
    return dynamic_cast<CMessageRecordDelivery*>(record) ? record : nullptr;
}

// A null record or one of another type gives a DeliveryInfo nobody has filled in.
DeliveryInfo DeliveryOfRecord(const ReportRecord* record)
{
    DeliveryInfo bill;
    if (const auto* row = dynamic_cast<const CMessageRecordDelivery*>(record))
        row->GetInfo(row->GetIndex(), &bill);
    return bill;
}

// On OK the bill takes over the editor's values and the result is true; on cancel it stays
// untouched, so the caller can leave its row alone.
bool ModifyDeliveryBill(QWidget* parent, DeliveryInfo& bill)
{
    // The stored bill, whole; the row's copy when it is gone.
    DeliveryInfo stored = LoadDelivery(bill.deliveryid);
    if (stored.deliveryid == 0)
        stored = bill;
    CDialogDelivery editor(parent);
    editor.isModify = 1;
    // Judged by the stored bill, as the row's copy may be older: a bill delivered in the meantime
    // no longer opens as a plan.
    editor.isPlan = stored.deliverytime.isEmpty() ? 1 : 0;
    editor.delivery = stored;
    editor.lines = LoadDeliveryProductsOfDelivery(stored.deliveryid);
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    bill = editor.delivery;
    return true;
}

// Looks the bill up by id with no copy to fall back on, and ignores how the editor was closed,
// since nothing is taken from it.
void ViewDeliveryBill(QWidget* parent, int deliveryid)
{
    CDialogDelivery editor(parent);
    editor.isModify = 1;
    editor.viewOnly = true;
    editor.delivery = LoadDelivery(deliveryid);
    editor.lines = LoadDeliveryProductsOfDelivery(deliveryid);
    editor.OnInitDialog();
    ExecModal(&editor);
}

void AssignCustomersToAfterSalesPerson(QWidget* parent, const std::vector<int>& customerIds)
{
    if (!HasRight(&RightsInfo::assignCustomerToDept)) {
        ShowMessage(QStringLiteral("你没有权限指定领用人"));
        return;
    }
    CDialogSelectSeller dialog(parent);
    dialog.showShareBox = 1;
    if (ExecModal(&dialog) != IDOK)
        return;
    // A customer on several rows is written once: shared with the seller it had before any
    // owner changes, so no row can share it with its new owner instead.
    std::vector<int> customers;
    // Ids of 0 or below are dropped along with repeats, so 5, 0, 5, 8 becomes 5, 8.
    for (const int id : customerIds)
        if (id > 0 && std::find(customers.begin(), customers.end(), id) == customers.end())
            customers.push_back(id);
    if (customers.empty())
        return;
    const QString owner = dialog.chosenOwner;
    // Each failing step returns before Commit, so the shares and the new owners are committed
    // together or not at all.
    const auto write = [&] {
        DbTransaction transaction;
        if (!transaction.ok())
            return false;
        if (dialog.shareToSeller)
            for (const int id : customers)
                if (!g_localDb.Execute(
                        QStringLiteral("update customers set isshare = seller where customerid = ?"), {id}))
                    return false;
        // A result other than 1 counts as failure, so a single customer that can't be updated
        // stops the whole batch.
        for (const int id : customers)
            if (UpdateCustomerColumn(QStringLiteral("seller"), owner, id) != 1)
                return false;
        return transaction.Commit();
    };
    // Success is silent and nothing is returned, so a caller can't tell a finished assignment from
    // a cancelled or failed one.
    if (!write())
        ShowMessage(CustomerWriteFailedText());
}

// An invalid date gives an empty text.
QString DeliveryListDay(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}
