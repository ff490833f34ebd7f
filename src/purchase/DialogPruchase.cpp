/*
 * Edits one purchase: its heading fields and a grid of product lines are filled from a bill, read
 * back into records, checked and stored. The bill, its lines and the mode must be set before
 * OnInitDialog, which fills the widgets and, for a change, snapshots what the untouched form
 * gives. Line edits end in RecalcTotals, which refreshes the two sums shown. FormBill turns the
 * widgets into records without altering the dialog; printing uses them directly, while StoreBill
 * first compares them with the snapshots so that unedited columns keep their stored values.
 */
#include "purchase/DialogPruchase.h"

#include "common/BillKinds.h"
#include "common/BillLineGrid.h"
#include "common/SplitPrintButton.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/CurrentUser.h"
#include "data/KeptColumns.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "delivery/DeliveryForms.h"
#include "inventory/ListSelection.h"
#include "lists/BillLineNumberItem.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordPurchaseProduct.h"
#include "lists/MyReport.h"
#include "lists/TypedNumbers.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProductUnit.h"
#include "products/DialogSelectProduct.h"
#include "purchase/DialogSupplierQuery.h"
#include "purchase/PurchaseBillKinds.h"
#include "purchase/PurchaseStore.h"
#include "sales/ProductLineStart.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The item index the two unit handlers react to; a button press or typed text in another cell is
// passed over by them.
constexpr int kUnitCell = 4;

// A stored time, or now when it is none.
QDate StoredDayOrToday(const QString& text)
{
    const QDateTime parsed = ParseStoredDateTime(text);
    return parsed.isValid() ? parsed.date() : Now().date();
}

// The picked day with the stored time of day when the day is the stored one (an edit that left
// the date alone keeps its time); a new or changed day takes `clock`, the time the editor opened.
QString TimeText(const QDateEdit* picker, const QString& stored, const QTime& clock)
{
    // Stored "2024-03-05 14:20:00" with the picker still on 5 March comes back character for
    // character. Moved to 6 March in an editor opened at 09:15:30, it gives "2024-03-06 09:15:30".
    // Since `clock` is fixed for the life of the dialog, two readings of an untouched form give
    // the same text, which the comparison in StoreBill relies on.
    const QDateTime was = ParseStoredDateTime(stored);
    if (was.isValid() && was.date() == picker->date())
        return stored;
    return QDateTime(picker->date(), clock).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Nothing when the total is beyond what the cents keep; PurchaseLineMoney names it then.
LineMoney PurchaseLineMoney(const PurchaseProductInfo& l)
{
    return LineMoneyOf(LineTotalCaption(), l.perprice, l.num, l.discount, DiscountScale::Percent,
                       l.unitpercent);
}

std::optional<Money> PurchaseLineTotal(const PurchaseProductInfo& l)
{
    return PurchaseLineMoney(l).total;
}

// The caption of a purchase's amount, the sum of its lines' totals.
QString PurchaseTotalCaption()
{
    return QStringLiteral("采购金额");
}

} // namespace

