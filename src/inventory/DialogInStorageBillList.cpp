#include "inventory/DialogInStorageBillList.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/DialogInStorageBill.h"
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

#include <map>

namespace {

// The quantities of the purchase's kind-6 lines per product, all or only the booked ones.
std::map<int, double> StockedPerProduct(int purchaseid, bool bookedOnly)
{
    std::map<int, double> sums;
    if (!g_currentUser.loggedIn)
        return sums;
    std::vector<InStorageInfo> lines;
    const QString where = bookedOnly ? QStringLiteral("puchaseid = ? and type = 6 and isproc = 1")
                                     : QStringLiteral("puchaseid = ? and type = 6");
    if (!QueryRowsWhere(where, {purchaseid}, &lines))
        return sums;
    for (const InStorageInfo& l : lines)
        sums[l.productid] += l.innum * l.unitpercent;
    return sums;
}

InStorageInfo StockLineOf(const PurchaseInfo& purchase, const PurchaseProductInfo& p, double num)
{
    InStorageInfo l;
    l.productid = p.productid;
    l.productname = p.productname;
    l.productno = p.productno;
    l.specs = p.specs;
    l.producttype = p.producttype;
    l.summary = p.summary;
    l.unitid = p.unitid;
    l.perprice = p.perprice;
    l.discount = p.discount;
    l.totalprice = p.totalprice;
    l.productunit = p.unit;
    l.innum = num;
    const QString selfdefs[12] = {p.selfdef0, p.selfdef1, p.selfdef2, p.selfdef3, p.selfdef4,  p.selfdef5,
                                  p.selfdef6, p.selfdef7, p.selfdef8, p.selfdef9, p.selfdef10, p.selfdef11};
    for (int i = 0; i < 12; ++i)
        *StockLineSelfField(l, i) = selfdefs[i];
    l.productpic = p.picpath;
    l.supplierorcustomer = purchase.supplier;
    l.puchaseid = purchase.purchaseid;
    l.tradepurchaseno = purchase.purchaseno;
    l.customersupplyerid = purchase.customerid;
    l.type = StockPurchaseIn;
    l.addpersion = g_currentUser.name;
    return l;
}

} // namespace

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
    connect(list, &ReportControl::itemClicked, this, [this](ReportRecord* r, int) { OnBillClick(r); });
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
    bills.clear();
    if (g_currentUser.loggedIn &&
        !QueryRowsWhere(QStringLiteral("asspurchaseid = ?"), {purchase.purchaseid}, &bills))
        ShowMessage(QStringLiteral("查询数据库 instoragebill失败"));
    FillBillRows();
    products = LoadPurchaseProducts(purchase.purchaseid);
}

void CDialogInStorageBillList::FillBillRows()
{
    list->ResetContent();
    for (const InStorageBillInfo& b : bills)
        list->AddRecord(new CMessageRecordInstorageBill(b));
    list->Populate();
    selectedRow = -1;
}

void CDialogInStorageBillList::OnBillClick(ReportRecord* record)
{
    selectedRow = record ? record->GetIndex() : -1;
}

void CDialogInStorageBillList::OnAddBill()
{
    const std::map<int, double> onBills = StockedPerProduct(purchase.purchaseid, false);
    std::vector<InStorageInfo> lines;
    for (const PurchaseProductInfo& p : products) {
        const auto found = onBills.find(p.productid);
        const double stocked = found == onBills.end() ? 0.0 : found->second;
        if (!QuantityCovers(stocked, p.num))
            lines.push_back(StockLineOf(purchase, p, p.num - stocked));
    }
    if (lines.empty() &&
        ShowMessage(QStringLiteral("已经入库完毕，是否继续入库"), MB_YESNO, PromptCaption()) != IDYES)
        return;
    CDialogInStorageBill dialog(this);
    dialog.assPurchaseText = purchase.purchaseno;
    dialog.assPurchaseId = purchase.purchaseid;
    dialog.inKind = StockPurchaseIn;
    dialog.supplierName = purchase.supplier;
    dialog.supplierId = purchase.customerid;
    dialog.lines = lines;
    if (!RunStoringEditor(dialog, StoreInStorageBill, QStringLiteral("保存入库单失败")))
        return;
    bills.push_back(dialog.billInfo);
    list->AddRecord(new CMessageRecordInstorageBill(dialog.billInfo));
    list->Populate();
    UpdatePurchaseStockState();
}

void CDialogInStorageBillList::OnModifyBill()
{
    auto* record = selectedRow < 0 || selectedRow >= list->GetRecords()->GetCount()
                       ? nullptr
                       : dynamic_cast<CMessageRecordInstorageBill*>(list->GetRecords()->GetAt(selectedRow));
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const int row = selectedRow;
    InStorageBillInfo bill;
    record->GetInfo(row, &bill);
    CDialogInStorageBill dialog(this);
    dialog.isModify = 1;
    dialog.billInfo = bill;
    dialog.lines = LoadInStorageLines(bill.instoragebillid, StockPurchaseIn);
    if (!RunStoringEditor(dialog, StoreInStorageBill, QStringLiteral("保存入库单失败")))
        return;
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
    std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty() && selectedRow >= 0 && selectedRow < list->GetRecords()->GetCount())
        selected.push_back(list->GetRecords()->GetAt(selectedRow));
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        auto* record = dynamic_cast<CMessageRecordInstorageBill*>(*it);
        if (!record)
            continue;
        InStorageBillInfo bill;
        record->GetInfo(record->GetIndex(), &bill);
        if (!DeleteInStorageBillWithLines(bill.instoragebillid)) {
            ShowMessage(QStringLiteral("删除入库单失败"));
            continue;
        }
        std::erase_if(bills,
                      [&](const InStorageBillInfo& b) { return b.instoragebillid == bill.instoragebillid; });
    }
    FillBillRows();
    UpdatePurchaseStockState();
}

bool CDialogInStorageBillList::UpdatePurchaseStockState()
{
    const std::map<int, double> booked = StockedPerProduct(purchase.purchaseid, true);
    int needinstorage = 0;
    for (const PurchaseProductInfo& p : products) {
        const auto found = booked.find(p.productid);
        if (!QuantityCovers(found == booked.end() ? 0.0 : found->second, p.num)) {
            needinstorage = 1;
            break;
        }
    }
    // "完成" only for a paid purchase wholly in stock; a purchase under audit stays so.
    int status = purchase.purchasestatus;
    if (status != 1)
        status = purchase.haspaid != 0 && needinstorage == 0 ? 2 : 0;
    if (SetPurchaseInStorageState(needinstorage, status, purchase.purchaseid) != 1) {
        ShowMessage(QStringLiteral("保存采购单失败"));
        return false;
    }
    purchase.needinstorage = needinstorage;
    purchase.purchasestatus = status;
    return true;
}
