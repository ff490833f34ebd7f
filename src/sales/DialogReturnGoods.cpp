/*
 * Edits one goods-return bill with its product lines, its linked order and the taking of the goods
 * into stock. RunReturnEditor fills the dialog from a request and calls OnInitDialog, which copies
 * returnInfo into the form's members; UpdateData moves those between members and widgets, and
 * FormBill builds a bill from them for printing and storing. OnStockIn only prepares a stock-in in
 * pendingStockIn, and StoreBill hands it over together with the bill. stockLocked is the shared
 * switch: once set, the goods can no longer be replaced, deleted or taken in again.
 */
#include "sales/DialogReturnGoods.h"

#include "common/BillKinds.h"
#include "common/GbkLengthValidator.h"
#include "common/SplitPrintButton.h"
#include "common/hooks/InventoryDialogs.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/ScopedLookups.h"
#include "lists/BillLineNumberItem.h"
#include "lists/TypedNumbers.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sales/OrderEditing.h"
#include "sales/ReturnEditing.h"
#include "sales/ReturnLineCells.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

// The text describes an open range: neither 0 nor 10 belongs to it.
QString ReturnDiscountRangeText()
{
    return QStringLiteral("折扣应该大于0小于10");
}

// ----------------------------------------------------------------- the dialog