// Builds and connects the widgets with the defaults of a new purchase: the current user as buyer,
// paid and stocked in both set to yes. No bill is read here, since its data is put into the public
// members after construction; OnInitDialog then overwrites these defaults for a stored purchase.
CDialogPruchase::CDialogPruchase(QWidget* parent)
    : CLineBillEditor(kPrintPurchase, QStringLiteral("dlgPurchase.ini"), QStringLiteral("CG: "), parent),
      addPerson(g_currentUser.name), m_clock(Now().time())
{
    setWindowTitle(QStringLiteral("采购信息"));
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    auto edit = [this] { return new QLineEdit(this); };
    titleEdit = edit();
    numberEdit = edit();
    supplierEdit = edit();
    supplierEdit->setReadOnly(true);
    supplierButton = new QPushButton(QStringLiteral("查询"), this);
    contactEdit = edit();
    phoneEdit = edit();
    faxEdit = edit();
    countEdit = edit();
    countEdit->setReadOnly(true);
    amountEdit = edit();
    amountEdit->setReadOnly(true);
    purchaseDate = DayPicker(this);
    statusCombo = new QComboBox(this);
    statusCombo->addItems({QStringLiteral("正在执行"), QStringLiteral("正在审核"), QStringLiteral("完成")});
    doneDate = DayPicker(this);
    buyerEdit = edit();
    buyerEdit->setText(g_currentUser.name);
    storageCombo = new QComboBox(this);
    paidYes = new QRadioButton(QStringLiteral("是"), this);
    paidNo = new QRadioButton(QStringLiteral("否"), this);
    auto* paidGroup = new QButtonGroup(this);
    paidGroup->addButton(paidYes);
    paidGroup->addButton(paidNo);
    paidYes->setChecked(true);
    inStorageYes = new QRadioButton(QStringLiteral("是"), this);
    inStorageNo = new QRadioButton(QStringLiteral("否"), this);
    inStorageGroup = new QButtonGroup(this);
    // The button ids are the values of needinstorage themselves, so yes is 0 and no is 1, the
    // reverse of haspaid, where yes is 1. Changing an id would change the meaning of stored
    // purchases.
    inStorageGroup->addButton(inStorageYes, 0);
    inStorageGroup->addButton(inStorageNo, 1);
    inStorageYes->setChecked(true);
    assCustomerEdit = edit();
    assCustomerEdit->setReadOnly(true);
    assCustomerButton = new QPushButton(QStringLiteral("..."), this);
    assCustomerButton->setFixedWidth(36);
    orderCombo = new QComboBox(this);

    auto withButton = [this](QWidget* field, QPushButton* button) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(field, 1);
        box->addWidget(button);
        return box;
    };
    auto radios = [](QRadioButton* a, QRadioButton* b) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(a);
        box->addWidget(b);
        box->addStretch();
        return box;
    };
    head->addWidget(label(u"采购主题："), 0, 0);
    head->addWidget(titleEdit, 0, 1);
    head->addWidget(label(u"采购单号："), 0, 2);
    head->addWidget(numberEdit, 0, 3);
    head->addWidget(label(u"供应商："), 1, 0);
    head->addLayout(withButton(supplierEdit, supplierButton), 1, 1);
    head->addWidget(label(u"联系人："), 1, 2);
    head->addWidget(contactEdit, 1, 3);
    head->addWidget(label(u"联系电话："), 2, 0);
    head->addWidget(phoneEdit, 2, 1);
    head->addWidget(label(u"传真："), 2, 2);
    head->addWidget(faxEdit, 2, 3);
    head->addWidget(label(u"采购数目："), 3, 0);
    head->addWidget(countEdit, 3, 1);
    head->addWidget(label(u"采购金额："), 3, 2);
    head->addWidget(amountEdit, 3, 3);
    head->addWidget(label(u"采购日期："), 4, 0);
    head->addWidget(purchaseDate, 4, 1);
    head->addWidget(label(u"采购状态："), 4, 2);
    head->addWidget(statusCombo, 4, 3);
    head->addWidget(label(u"交货日期："), 5, 0);
    head->addWidget(doneDate, 5, 1);
    head->addWidget(label(u"采购人："), 5, 2);
    head->addWidget(buyerEdit, 5, 3);
    head->addWidget(label(u"入库仓库："), 6, 0);
    head->addWidget(storageCombo, 6, 1);
    head->addWidget(label(u"是否付款："), 6, 2);
    head->addLayout(radios(paidYes, paidNo), 6, 3);
    head->addWidget(label(u"是否入库："), 7, 0);
    head->addLayout(radios(inStorageYes, inStorageNo), 7, 1);
    head->addWidget(label(u"关联订单客户："), 8, 0);
    head->addLayout(withButton(assCustomerEdit, assCustomerButton), 8, 1);
    head->addWidget(label(u"订单编号："), 8, 2);
    head->addWidget(orderCombo, 8, 3);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(50);
    head->addWidget(label(u"备注："), 9, 0, Qt::AlignTop);
    head->addWidget(summaryEdit, 9, 1, 1, 3);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    top->addLayout(head);

    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(label(u"产品信息："));
    addProductButton = new QPushButton(QStringLiteral("添加产品"), this);
    deleteProductButton = new QPushButton(QStringLiteral("删除产品"), this);
    printButton = MakePrintButton(QStringLiteral("打印采购单"));
    templateButton = new QPushButton(QStringLiteral("设置采购单"), this);
    lineButtons->addStretch();
    lineButtons->addWidget(addProductButton);
    lineButtons->addWidget(deleteProductButton);
    lineButtons->addWidget(printButton);
    lineButtons->addWidget(templateButton);
    top->addLayout(lineButtons);
    top->addWidget(MakeLineGrid(), 1);
    KeepLineMoney<CMessageRecordPurchaseProduct>(lineGrid, &lines, PurchaseLineMoney, PurchaseTotalCaption());

    auto* bottom = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    top->addLayout(bottom);
    // Enter in one of the line edits must not press a button, as an auto-default button of a
    // QDialog would be.
    for (QPushButton* b : {supplierButton, assCustomerButton, addProductButton, deleteProductButton,
                           templateButton, okButton, cancelButton})
        b->setAutoDefault(false);

    connect(okButton, &QPushButton::clicked, this, &CBillEditor::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(supplierButton, &QPushButton::clicked, this, &CDialogPruchase::OnChooseSupplier);
    connect(assCustomerButton, &QPushButton::clicked, this, &CDialogPruchase::OnChooseCustomer);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so code
    // that refills the combo has to set assTradeId itself, as OnChooseCustomer does.
    connect(orderCombo, &QComboBox::activated, this, &CDialogPruchase::OnOrderSelChange);
    connect(addProductButton, &QPushButton::clicked, this, &CDialogPruchase::OnAddProduct);
    connect(deleteProductButton, &QPushButton::clicked, this, &CDialogPruchase::OnDeleteProduct);
    connect(templateButton, &QPushButton::clicked, this, &CBillEditor::OnPrintSettings);
    resize(900, 720);
}

