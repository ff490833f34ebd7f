/*
 * Lists the in-storage bills of one purchase and lets the user add, modify and delete them. The
 * caller sets purchase before OnInitDialog, because its id selects both the bills and the
 * products. Adding and modifying go through the bill editor and touch just the row concerned,
 * while deleting rebuilds the whole list from bills. Each successful store, and each confirmed
 * deletion, ends by refreshing the stock-in state in purchase, which the caller reads afterwards.
 */
#include "inventory/DialogInStorageBillList.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/ListSelection.h"
#include "inventory/PurchaseStockState.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordInstorageBill.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CDialogInStorageBillList::CDialogInStorageBillList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("入库单"));
    list = new CMyReport(this);
    list->iniPath = ConfigPath(QStringLiteral("instoragebill.ini")); // read, never written here
    list->SetMultipleSelection(true);
    auto* add = new QPushButton(QStringLiteral("生成入库单"), this);
    auto* modify = new QPushButton(QStringLiteral("修改入库单"), this);
    auto* remove = new QPushButton(QStringLiteral("删除入库单"), this);
    connect(add, &QPushButton::clicked, this, &CDialogInStorageBillList::OnAddBill);
    connect(modify, &QPushButton::clicked, this, &CDialogInStorageBillList::OnModifyBill);
    connect(remove, &QPushButton::clicked, this, &CDialogInStorageBillList::OnDeleteBill);
    // OnModifyBill works on the selected record, so the record clicked is made the current one
    // first.
    connect(list, &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        OnBillClick(r);
        OnModifyBill();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(modify);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(buttons);
    outer->addWidget(list, 1);
    resize(900, 420);
}

void CDialogInStorageBillList::OnInitDialog()
{
    list->LoadColumnLayout();
    billColumns = SetUpListColumns(
        list, CaptionColumns({u"入库主题", u"入库单号", u"状态", u"仓库名称", u"填单人", u"供应商",
                              u"关联采购", u"关联退货", u"填单时间", u"入库时间", u"入库人", u"备注"}));
    // Without a login nothing is queried, and the list stays empty without a message.
    bills.clear();
    if (g_currentUser.loggedIn &&
        !QueryRowsWhere(QStringLiteral("asspurchaseid = ?"), {purchase.purchaseid}, &bills))
        ShowMessage(QStringLiteral("查询数据库 instoragebill失败"));
    FillBillRows();
    // Loaded once; OnAddBill works out from these products what is still to be stocked.
    products = LoadPurchaseProducts(purchase.purchaseid);
}

void CDialogInStorageBillList::FillBillRows()
{
    // Emptied first, since a refill after a deletion would otherwise add the remaining bills a
    // second time.
    list->ResetContent();
    for (const InStorageBillInfo& b : bills)
        list->AddRecord(new CMessageRecordInstorageBill(b));
    list->Populate();
}

void CDialogInStorageBillList::OnBillClick(ReportRecord* record)
{
    if (record)
        list->SetFocusedRecord(record);
}

void CDialogInStorageBillList::OnAddBill()
{
    // No lines means nothing of the purchase is left to put on a bill. The question is asked only
    // then, and a yes opens the editor without lines.
    const std::vector<InStorageInfo> lines = PurchaseLinesToStock(purchase, products);
    if (lines.empty() &&
        ShowMessage(QStringLiteral("已经入库完毕，是否继续入库"), MB_YESNO, PromptCaption()) != IDYES)
        return;
    CDialogInStorageBill dialog(this);
    // These set the editor's working members rather than billInfo, because FillBill copies them
    // into the bill when it is ended.
    dialog.assPurchaseText = purchase.purchaseno;
    dialog.assPurchaseId = purchase.purchaseid;
    dialog.inKind = StockPurchaseIn;
    dialog.supplierName = purchase.supplier;
    dialog.supplierId = purchase.customerid;
    dialog.lines = lines;
    // On false the method leaves both bills and the list as they were.
    if (!RunStoringEditor(dialog, StoreInStorageBillOfPurchase, QStringLiteral("保存入库单失败")))
        return;
    bills.push_back(dialog.billInfo);
    list->AddRecord(new CMessageRecordInstorageBill(dialog.billInfo));
    list->Populate();
    UpdatePurchaseStockState();
}

void CDialogInStorageBillList::OnModifyBill()
{
    auto* record = SelectedRecordOf<CMessageRecordInstorageBill>(list);
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const int row = record->GetIndex();
    InStorageBillInfo bill;
    record->GetInfo(row, &bill);
    CDialogInStorageBill dialog(this);
    // The purchase link, supplier and kind need no presetting here: with isModify set, the editor
    // takes them from billInfo.
    dialog.isModify = 1;
    // The bill as stored now: whether it was taken into stock is what is stored, not the row.
    dialog.billInfo = StoredRowOf(bill);
    dialog.lines = LoadInStorageLines(bill.instoragebillid, StockPurchaseIn);
    if (!RunStoringEditor(dialog, StoreInStorageBillOfPurchase, QStringLiteral("保存入库单失败")))
        return;
    // The row takes over the bill as the editor left it, without another query.
    record->SetInfo(row, dialog.billInfo);
    list->Populate();
    UpdatePurchaseStockState();
}

void CDialogInStorageBillList::OnDeleteBill()
{
    if (!g_currentUser.IsAdministrator() && !HasRight(&RightsInfo::editProductsAndStorages)) {
        ShowMessage(QStringLiteral("您没有权限删除入库记录"));
        return;
    }
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    // Bills are deleted one by one, so a failure is reported and the rest still go on. With three
    // selected and the second failing, two are gone and one stays listed.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        auto* record = dynamic_cast<CMessageRecordInstorageBill*>(*it);
        if (!record)
            continue;
        InStorageBillInfo bill;
        record->GetInfo(record->GetIndex(), &bill);
        if (!DeleteInStorageBillOfPurchase(bill.instoragebillid)) {
            ShowMessage(QStringLiteral("删除入库单失败"));
            continue;
        }
        // Matched by id, because the position of a row in the list need not be its position in
        // bills.
        std::erase_if(bills,
                      [&](const InStorageBillInfo& b) { return b.instoragebillid == bill.instoragebillid; });
    }
    // The list is rebuilt only after the loop, as selected still points to its records until then.
    FillBillRows();
    UpdatePurchaseStockState();
}

// The leading :: is needed because this member hides the free function of the same name. Adding,
// modifying and deleting ignore the result, since a failure has already been shown here.
bool CDialogInStorageBillList::UpdatePurchaseStockState()
{
    // The stores above worked the state out with the bill; this reads it back for the caller.
    if (!::UpdatePurchaseStockState(purchase)) {
        ShowMessage(QStringLiteral("保存采购单失败"));
        return false;
    }
    return true;
}