CDialogReturnGoods::CDialogReturnGoods(QWidget* parent)
    : CBillEditor(kPrintReturnGoods, QStringLiteral("dlgReturn.ini"), QStringLiteral("TH: "), parent)
{
    setWindowTitle(QStringLiteral("退货信息"));
    // These are the values of a new bill. For a stored bill OnInitDialog replaces all three with
    // the bill's own.
    returnDate = Now();
    adder = g_currentUser.name;
    seller = g_currentUser.name;
    iniPath = ConfigPath(QStringLiteral("dlgReturn.ini"));

    // The limit counts bytes in GBK, where a Chinese character takes two: a field of 30 holds 15
    // Chinese characters or 30 ASCII ones. 0 means no limit.
    auto limited = [this](int bytes) {
        auto* e = new QLineEdit(this);
        if (bytes > 0)
            e->setValidator(new CGbkLengthValidator(bytes, e));
        return e;
    };
    contactEdit = limited(30);
    // The contact and the company cannot be typed here. They come from the bill or from an order
    // picked in OnQueryOrder.
    contactEdit->setEnabled(false);
    companyEdit = limited(200);
    companyEdit->setEnabled(false);
    reasonEdit = new QPlainTextEdit(this);
    refundMethodEdit = limited(30);
    addressEdit = limited(60);
    methodEdit = limited(30);
    dateEdit = new QDateEdit(this);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setCalendarPopup(true);
    remarkEdit = new QPlainTextEdit(this);
    phoneEdit = limited(0);
    faxEdit = limited(0);
    sellerEdit = limited(0);
    refundEdit = limited(0);
    auto* money = new QDoubleValidator(refundEdit);
    money->setNotation(QDoubleValidator::StandardNotation);
    refundEdit->setValidator(money);
    numberEdit = limited(0);
    orderCombo = new QComboBox(this);
    notInStockRadio = new QRadioButton(QStringLiteral("退货未入库"), this);
    inStockRadio = new QRadioButton(QStringLiteral("退货已入库"), this);
    queryButton = new QPushButton(QStringLiteral("查询..."), this);
    grid = new CReturnProductListCtrl(this);
    grid->iniPath = iniPath;
    grid->checkEdit = [this](int line, int column, const QString& text) {
        return CheckCellEdit(line, column, text);
    };
    // Evaluated when the grid asks, not once at setup, so the goods columns lock as soon as
    // OnStockIn sets stockLocked. The other columns stay editable then.
    grid->isColumnLocked = [this](int column) { return stockLocked && ReturnGoodsColumn(column); };
    addProductButton = new QPushButton(QStringLiteral("添加产品"), this);
    addProductButton->hide();
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    stockInButton = new QPushButton(QStringLiteral("退货入库"), this);
    printButton = MakePrintButton(QStringLiteral("打印退货单"));
    templateButton = new QPushButton(QStringLiteral("设置退货单"), this);
    columnButton = new QPushButton(QStringLiteral("产品列设置"), this);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);

    auto* form = new QGridLayout;
    auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    form->addWidget(label(u"联系人姓名："), 0, 0);
    form->addWidget(contactEdit, 0, 1);
    form->addWidget(queryButton, 0, 2);
    form->addWidget(label(u"单位名称："), 0, 3);
    form->addWidget(companyEdit, 0, 4, 1, 3);
    form->addWidget(label(u"电话："), 1, 0);
    form->addWidget(phoneEdit, 1, 1, 1, 2);
    form->addWidget(label(u"传真："), 1, 3);
    form->addWidget(faxEdit, 1, 4);
    form->addWidget(label(u"销售人员："), 1, 5);
    form->addWidget(sellerEdit, 1, 6);
    form->addWidget(label(u"关联交易："), 2, 0);
    form->addWidget(orderCombo, 2, 1, 1, 2);
    form->addWidget(label(u"退货单号："), 2, 3);
    form->addWidget(numberEdit, 2, 4);
    form->addWidget(label(u"退货时间："), 2, 5);
    form->addWidget(dateEdit, 2, 6);
    form->addWidget(label(u"退款方式："), 3, 0);
    form->addWidget(refundMethodEdit, 3, 1, 1, 2);
    form->addWidget(label(u"退货方式："), 3, 3);
    form->addWidget(methodEdit, 3, 4);
    form->addWidget(label(u"退款金额："), 3, 5);
    form->addWidget(refundEdit, 3, 6);
    form->addWidget(label(u"退货地址："), 4, 0);
    form->addWidget(addressEdit, 4, 1, 1, 4);
    auto* radios = new QHBoxLayout;
    radios->addWidget(notInStockRadio);
    radios->addWidget(inStockRadio);
    form->addLayout(radios, 4, 5, 1, 2);
    form->addWidget(label(u"退货原因："), 5, 0, Qt::AlignTop);
    form->addWidget(reasonEdit, 5, 1, 1, 2);
    form->addWidget(label(u"备注："), 5, 3, Qt::AlignTop);
    form->addWidget(remarkEdit, 5, 4, 1, 3);
    form->setRowMinimumHeight(5, 60);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);
    form->setColumnStretch(6, 1);
    reasonEdit->setMaximumHeight(70);
    remarkEdit->setMaximumHeight(70);

    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(label(u"退货产品"));
    lineButtons->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(addProductButton), static_cast<QWidget*>(modifyButton),
                       static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(stockInButton)})
        lineButtons->addWidget(w);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printButton);
    bottom->addWidget(templateButton);
    bottom->addWidget(columnButton);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(lineButtons);
    outer->addWidget(grid, 1);
    outer->addLayout(bottom);
    resize(880, 600);

    // A typed number shows as the line holds it ("1" becomes "1.00"), a typed unit as the product
    // names it.
    connect(grid, &CSheetListCtrl::endLabelEdit, this, [this](int row, int column, const QString&) {
        if (column >= 4 && column <= 8)
            SetRowCells(row);
    });
    connect(queryButton, &QPushButton::clicked, this, &CDialogReturnGoods::OnQueryOrder);
    // `activated` fires only for a choice made by the user. FillOrderCombo can therefore clear the
    // combo and set its index without OnOrderChosen changing linkedOrderId.
    connect(orderCombo, &QComboBox::activated, this, &CDialogReturnGoods::OnOrderChosen);
    connect(modifyButton, &QPushButton::clicked, this, &CDialogReturnGoods::OnModifyLine);
    connect(deleteButton, &QPushButton::clicked, this, &CDialogReturnGoods::OnDeleteLine);
    // `clicked` is not emitted by setChecked, so ShowStockState can set the radios from inside
    // OnStockRadio without calling it again.
    connect(notInStockRadio, &QRadioButton::clicked, this, &CDialogReturnGoods::OnStockRadio);
    connect(inStockRadio, &QRadioButton::clicked, this, &CDialogReturnGoods::OnStockRadio);
    connect(stockInButton, &QPushButton::clicked, this, &CDialogReturnGoods::OnStockIn);
    connect(templateButton, &QPushButton::clicked, this, &CBillEditor::OnPrintSettings);
    connect(columnButton, &QPushButton::clicked, this, &CDialogReturnGoods::OnColumnSettings);
    // This has to come after all the buttons are made, since it reaches only the children that
    // exist by now. It keeps Enter in a field from pressing a button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &CBillEditor::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The column layout is saved however the dialog ends, on cancel too. The grid is still alive here,