CDialogPruchase::~CDialogPruchase() = default;

// Offers the storage names with the first one selected. A failed query is reported and does not
// stop the dialog; with no storages the combo has no selection, and FormBill then reads an empty
// name.
void CDialogPruchase::LoadStorageNames()
{
    storageCombo->clear();
    storages.clear();
    if (!QueryRowsWhere(QStringLiteral("1 = 1"), {}, &storages))
        ShowMessage(QStringLiteral("查询数据库 storage失败"));
    for (const StorageNameInfo& s : storages)
        storageCombo->addItem(s.storagename);
    storageCombo->setCurrentIndex(storages.empty() ? -1 : 0);
}

void CDialogPruchase::OnInitDialog()
{
    // A second call would draw another purchase number and overwrite what the user has typed, so
    // it does nothing.
    if (m_initialised)
        return;
    m_initialised = true;
    lineGrid->iniPath = ConfigPath(QStringLiteral("dlgPurchase.ini"));
    lineGrid->LoadColumnLayout();
    // Each triple ties a product column to the caption and the purchase line field it stands for
    // here, for example costprice to "数目" and purchasenum.
    const std::vector<ReportColumnInfo> defs =
        ProductLineColumns({"productpic", "curstorage", "minnum", "remindmax", "maxnum"},
                           {{"costprice", QStringLiteral("数目"), "purchasenum"},
                            {"declareprice", QStringLiteral("单价"), "perprice"},
                            {"isused", QStringLiteral("折扣"), "discount"},
                            {"remindmin", QStringLiteral("总价"), "totalprice"}},
                           [](const QString& dbname) { return BillLineCellOf(dbname, 4); });
    lineGrid->RebuildColumns(defs);
    lineColumns = lineGrid->ApplyColumnLayout(defs);
    LoadStorageNames();

    if (modifyMode == 1 || viewOnly) {
        const PurchaseInfo& p = purchase;
        // The combo has three entries, so a stored status of 5 is shown as 2 and one of -1 as 0.
        // The stored value is not lost by this: StoreBill puts it back while the user leaves the
        // combo alone.
        statusCombo->setCurrentIndex(std::clamp(p.purchasestatus, 0, 2));
        addPerson = p.addpersion;
        contactEdit->setText(p.contactor);
        faxEdit->setText(p.fax);
        phoneEdit->setText(p.phone);
        buyerEdit->setText(p.purchasepersion);
        summaryEdit->setPlainText(p.summary);
        supplierEdit->setText(p.supplier);
        doneDate->setDate(StoredDayOrToday(p.donetime));
        purchaseDate->setDate(StoredDayOrToday(p.purchasetime));
        supplierId = p.customerid;
        (p.haspaid != 0 ? paidYes : paidNo)->setChecked(true);
        titleEdit->setText(p.purchasetilte);
        numberEdit->setText(p.purchaseno);
        // A stored name that is not among the loaded storages is added; otherwise findText below
        // would return -1, the combo would show nothing and the form would give an empty name. An
        // empty stored name is not added.
        if (storageCombo->findText(p.instoragename) < 0 && !p.instoragename.isEmpty())
            storageCombo->addItem(p.instoragename);
        storageCombo->setCurrentIndex(storageCombo->findText(p.instoragename));
        if (p.needinstorage == 0 || p.needinstorage == 1) {
            inStorageGroup->button(p.needinstorage)->setChecked(true);
        } else {
            // partly stocked in: neither choice; the stored state stays
            inStorageGroup->setExclusive(false);
            // An exclusive group refuses to uncheck its checked button, so exclusiveness is off
            // while both are cleared. It is turned on again so that a later click still leaves one
            // choice. Until then checkedId returns -1, which FormBill takes as "leave
            // needinstorage alone".
            inStorageYes->setChecked(false);
            inStorageNo->setChecked(false);
            inStorageGroup->setExclusive(true);
        }
        // The combo holds just the stored order number, while `orders` stays empty until a
        // customer is chosen. Picking that single entry therefore finds no order in
        // OnOrderSelChange, and the stored assTradeId remains.
        orderCombo->clear();
        orderCombo->addItem(p.asstradeno);
        assCustomerId = p.asscustomerid;
        assTradeId = p.asstradeid;
        assCustomerEdit->setText(p.asscustomername);
    } else {
        numberEdit->setText(counter.Draw());
    }
    // The copy has to precede FillLines and RecalcTotals, because the latter is given `lines` for
    // writing. The opened bill is taken after both, when the widgets hold what an untouched form
    // shows.
    m_storedLines = lines; // a line left as it was opened keeps its stored total
    FillLines();
    RecalcTotals();
    if (modifyMode == 1 && !viewOnly)
        m_openedBill = FormBill(&m_openedLines); // what the form gives of the stored bill untouched
    if (viewOnly) {
        lineGrid->AllowEdit(false);
        for (QPushButton* b : {supplierButton, assCustomerButton, addProductButton, deleteProductButton})
            b->hide();
        cancelButton->hide();
    }
}

void CDialogPruchase::FillLines()
{
    FillLineGrid<CMessageRecordPurchaseProduct>(lineGrid, lines);
}

// Returns a separate vector and leaves `lines` unchanged, so FormBill can write heading values
// into the result freely.
std::vector<PurchaseProductInfo> CDialogPruchase::GridLines() const
{
    return ReadLineGrid<CMessageRecordPurchaseProduct>(lineGrid, lines);
}

// Has to run after each change to the lines, because the two read-only fields are filled nowhere
// else. It passes the stored lines along so that an untouched line keeps its total. The count is
// shown with two decimals, 12.5 as 12.50, although the bill stores whole units.
void CDialogPruchase::RecalcTotals()
{
    const LineGridSums sums = RecalcLineGrid<CMessageRecordPurchaseProduct>(lineGrid, &lines, viewOnly,
                                                                            PurchaseLineTotal, m_storedLines);
    countEdit->setText(QString::asprintf("%.2f", sums.num));
    amountEdit->setText(sums.total.Text());
}

void CDialogPruchase::OnChooseSupplier()
{
    CDialogSupplierQuery chooser(this);
    chooser.selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    // Name and id are replaced together; the name field is read-only, so they cannot drift apart
    // by typing. The fax number stays as it was.
    supplierEdit->setText(chooser.chosenSupplier.suppliercomp);
    contactEdit->setText(chooser.chosenSupplier.contactorname);
    phoneEdit->setText(chooser.chosenSupplier.contactorphone);
    supplierId = chooser.chosenSupplier.suppliertabletid;
}