// because Qt deletes child widgets only in the base class destructor.
CDialogReturnGoods::~CDialogReturnGoods()
{
    grid->SaveColumnLayout(columns);
}

// Needs isModify, returnInfo, lines, viewOnly and headOnly to be set already. The columns come
// first because FillGrid needs them, and UpdateData(false) comes last because it shows the members
// that the steps between have settled.
void CDialogReturnGoods::OnInitDialog()
{
    columns = BuildColumns();
    SetupGrid();
    grid->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);

    // A new bill may come prefilled (booked from an order): its fields are taken as they are.
    customerId = returnInfo.customerid;
    linkedOrderId = returnInfo.tradeid;
    companyName = returnInfo.compname;
    contactName = returnInfo.contactorname;
    remark = returnInfo.summary;
    returnAddress = returnInfo.returngoodsaddr;
    returnMethod = returnInfo.returngoodsmethod;
    refundMethod = returnInfo.returnmoneymethod;
    returnReason = returnInfo.returnreason;
    phone = returnInfo.compphone;
    fax = returnInfo.compfax;
    stockStatus = returnInfo.returnproductstatus;
    linkedOrderText = returnInfo.asstrade;
    if (isModify == 1) {
        // The stored figure is kept beside the rounded Money amount, so FormBill can give back
        // exactly what was stored when the user leaves the refund alone.
        m_shownRefund = KeptFigure(returnInfo.returnmoney);
        refundAmount = Money::FromDouble(returnInfo.returnmoney);
        adder = returnInfo.addperson;
        seller = returnInfo.sellor;
        billNumber = returnInfo.returnno;
        const QDateTime stored = ParseStoredDateTime(returnInfo.returntime.trimmed());
        // An unreadable stored time falls back to the present moment, and that day is what storing
        // the bill then writes.
        returnDate = stored.isValid() ? stored : Now();
    } else {
        // A seller that came with the prefilled bill wins over the logged-in user; `adder` stays
        // the logged-in user. The refund starts as the total of the lines given.
        if (!returnInfo.sellor.isEmpty())
            seller = returnInfo.sellor;
        billNumber = NextReturnNo();
        refundAmount = ReturnLinesTotal(lines);
    }
    // Goods taken in (an in-storage bill names the stored bill) stay the goods that went into
    // stock, and are never taken in twice. A mark with no such bill moved nothing: those goods
    // can still be taken in. Unreadable, the bill is taken as taken in.
    const bool stored = isModify == 1 && returnInfo.returngoodsid > 0;
    // For a new bill `stored` is false and the lookup is skipped, so only a stock-in already
    // pending locks it. For a stored bill the lookup has three outcomes: true locks, false leaves
    // the goods open, and no answer counts as true.
    stockLocked =
        pendingStockIn.has_value() || (stored && ReturnHasStockIn(returnInfo.returngoodsid).value_or(true));
    // A lock overrides the status read from the bill, so the radios cannot show locked goods as
    // not in stock.
    if (stockLocked)
        stockStatus = 1;
    FillOrderCombo();
    ShowStockState();
    if (viewOnly) {
        for (QWidget* w : {static_cast<QWidget*>(okButton), static_cast<QWidget*>(queryButton),
                           static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(stockInButton)})
            w->setVisible(false);
    }
    // Opened for its head only: the lines are not given, so nothing may change them.
    if (headOnly) {
        for (QWidget* w : {static_cast<QWidget*>(queryButton), static_cast<QWidget*>(modifyButton),
                           static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(stockInButton)})
            w->setVisible(false);
    }
    FillGrid();
    UpdateData(false);
}

QString CDialogReturnGoods::NextReturnNo()
{
    return counter.Draw();
}