void CDialogPruchase::OnChooseCustomer()
{
    CustomerInfo chosen;
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    assCustomerId = chosen.customerid;
    // A customer without a company name is shown by the contact's name.
    assCustomerEdit->setText(chosen.companyname.isEmpty() ? chosen.contactor : chosen.companyname);
    // The new customer's orders replace the former ones, and the first is linked at once; a
    // customer with no orders gives a trade id of 0. Without this the purchase would still point
    // to an order of the previous customer.
    orders = LoadTransactionsOfCustomer(assCustomerId);
    orderCombo->clear();
    for (const TransactionBriefInfo& t : orders)
        orderCombo->addItem(t.sellno);
    orderCombo->setCurrentIndex(orders.empty() ? -1 : 0);
    assTradeId = orders.empty() ? 0 : orders.front().transactionid;
}

void CDialogPruchase::OnOrderSelChange(int index)
{
    if (index >= 0 && index < static_cast<int>(orders.size()))
        assTradeId = orders[static_cast<size_t>(index)].transactionid;
}

void CDialogPruchase::OnAddProduct()
{
    CDialogSelectProduct chooser(this);
    chooser.m_selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    AddProductLines<CMessageRecordPurchaseProduct>(
        lineGrid, &lines, chooser.m_selectedProducts, [](const ProductInfo& p) {
            PurchaseProductInfo l = StartLineAtCostPrice<PurchaseProductInfo>(p);
            // A total beyond what the cents keep has no value here, and the new line starts with
            // zero instead.
            l.totalprice = PurchaseLineTotal(l).value_or(Money()).ToDouble();
            return l;
        });
    RecalcTotals();
}

void CDialogPruchase::OnDeleteProduct()
{
    // With no record selected the index passed is -1, and the sums are recalculated only if a line
    // was really deleted.
    const ReportRecord* selected = SelectedRecordOf(lineGrid);
    if (!DeleteSelectedLine<CMessageRecordPurchaseProduct>(lineGrid, &lines,
                                                           selected ? selected->GetIndex() : -1))
        return;
    RecalcTotals();
}

void CDialogPruchase::OnUnitButton(ReportRecord* record, int itemIndex)
{
    if (itemIndex != kUnitCell || viewOnly)
        return;
    // The cast gives null for a record of another type. The line formula goes along because the
    // unit's percentage enters the line total, so a new unit can change the money; the sums are
    // refreshed when the call reports a change.
    if (ChangeLineUnit(
            lineGrid, &lines, dynamic_cast<CMessageRecordPurchaseProduct*>(record),
            [this](PurchaseProductInfo& line) {
                return ChooseLineUnit(this, line, &PurchaseProductInfo::unit);
            },
            PurchaseLineMoney, PurchaseTotalCaption()))
        RecalcTotals();
}