void CDialogReturnGoods::FillOrderCombo()
{
    // Without a linked order the list is empty and the combo holds just its blank entry.
    linkedOrders =
        linkedOrderId > 0 ? LoadTransactionTitle(linkedOrderId) : std::vector<TransactionBriefInfo>{};
    orderCombo->clear();
    orderCombo->addItem(QString());
    for (const TransactionBriefInfo& o : linkedOrders)
        orderCombo->addItem(o.selltitle);
    // The last entry is the fallback: with one linked order the combo has two entries and index 1
    // is chosen, with none it has one and index 0 is chosen. A non-blank linkedOrderText picks the
    // first entry that begins with it, ignoring case; if none does, the fallback stays.
    int chosen = orderCombo->count() - 1;
    if (!linkedOrderText.trimmed().isEmpty()) {
        for (int i = 0; i < orderCombo->count(); ++i)
            if (orderCombo->itemText(i).startsWith(linkedOrderText, Qt::CaseInsensitive)) {
                chosen = i;
                break;
            }
    }
    orderCombo->setCurrentIndex(chosen);
}

// With `save` the widgets are read into the members, without it the members are shown. The order
// combo is only read here; FillOrderCombo is what sets it, so it has to run whenever
// linkedOrderText or linkedOrderId changes.
void CDialogReturnGoods::UpdateData(bool save)
{
    if (save) {
        contactName = contactEdit->text();
        companyName = companyEdit->text();
        returnReason = reasonEdit->toPlainText();
        refundMethod = refundMethodEdit->text();
        returnAddress = addressEdit->text();
        returnMethod = methodEdit->text();
        // The date field knows no time of day, so the time is carried over from the old value: a
        // bill of 14:30 moved to another day stays at 14:30.
        returnDate = QDateTime(dateEdit->date(), returnDate.time());
        remark = remarkEdit->toPlainText();
        phone = phoneEdit->text();
        fax = faxEdit->text();
        seller = sellerEdit->text();
        // What CheckRefund refuses leaves the amount as it was.
        if (const std::optional<Money> typed = Money::FromTypedText(refundEdit->text()))
            refundAmount = *typed;
        billNumber = numberEdit->text();
        linkedOrderText = orderCombo->currentText();
        return;
    }
    contactEdit->setText(contactName);
    companyEdit->setText(companyName);
    reasonEdit->setPlainText(returnReason);
    refundMethodEdit->setText(refundMethod);
    addressEdit->setText(returnAddress);
    methodEdit->setText(returnMethod);
    dateEdit->setDate(returnDate.date());
    remarkEdit->setPlainText(remark);
    phoneEdit->setText(phone);
    faxEdit->setText(fax);
    sellerEdit->setText(seller);
    refundEdit->setText(refundAmount.Text());
    numberEdit->setText(billNumber);
}

// Reads the widget and not refundAmount, because UpdateData(true) silently keeps the former amount
// when the text is no valid figure. StoreBill therefore has to ask here before it takes over the
// form.
bool CDialogReturnGoods::CheckRefund()
{
    return ReadAmountOrSay(ReturnRefundCaption(), refundEdit->text(), Money::FromTypedText).has_value();
}

void CDialogReturnGoods::OnQueryOrder()
{
    if (stockLocked)
        return; // the order's lines would replace the goods taken in
    TransactionInfo order;
    if (!ChooseOrder(this, order))
        return;
    // Saves what was typed first. UpdateData(false) below rewrites the fields from the members, so
    // an unsaved reason or remark would be lost. It runs only after an order was chosen, and
    // cancelling the choice changes nothing.
    UpdateData(true);
    contactName = order.contactorname;
    companyName = order.compname;
    seller = order.seller;
    linkedOrderId = order.transactionid;
    customerId = order.customerid;
    phone = order.compphone;
    fax = order.fax;
    // The order's products replace all lines of the bill; they are not added to the existing ones.
    lines = ReturnLinesFromOrder(LoadTransactionProducts(order.transactionid));
    ReturnLinesAtOrderRefunds(order.transactionid, returnInfo.returngoodsid, lines);
    // The list names the order now linked, so the bill's 关联交易 text is that order's.
    linkedOrderText = order.selltitle;
    // Depends on linkedOrderId for its entries and on linkedOrderText for the chosen one, so both
    // must hold the new order by now.
    FillOrderCombo();
    FillGrid();
    UpdateData(false);
    RecalcRefund();
}