void CDialogPruchase::OnUnitTyped(ReportRecord* record, int itemIndex, const QString& text)
{
    if (itemIndex != kUnitCell || viewOnly)
        return;
    if (TypeLineUnit(lineGrid, &lines, dynamic_cast<CMessageRecordPurchaseProduct*>(record),
                     &PurchaseProductInfo::unit, text, PurchaseLineMoney, PurchaseTotalCaption()))
        RecalcTotals();
}

// Starts from a copy of the stored purchase, so columns the form does not show pass through
// unchanged. It validates nothing and reads line totals as they stand in the grid, which is why
// StoreBill calls RecalcTotals first. OnInitDialog and StoreBill both use it, so the two results
// differ where the user changed something. The lines are handed out if formLines is not null.
PurchaseInfo CDialogPruchase::FormBill(std::vector<PurchaseProductInfo>* formLines) const
{
    PurchaseInfo p = purchase;
    // Each line's total as the grid holds it: put by the formula when its figures changed
    // (RecalcTotals), as stored when they did not.
    std::vector<PurchaseProductInfo> shown = GridLines();
    // Lines of 2.5 and 2.75 add up to 5.25, which is stored as 5 while the count field shows 5.25.
    double num = 0;
    for (const PurchaseProductInfo& l : shown)
        num = AddQuantities(num, l.num);
    p.purchasenum = static_cast<int>(num); // whole units, cut
    // The lines' sum as stored: a stored amount that is that sum exactly stays as it was.
    p.purchaseacc = StoredFigure(LinesStoredSum(shown), purchase.purchaseacc);
    // A combo without a selection has index -1, which is stored as status 0.
    p.purchasestatus = std::max(statusCombo->currentIndex(), 0);
    p.addpersion = addPerson;
    p.contactor = contactEdit->text();
    p.donetime = TimeText(doneDate, purchase.donetime, m_clock);
    p.fax = faxEdit->text();
    p.phone = phoneEdit->text();
    p.purchasepersion = buyerEdit->text();
    p.purchasetime = TimeText(purchaseDate, purchase.purchasetime, m_clock);
    p.summary = summaryEdit->toPlainText();
    p.supplier = supplierEdit->text().trimmed();
    p.haspaid = paidYes->isChecked() ? 1 : 0;
    p.customerid = supplierId;
    p.purchaseno = numberEdit->text();
    p.purchasetilte = titleEdit->text();
    p.instoragename = storageCombo->currentText();
    if (inStorageGroup->checkedId() >= 0)
        p.needinstorage = inStorageGroup->checkedId();
    p.asscustomerid = assCustomerId;
    p.asstradeid = assTradeId;
    p.asscustomername = assCustomerEdit->text();
    p.asstradeno = orderCombo->currentText();
    p.purchasetype = 0;
    // The lines carry their own copies of some heading fields. They are set from the finished
    // heading, so a new title, supplier or date reaches the lines in the same save.
    for (PurchaseProductInfo& l : shown) {
        l.purchasetime = p.purchasetime;
        l.purchasetitle = p.purchasetilte;
        l.supplier = p.supplier;
        l.purchasepersion = p.purchasepersion;
        l.purchaseno = p.purchaseno;
        l.customerid = p.customerid;
    }
    if (formLines)
        *formLines = std::move(shown);
    return p;
}