void CDialogReturnGoods::OnOrderChosen(int index)
{
    // Entry 0 is the blank one, so the orders are shifted by one: index 1 is linkedOrders[0]. Only
    // the link changes here; the bill's lines stay as they are.
    if (index >= 1 && index <= static_cast<int>(linkedOrders.size()))
        linkedOrderId = linkedOrders[static_cast<size_t>(index - 1)].transactionid;
}

void CDialogReturnGoods::OnStockRadio()
{
    // The radio can only take the mark back to 0. The way to 1 leads through OnStockIn, or through
    // OnInitDialog for a locked bill.
    if (!stockLocked && notInStockRadio->isChecked())
        stockStatus = 0;
    // Puts the radios back to stockStatus, which also undoes a click that was not allowed to
    // change it.
    ShowStockState();
}

// Derives the radios and the stock-dependent buttons from stockStatus, stockLocked, viewOnly and
// headOnly. It has to be called after a change to the stock state, as nothing else keeps these
// widgets in step.
void CDialogReturnGoods::ShowStockState()
{
    notInStockRadio->setChecked(stockStatus == 0);
    inStockRadio->setChecked(stockStatus != 0);
    // Only a stock-in marks the goods back in stock; "退货未入库" takes back a mark that moved
    // nothing.
    inStockRadio->setEnabled(false);
    notInStockRadio->setEnabled(!stockLocked && !viewOnly);
    stockInButton->setVisible(!stockLocked && !viewOnly && !headOnly);
    // Taken in, the goods stay as they went into stock: no line goes, no order replaces them.
    queryButton->setEnabled(!stockLocked);
    deleteButton->setEnabled(!stockLocked);
}

void CDialogReturnGoods::OnStockIn()
{
    if (stockLocked || viewOnly || headOnly)
        return;
    const bool stored = isModify == 1 && returnInfo.returngoodsid > 0;
    // A stored bill is changed by its stock-in: the rights come first, before the in-storage
    // editor is opened for nothing (OK checks them again).
    if (stored && !CheckReturnModifyRights(returnInfo.addperson))
        return;
    // The remark, company, bill number and linked order below are taken from the members, so what
    // is typed at this moment has to be read first.
    UpdateData(true);
    std::vector<InStorageInfo> stockLines;
    if (!MakeReturnStockLines(lines, remark, companyName, &stockLines))
        return;
    InStorageBillEdit edit;
    edit.lines = stockLines;
    edit.fixedLines = true; // the stock-in takes in the bill's goods, nothing else
    edit.addPerson = g_currentUser.name;
    edit.linkedPurchase = linkedOrderText;
    // front() needs at least one line, so this relies on MakeReturnStockLines having filled
    // stockLines when it returns true. The first line's store becomes the store of the whole
    // in-storage bill.
    edit.bill.storagename = stockLines.front().storagename;
    edit.bill.addpersion = g_currentUser.name;
    edit.bill.inpersion = g_currentUser.name;
    edit.bill.intime = NowText();
    edit.bill.addtime = NowText();
    edit.bill.summary = remark;
    edit.bill.assreturngoods = billNumber;
    // For a bill not stored yet this is no valid id, since the return bill gets its own only when
    // it is stored.
    edit.bill.assreturngoodsid = returnInfo.returngoodsid;
    edit.bill.asspurchase = linkedOrderText;
    // The in-storage bill editor decides: "直接入库" books the goods, "提交库管入库" leaves
    // them to the keeper; nothing is written when it is cancelled.
    if (!InStorageBillDialog().Open(edit))
        return;
    // The bill takes its stock-in with it when it is stored on OK, or not at all.
    ReturnStockIn stockIn;
    // Taken from `edit` after the editor has closed, so the bill, the lines and the stockedIn
    // choice are those the user confirmed there.
    stockIn.bill = edit.bill;
    stockIn.lines = edit.lines;
    stockIn.stockedIn = edit.stockedIn;
    pendingStockIn = stockIn;
    stockStatus = 1;
    // Locks the goods at once, although nothing is stored yet: the prepared stock-in lists these
    // very lines, and a later change would make the two disagree. Cancelling the dialog drops
    // both.
    stockLocked = true;
    ShowStockState();
}

BillPrintRequest CDialogReturnGoods::MakePrintRequest(BillOutput output)
{
    // Printing takes the form as it stands, stored or not. The refund is not checked on this path,
    // so with an invalid figure in the field the last valid amount is printed.
    UpdateData(true);
    // The lines as the grid shows them: every edit of the grid is in `lines` already.
    BillPrintRequest request = MakeBillPrintRequest(kPrintReturnGoods, FormBill(), lines, output);
    request.folder = templateFolder;
    request.parent = this;
    return request;
}

ReturnGoodsInfo CDialogReturnGoods::FormBill() const
{
    // Starts from the bill as it was given, so fields that this form does not show keep their
    // values through an edit.
    ReturnGoodsInfo bill = returnInfo;
    // A refund left as shown is the stored one.
    bill.returnmoney =
        m_shownRefund
            .Read(refundAmount.Text(),
                  [this](const QString&) { return std::optional<double>(refundAmount.ToDouble()); })
            .value_or(0.0);
    bill.tradeid = linkedOrderId;
    bill.customerid = customerId;
    bill.addperson = adder;
    bill.compname = companyName;
    bill.contactorname = contactName;
    bill.summary = remark.trimmed();
    bill.returngoodsaddr = returnAddress.trimmed();
    bill.returngoodsmethod = returnMethod.trimmed();
    bill.returnmoneymethod = refundMethod.trimmed();
    // Only the day is written; the time of day kept in returnDate is not part of the stored text.
    bill.returntime = returnDate.toString(QStringLiteral("yyyy-MM-dd"));
    bill.returnreason = returnReason;
    bill.compphone = phone;
    bill.compfax = fax;
    bill.sellor = seller;
    bill.returnproductstatus = stockStatus;
    bill.asstrade = linkedOrderText;
    bill.returnno = billNumber;
    // A new bill always goes out with id 0, whatever a prefilled returnInfo carried.
    if (isModify != 1)
        bill.returngoodsid = 0;
    return bill;
}

// Checks first, then stores, and returns false at the first step that fails. returnInfo and
// `lines` are replaced only after the store succeeded, so a failed attempt can be repeated from
// the same state.
bool CDialogReturnGoods::StoreBill()
{
    if (isModify == 1 && !CheckReturnModifyRights(returnInfo.addperson))
        return false;
    if (!CheckRefund())
        return false;
    UpdateData(true);
    // One of the two names is enough; blanks alone do not count as a name.
    if (contactName.trimmed().isEmpty() && companyName.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("联系人与单位名称不能同时为空"));
        return false;
    }
    ReturnGoodsInfo bill = FormBill();
    // Stored here, all or nothing: a failure leaves the dialog open with what was typed.
    if (headOnly) {
        // Stores the head alone. `lines` was never filled in this mode, so passing it on would
        // present the bill as one without products.
        if (!StoreReturnBillHead(bill))
            return false;
        returnInfo = bill;
        return true;
    }
    // The store works on a copy, so whatever it changes in the lines reaches `lines` only on
    // success. A null stock-in means that none was prepared in this dialog.
    std::vector<ReturnProductInfo> stored = lines;
    if (!StoreReturnBill(bill, stored, pendingStockIn ? &*pendingStockIn : nullptr))
        return false;
    returnInfo = bill;
    lines = std::move(stored);
    return true;
}

bool RunReturnEditor(QWidget* parent, ReturnEditRequest& request)
{
    CDialogReturnGoods dialog(parent);
    // The id decides the mode: above 0 the bill is treated as a stored one being changed,
    // otherwise as a new one, even if its other fields are prefilled.
    dialog.isModify = request.bill.returngoodsid > 0 ? 1 : 0;
    dialog.returnInfo = request.bill;
    dialog.lines = request.lines;
    dialog.viewOnly = request.viewOnly;
    dialog.headOnly = request.headOnly;
    // Has to follow the assignments above, because it reads all of them. The members set here are
    // not looked at again for the initial display.
    dialog.OnInitDialog();
    // True means that the bill was stored and `request` now holds the stored bill and lines. On
    // cancel, and for a view-only bill in any case, `request` stays untouched.
    if (ExecModal(&dialog) != IDOK || request.viewOnly)
        return false;
    request.bill = dialog.returnInfo;
    request.lines = dialog.lines;
    return true;
}