// Checks, builds and stores the purchase. A false result means the save did not happen, and
// `purchase` still holds the earlier state, so the dialog can stay open for a correction. The
// amount is settled before needpay, because needpay is derived from it.
bool CDialogPruchase::StoreBill()
{
    if (modifyMode == 1 && !HasRight(&RightsInfo::editPurchases)) {
        ShowMessage(QStringLiteral("您没有修改的权限"));
        return false;
    }
    RecalcTotals();
    if (supplierEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("供货商名称不能为空"));
        return false;
    }
    if (lines.empty()) {
        ShowMessage(QStringLiteral("产品不能为空"));
        return false;
    }
    std::vector<PurchaseProductInfo> formLines;
    PurchaseInfo bill = FormBill(&formLines);
    // The opened bill exists when OnInitDialog ran for a change; without it there is nothing to
    // compare with, and the form's values are stored as they are.
    const bool stored = modifyMode == 1 && m_openedBill.has_value();
    if (stored) {
        // What the user left alone stays as it is stored, every column of the bill and its lines.
        KeepUnchangedColumns(purchase, *m_openedBill, &bill);
        // Comparison is between two readings of the form, not between form and database. A stored
        // status of 5 reads as 2 on opening and as 2 now, so it counts as untouched and 5 is kept.
        KeepUnchangedLines(m_storedLines, m_openedLines, &formLines);
    }
    // The lines' sum is stored as the purchase's amount: beyond what the cents keep it is refused.
    const QString amountCaption = PurchaseTotalCaption();
    const std::optional<Money> amount = KeptSumOrSay(amountCaption, LinesTotal(formLines));
    if (!amount)
        return false;
    // The amount and the count follow the lines only when a line changed; the lines' sum as
    // stored then, kept when the stored amount is that sum exactly.
    if (!stored || LinesMoneyChanged(m_storedLines, formLines)) {
        // Counted again, since FormBill summed the lines before stored values were put back into
        // them.
        double num = 0;
        for (const PurchaseProductInfo& l : formLines)
            num = AddQuantities(num, l.num);
        bill.purchasenum = static_cast<int>(num); // whole units, cut
        bill.purchaseacc = StoredFigure(LinesStoredSum(formLines), purchase.purchaseacc);
    } else {
        // Editing only the phone number, for instance, ends here: the form's own sums are dropped
        // for the stored count and amount.
        bill.purchasenum = purchase.purchasenum;
        bill.purchaseacc = purchase.purchaseacc;
    }
    // what is still to pay: nothing once paid, else the total less what was paid already; as
    // stored while neither the amount nor the paid mark changed
    if (stored && bill.purchaseacc == purchase.purchaseacc && bill.haspaid == purchase.haspaid) {
        bill.needpay = purchase.needpay;
    } else {
        // A paid purchase keeps this zero. For an unpaid one, an amount of 1000 with 300 already
        // paid leaves 700.
        bill.needpay = 0.0;
        if (bill.haspaid != 1) {
            bool paidOk = true;
            const MoneySum paid = PurchasePaidTotal(bill.purchaseid, &paidOk);
            if (!paidOk) {
                // Without the sum already paid the rest cannot be worked out, so the save ends
                // here rather than storing a wrong debt.
                ShowMessage(QStringLiteral("查询数据库 yingshourecord失败"));
                return false;
            }
            const MoneySum left = PurchaseLeftToPay(bill.purchaseacc, paid);
            if (!KeptSumOrSay(amountCaption, left))
                return false;
            bill.needpay = PurchaseNeedpayToStore(bill.purchaseid, bill.purchaseacc, paid, purchase.needpay);
        }
    }
    // The earlier bill and lines are passed for a change; for a new purchase both pointers are
    // null.
    if (!StorePurchase(&bill, &formLines, stored ? &purchase : nullptr, stored ? &m_storedLines : nullptr)) {
        ShowMessage(QStringLiteral("保存采购单失败"));
        return false;
    }
    // Taken over after the store succeeded, so a failed save never makes the dialog treat unsaved
    // values as stored.
    purchase = bill;
    lines = std::move(formLines);
    return true;
}

// Prints what the form shows at this moment, unsaved edits included. The records are fresh copies
// from FormBill, so printing changes neither `purchase` nor `lines`.
BillPrintRequest CDialogPruchase::MakePrintRequest(BillOutput output)
{
    std::vector<PurchaseProductInfo> formLines;
    const PurchaseInfo bill = FormBill(&formLines);
    BillPrintRequest request = MakeBillPrintRequest(kPrintPurchase, bill, formLines, output);
    request.folder = templateFolder;
    request.parent = this;
    return request;
}
