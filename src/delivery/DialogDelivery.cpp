/*
 * Runs the form that enters, changes, confirms, shows and prints one delivery bill with its
 * product lines, plus the small dialog that asks for the send day. The constructor builds only
 * widgets; OnInitDialog then fills them from the delivery, the lines and the mode flags, so these
 * have to be set in between. Line edits live in the grid until GridLines reads them back, and
 * FormBill turns grid and fields into one bill that both storing and printing start from.
 * StoreBill checks rights and input, puts back whatever the user left alone, and replaces the
 * form's own copy only once the store has succeeded. Confirming a plan is an ordinary save with
 * isConfirmed raised, which lets the send day through.
 */
#include "delivery/DialogDelivery.h"

#include "common/BillKinds.h"
#include "common/BillLineGrid.h"
#include "common/DatePicker.h"
#include "common/DialogListHeadSet.h"
#include "common/SplitPrintButton.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/KeptColumns.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/StoredAmountSum.h"
#include "delivery/DeliveryForms.h"
#include "delivery/DeliveryStore.h"
#include "delivery/ExpressViews.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordDelivery.h"
#include "lists/MyReport.h"
#include "lists/TypedNumbers.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProductUnit.h"
#include "products/DialogSelectProduct.h"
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
#include <optional>

namespace {

// The caption of a delivery's value, the sum of its lines' totals.
QString DeliveryTotalCaption()
{
    return QStringLiteral("发货金额");
}

// Item index of the unit in a line record. Both unit handlers return at once for another index, so
// this number has to move with the cell.
constexpr int kUnitCell = 4;

// A stored day ("2026-03-01", "2026-03-01 10:00:00"); invalid when it is no date.
QDate StoredDay(const QString& text)
{
    // Cutting to ten characters drops a time of day: "2026-03-01 10:00:00" is parsed as
    // "2026-03-01". Empty text gives an invalid date, which OnInitDialog takes as "day not known".
    return QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CDialogDelivery::CDialogDelivery(QWidget* parent)
    : CLineBillEditor(kPrintDelivery, QStringLiteral("dlgDelivery.ini"), QStringLiteral("FH: "), parent)
{
    setWindowTitle(QStringLiteral("发货信息"));
    // Default for a new bill. OnInitDialog replaces it with the stored name when a bill is
    // modified, so a change by somebody else does not take over the bill's entry.
    addPerson = g_currentUser.name;
    // The pickers are used for the day alone, so the time of day of sending is held beside them,
    // for the printed bill.
    m_sendClock = Now().time();
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    customerEdit = new QLineEdit(this);
    queryCustomerButton = new QPushButton(QStringLiteral("查询客户"), this);
    transactionCombo = new QComboBox(this);
    transactionCombo->setMinimumWidth(160);
    addressEdit = new QLineEdit(this);
    contactEdit = new QLineEdit(this);
    contactPhoneEdit = new QLineEdit(this);
    faxEdit = new QLineEdit(this);
    billNoEdit = new QLineEdit(this);
    senderEdit = new QLineEdit(this);
    senderPhoneEdit = new QLineEdit(this);
    expectedDeliveryPicker = DayPicker(this);
    deliveryTimeLabel = label(QStringLiteral("实际发货时间："));
    deliveryTimePicker = DayPicker(this);
    methodEdit = new QLineEdit(this);
    auto* customerBox = new QHBoxLayout;
    customerBox->addWidget(customerEdit, 1);
    customerBox->addWidget(queryCustomerButton);
    head->addWidget(label(QStringLiteral("客户名称：")), 0, 0);
    head->addLayout(customerBox, 0, 1);
    head->addWidget(label(QStringLiteral("关联交易：")), 0, 2);
    head->addWidget(transactionCombo, 0, 3);
    head->addWidget(label(QStringLiteral("收货地址：")), 1, 0);
    head->addWidget(addressEdit, 1, 1, 1, 3);
    head->addWidget(label(QStringLiteral("联系人：")), 2, 0);
    head->addWidget(contactEdit, 2, 1);
    head->addWidget(label(QStringLiteral("联系电话：")), 2, 2);
    head->addWidget(contactPhoneEdit, 2, 3);
    head->addWidget(label(QStringLiteral("传真：")), 3, 0);
    head->addWidget(faxEdit, 3, 1);
    head->addWidget(label(QStringLiteral("发货单号：")), 3, 2);
    head->addWidget(billNoEdit, 3, 3);
    head->addWidget(label(QStringLiteral("发货人：")), 4, 0);
    head->addWidget(senderEdit, 4, 1);
    head->addWidget(label(QStringLiteral("发货人电话：")), 4, 2);
    head->addWidget(senderPhoneEdit, 4, 3);
    head->addWidget(label(QStringLiteral("应发时间：")), 5, 0);
    head->addWidget(expectedDeliveryPicker, 5, 1);
    head->addWidget(deliveryTimeLabel, 5, 2);
    head->addWidget(deliveryTimePicker, 5, 3);
    head->addWidget(label(QStringLiteral("发货方式：")), 6, 0);
    head->addWidget(methodEdit, 6, 1);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    top->addLayout(head);

    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(label(QStringLiteral("产品信息")));
    addProductButton = new QPushButton(QStringLiteral("添加产品"), this);
    deleteProductButton = new QPushButton(QStringLiteral("删除"), this);
    printButton = MakePrintButton(QStringLiteral("打印发货单"));
    templateButton = new QPushButton(QStringLiteral("设置发货单"), this);
    columnsButton = new QPushButton(QStringLiteral("设置产品列"), this);
    lineButtons->addStretch();
    lineButtons->addWidget(addProductButton);
    lineButtons->addWidget(deleteProductButton);
    lineButtons->addWidget(printButton);
    lineButtons->addWidget(templateButton);
    lineButtons->addWidget(columnsButton);
    top->addLayout(lineButtons);

    // MakeLineGrid has to come before KeepLineMoney, which is handed the grid. It also gets the
    // address of lines, so that vector must stay the same object; replacing its contents is fine.
    top->addWidget(MakeLineGrid(), 1);
    KeepLineMoney<CMessageRecordDeliveryProduct>(lineGrid, &lines, DeliveryLineMoney, DeliveryTotalCaption());

    auto* foot = new QGridLayout;
    totalValueEdit = new QLineEdit(this);
    // Both totals are results: RecalcTotals overwrites them from the lines, so nothing typed here
    // could last.
    totalValueEdit->setReadOnly(true);
    totalNumEdit = new QLineEdit(this);
    totalNumEdit->setReadOnly(true);
    feeEdit = new QLineEdit(this);
    expressEdit = new QLineEdit(this);
    queryExpressButton = new QPushButton(QStringLiteral("查询"), this);
    trackingEdit = new QLineEdit(this);
    expectedUnknownRadio = new QRadioButton(QStringLiteral("未知"), this);
    expectedKnownRadio = new QRadioButton(QStringLiteral("已知"), this);
    expectedArrivalPicker = DayPicker(this);
    arrivalUnknownRadio = new QRadioButton(QStringLiteral("未知"), this);
    arrivalKnownRadio = new QRadioButton(QStringLiteral("已知"), this);
    arrivalPicker = DayPicker(this);
    // The four radio buttons share one parent, and Qt treats such buttons as a single exclusive
    // set. Without the two groups, choosing an expected arrival would clear the choice for the
    // actual arrival.
    auto* expectedGroup = new QButtonGroup(this);
    expectedGroup->addButton(expectedUnknownRadio);
    expectedGroup->addButton(expectedKnownRadio);
    auto* arrivalGroup = new QButtonGroup(this);
    arrivalGroup->addButton(arrivalUnknownRadio);
    arrivalGroup->addButton(arrivalKnownRadio);
    expectedUnknownRadio->setChecked(true);
    arrivalUnknownRadio->setChecked(true);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setMaximumHeight(60);
    foot->addWidget(label(QStringLiteral("发货金额：")), 0, 0);
    foot->addWidget(totalValueEdit, 0, 1);
    foot->addWidget(label(QStringLiteral("数目：")), 0, 2);
    foot->addWidget(totalNumEdit, 0, 3);
    foot->addWidget(label(QStringLiteral("邮寄费用：")), 1, 0);
    foot->addWidget(feeEdit, 1, 1);
    auto* expressBox = new QHBoxLayout;
    expressBox->addWidget(expressEdit, 1);
    expressBox->addWidget(queryExpressButton);
    foot->addWidget(label(QStringLiteral("物流公司：")), 1, 2);
    foot->addLayout(expressBox, 1, 3);
    foot->addWidget(label(QStringLiteral("物流单号：")), 2, 0);
    foot->addWidget(trackingEdit, 2, 1);
    auto* expectedBox = new QHBoxLayout;
    expectedBox->addWidget(expectedUnknownRadio);
    expectedBox->addWidget(expectedKnownRadio);
    expectedBox->addWidget(expectedArrivalPicker);
    expectedBox->addStretch();
    foot->addWidget(label(QStringLiteral("预期到货时间：")), 3, 0);
    foot->addLayout(expectedBox, 3, 1);
    auto* arrivalBox = new QHBoxLayout;
    arrivalBox->addWidget(arrivalUnknownRadio);
    arrivalBox->addWidget(arrivalKnownRadio);
    arrivalBox->addWidget(arrivalPicker);
    arrivalBox->addStretch();
    foot->addWidget(label(QStringLiteral("实际到货时间：")), 3, 2);
    foot->addLayout(arrivalBox, 3, 3);
    foot->addWidget(label(QStringLiteral("备注：")), 4, 0);
    foot->addWidget(summaryEdit, 4, 1, 1, 3);
    foot->setColumnStretch(1, 1);
    foot->setColumnStretch(3, 1);
    top->addLayout(foot);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    confirmDeliveryButton = new QPushButton(QStringLiteral("确认发货"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(confirmDeliveryButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);
    // Push buttons in a QDialog are auto-default, so Enter in a text field would press one of
    // them. The loop reaches only buttons that already exist, so a new one must be created above
    // it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(okButton, &QPushButton::clicked, this, &CBillEditor::OnOK);
    connect(confirmDeliveryButton, &QPushButton::clicked, this, &CDialogDelivery::OnConfirmDelivery);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(queryCustomerButton, &QPushButton::clicked, this, &CDialogDelivery::OnQueryCustomer);
    connect(queryExpressButton, &QPushButton::clicked, this, &CDialogDelivery::OnQueryExpress);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code
    // that fills or positions the combo therefore leaves tradeId and transactionTitle alone and
    // must set them itself where needed.
    connect(transactionCombo, &QComboBox::activated, this, &CDialogDelivery::OnTransactionChanged);
    // A day picker is shown only while its "known" radio is on. The signal fires on a change
    // alone, so OnInitDialog sets the starting visibility by hand.
    connect(arrivalKnownRadio, &QRadioButton::toggled, arrivalPicker, &QWidget::setVisible);
    connect(expectedKnownRadio, &QRadioButton::toggled, expectedArrivalPicker, &QWidget::setVisible);
    connect(addProductButton, &QPushButton::clicked, this, &CDialogDelivery::OnAddProduct);
    connect(deleteProductButton, &QPushButton::clicked, this, &CDialogDelivery::OnDeleteProduct);
    connect(templateButton, &QPushButton::clicked, this, &CBillEditor::OnPrintSettings);
    connect(columnsButton, &QPushButton::clicked, this, &CDialogDelivery::OnSetColumns);
    resize(860, 680);
}

CDialogDelivery::~CDialogDelivery() = default;

void CDialogDelivery::OnInitDialog()
{
    // A second run would load the stored values over the user's input, or draw another number for
    // a new bill.
    if (m_initialised)
        return;
    m_initialised = true;
    // The order matters: the path names the file the layout is loaded from, and SetupColumns then
    // applies that layout to the columns.
    lineGrid->iniPath = ConfigPath(QStringLiteral("dlgDelivery.ini"));
    lineGrid->LoadColumnLayout();
    SetupColumns();

    // A plan has no send day, so the picker is hidden, though OnConfirmDelivery still writes to it
    // and FormBill reads it. Confirming is offered only for a plan opened for modification, not
    // while a new one is being entered.
    if (isPlan == 1) {
        deliveryTimeLabel->hide();
        deliveryTimePicker->hide();
        setWindowTitle(QStringLiteral("发货计划"));
        confirmDeliveryButton->setVisible(isModify == 1);
        okButton->setText(isModify == 1 ? QStringLiteral("修改") : QStringLiteral("确认"));
    } else {
        confirmDeliveryButton->hide();
    }

    if (isModify == 1) {
        // Values that have a member of their own go there first and reach the edits further down,
        // on the path new bills share. The rest is written straight into the widgets.
        const DeliveryInfo& d = delivery;
        customerId = d.customerid;
        tradeId = d.tradeid;
        transactionTitle = d.asstradetitle;
        customerName = d.recvname;
        address = d.recvaddr;
        contactName = d.contactorname;
        contactPhone = d.contactorphone;
        fax = d.fax;
        addPerson = d.addpersion;
        billNoEdit->setText(d.sendno);
        senderEdit->setText(d.deliverypersion);
        senderPhoneEdit->setText(d.deliveryphone);
        methodEdit->setText(d.deliverymethod);
        expressEdit->setText(d.expresscompname);
        trackingEdit->setText(d.deliverno);
        summaryEdit->setPlainText(d.summary);
        // Keeps the stored fee together with the text shown for it, so StoreBill can tell an
        // untouched field from a typed amount.
        m_shownFee = KeptFigure(d.fees);
        feeEdit->setText(m_shownFee.Text());
        // A missing or unreadable day leaves the radio on "unknown", and FormBill then gives an
        // empty arrival.
        if (const QDate day = StoredDay(d.arrivetime); day.isValid()) {
            arrivalKnownRadio->setChecked(true);
            arrivalPicker->setDate(day);
        }
        if (const QDate day = StoredDay(d.expectarrivetime); day.isValid()) {
            expectedKnownRadio->setChecked(true);
            expectedArrivalPicker->setDate(day);
        }
        if (const QDate day = StoredDay(d.deliverytime); day.isValid()) {
            deliveryTimePicker->setDate(day);
            // Characters 11 to 18 hold the time: "2026-03-01 10:00:00" gives "10:00:00", while a
            // bare day gives an empty text and so an invalid time.
            const QTime clock =
                QTime::fromString(d.deliverytime.trimmed().mid(11, 8), QStringLiteral("HH:mm:ss"));
            // A stored day without a time counts as midnight, not as the moment the form was
            // opened, which the constructor had put here.
            m_sendClock = clock.isValid() ? clock : QTime(0, 0);
        } else if (viewOnly) {
            // A pending bill looked at has no send day yet: it shows and prints none.
            m_noSendDay = true;
            // A date edit shows its special text in place of its minimum date. The text is one
            // space because an empty one would switch the feature off and show the minimum date
            // itself.
            deliveryTimePicker->setSpecialValueText(QStringLiteral(" "));
            deliveryTimePicker->setDate(deliveryTimePicker->minimumDate());
        }
        if (const QDate day = StoredDay(d.expectdeliverytime); day.isValid())
            expectedDeliveryPicker->setDate(day);
    } else {
        billNoEdit->setText(counter.Draw());
    }
    // The user may link another order before saving, so the order the bill had when opened is
    // remembered and handed to the store next to the new one. Zero means there was none.
    m_previousTradeId = isModify == 1 ? delivery.tradeid : 0;
    // The copy has to be taken before RecalcTotals below, which is given lines to work on.
    m_storedLines = lines; // a line left as it was opened keeps its stored total
    if (tradeId >= 1) {
        // With an order already set, the list is loaded for that order, not for the customer.
        transactions = LoadTransactionTitle(tradeId);
        FillTransactionCombo();
        // Falls back to the last entry when no title matches. With the blank entry and one order
        // the count is 2, so index 1 is chosen; with no usable order it is 0, the blank.
        int chosen = transactionCombo->count() - 1;
        if (!transactionTitle.isEmpty())
            for (int i = 1; i < transactionCombo->count(); ++i)
                if (transactionCombo->itemText(i).startsWith(transactionTitle)) {
                    // The search starts at 1 to pass over the blank entry, and the first entry
                    // beginning with the title wins.
                    chosen = i;
                    break;
                }
        transactionCombo->setCurrentIndex(chosen);
    } else if (customerId > 0) {
        // A known customer without an order gets their orders to choose from, with the blank entry
        // left selected.
        transactions = LoadTransactionsOfCustomer(customerId);
        FillTransactionCombo();
    } else {
        FillTransactionCombo();
    }
    customerEdit->setText(customerName);
    addressEdit->setText(address);
    contactEdit->setText(contactName);
    contactPhoneEdit->setText(contactPhone);
    faxEdit->setText(fax);
    // Needed even with the toggled connections: a radio that stayed off never sent the signal, and
    // its picker would still be visible.
    arrivalPicker->setVisible(arrivalKnownRadio->isChecked());
    expectedArrivalPicker->setVisible(expectedKnownRadio->isChecked());
    // The grid is filled first because the totals are worked out over its rows.
    RefillLines();
    RecalcTotals();
    // This must follow the filling of the fields and the totals. Both this snapshot and the later
    // FormBill call pass through the same trimming and formatting, so a difference between them is
    // an edit by the user and not a side effect of showing the value.
    if (isModify == 1 && !viewOnly)
        m_openedBill = FormBill(&m_openedLines); // what the form gives of the stored bill untouched
    // Runs last so that it overrides the plan branch, which may have shown the confirm button and
    // renamed OK.
    if (viewOnly) {
        lineGrid->AllowEdit(false);
        for (QPushButton* b : {addProductButton, deleteProductButton, columnsButton, confirmDeliveryButton,
                               queryCustomerButton, queryExpressButton})
            b->hide();
        okButton->setText(QStringLiteral("确定"));
    }
}

void CDialogDelivery::SetupColumns()
{
    const std::vector<ReportColumnInfo> defs =
        ProductLineColumns({"productpic", "curstorage", "remindmin", "minnum", "remindmax", "maxnum"},
                           {{"costprice", QStringLiteral("数目"), "purchasenum"},
                            {"declareprice", QStringLiteral("单价"), "perprice"},
                            {"isused", QStringLiteral("总价"), "totalprice"}},
                           [](const QString& dbname) { return BillLineCellOf(dbname, 3); });
    // The grid gets the full definitions, then the saved layout is applied to them. The result is
    // kept in lineColumns, the list OnSetColumns offers for editing.
    lineGrid->RebuildColumns(defs);
    lineColumns = lineGrid->ApplyColumnLayout(defs);
}

// Goes from lines to grid only. Edits still in the grid have to be fetched with GridLines
// beforehand, as OnSetColumns does.
void CDialogDelivery::RefillLines()
{
    FillLineGrid<CMessageRecordDeliveryProduct>(lineGrid, lines);
}

// The way back from the grid: the current lines serve as the base and the rows' contents are read
// over them. The member itself is not changed.
std::vector<DeliveryProductInfo> CDialogDelivery::GridLines() const
{
    return ReadLineGrid<CMessageRecordDeliveryProduct>(lineGrid, lines);
}

void CDialogDelivery::RecalcTotals()
{
    // Every line's total is the one delivery line formula (its discount kept), then the sums.
    const LineGridSums sums = RecalcLineGrid<CMessageRecordDeliveryProduct>(lineGrid, &lines, viewOnly,
                                                                            DeliveryLineTotal, m_storedLines);
    // Call this after each change to the set of lines or to a unit, since the two total fields are
    // not bound to the grid.
    totalNumEdit->setText(QuantityText(sums.num));
    totalValueEdit->setText(sums.total.Text());
}

// Orders with a blank number are left out, so an index in the combo is no index into transactions;
// the order's id travels as item data instead. The blank entry ends up selected, and callers pick
// another one afterwards.
void CDialogDelivery::FillTransactionCombo()
{
    transactionCombo->clear();
    transactionCombo->addItem(QString(), 0);
    for (const TransactionBriefInfo& t : transactions)
        if (!t.sellno.trimmed().isEmpty())
            transactionCombo->addItem(t.sellno, t.transactionid);
    transactionCombo->setCurrentIndex(0);
}

void CDialogDelivery::OnTransactionChanged(int index)
{
    // The empty first entry stands for no order.
    tradeId = index > 0 ? transactionCombo->itemData(index).toInt() : 0;
    transactionTitle = index > 0 ? transactionCombo->itemText(index) : QString();
}

void CDialogDelivery::OnQueryCustomer()
{
    CustomerInfo chosen;
    // Leaving the chooser without a customer changes nothing in the form.
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    customerEdit->setText(chosen.companyname);
    addressEdit->setText(chosen.address);
    contactPhoneEdit->setText(chosen.phone);
    contactEdit->setText(chosen.contactor);
    // Another customer's bill links none of the old customer's orders.
    if (chosen.customerid != customerId) {
        // Has to happen before the list is searched below, where a tradeId of 0 matches nothing
        // and leaves the blank entry selected.
        tradeId = 0;
        transactionTitle.clear();
    }
    customerId = chosen.customerid;
    transactions = LoadTransactionsOfCustomer(customerId);
    FillTransactionCombo();
    // Refilling the combo reset it to the blank. If the same customer was chosen again with order
    // 7 linked, this finds the entry whose data is 7 and selects it again.
    for (int i = 1; i < transactionCombo->count(); ++i)
        if (tradeId > 0 && transactionCombo->itemData(i).toInt() == tradeId)
            transactionCombo->setCurrentIndex(i);
}

void CDialogDelivery::OnQueryExpress()
{
    CDialogQueryExpress chooser(this);
    if (ExecModal(&chooser) != IDOK)
        return;
    // Only the company's name is taken over; the tracking number stays as typed.
    expressEdit->setText(chooser.result.expresscompname);
}

void CDialogDelivery::OnAddProduct()
{
    CDialogSelectProduct chooser;
    chooser.m_selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    AddProductLines<CMessageRecordDeliveryProduct>(
        lineGrid, &lines, chooser.m_selectedProducts, [](const ProductInfo& p) {
            DeliveryProductInfo l = StartLineAtCostPrice<DeliveryProductInfo>(p);
            // A new line needs its total at once. Where the formula yields no value, the line
            // starts at zero.
            l.totalprice = DeliveryLineTotal(l).value_or(Money()).ToDouble();
            return l;
        });
    RecalcTotals();
}

void CDialogDelivery::OnDeleteProduct()
{
    // The line the grid has selected now (none after a refill).
    const std::vector<ReportRecord*> selected = lineGrid->GetSelectedRecords();
    // Only the first selected record counts; -1 stands for no selection. The totals are left alone
    // unless a line was really deleted.
    const int line = selected.empty() ? -1 : selected.front()->GetIndex();
    if (!DeleteSelectedLine<CMessageRecordDeliveryProduct>(lineGrid, &lines, line))
        return;
    RecalcTotals();
}

// Handles the button in the unit cell: the user picks a unit in a dialog, and the helper receives
// the line's money formula and the caption along with the choice. Totals are redone only when it
// reports a change.
void CDialogDelivery::OnUnitButton(ReportRecord* record, int itemIndex)
{
    if (itemIndex != kUnitCell || viewOnly)
        return;
    if (ChangeLineUnit(
            lineGrid, &lines, dynamic_cast<CMessageRecordDeliveryProduct*>(record),
            [this](DeliveryProductInfo& line) {
                return ChooseLineUnit(this, line, &DeliveryProductInfo::unit);
            },
            DeliveryLineMoney, DeliveryTotalCaption()))
        RecalcTotals();
}

// Counterpart of OnUnitButton for a unit typed into the cell, with the same guard and the same
// money formula.
void CDialogDelivery::OnUnitTyped(ReportRecord* record, int itemIndex, const QString& text)
{
    if (itemIndex != kUnitCell || viewOnly)
        return;
    if (TypeLineUnit(lineGrid, &lines, dynamic_cast<CMessageRecordDeliveryProduct*>(record),
                     &DeliveryProductInfo::unit, text, DeliveryLineMoney, DeliveryTotalCaption()))
        RecalcTotals();
}

void CDialogDelivery::OnSetColumns()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = lineColumns;
    if (ExecModal(&dialog) != IDOK)
        return;
    // Edits made in the grid must be saved into lines first, because the columns are rebuilt and
    // RefillLines then fills the rows from lines again.
    lines = GridLines();
    lineColumns = dialog.columns;
    // The new layout is saved and loaded back so that SetupColumns, which applies the grid's
    // loaded layout, works with the user's choice.
    lineGrid->SaveColumnLayout(lineColumns);
    lineGrid->LoadColumnLayout();
    SetupColumns();
    RefillLines();
}

DeliveryInfo CDialogDelivery::FormBill(std::vector<DeliveryProductInfo>* formLines) const
{
    // Starting from the opened bill keeps the columns this form has no field for. The fee also
    // comes from there: StoreBill and MakePrintRequest each set it themselves.
    DeliveryInfo d = delivery;
    double num = 0;
    std::vector<DeliveryProductInfo> shown = GridLines();
    for (const DeliveryProductInfo& l : shown)
        num = AddQuantities(num, l.num);
    d.customerid = customerId;
    d.tradeid = tradeId;
    d.asstradetitle = transactionTitle;
    // The radio decides, not the picker: with "unknown" chosen the arrival is empty even if the
    // hidden picker still holds a date.
    d.arrivetime = arrivalKnownRadio->isChecked() ? PickerDayText(arrivalPicker) : QString();
    d.expectarrivetime = expectedKnownRadio->isChecked() ? PickerDayText(expectedArrivalPicker) : QString();
    d.contactorname = contactEdit->text().trimmed();
    d.contactorphone = contactPhoneEdit->text().trimmed();
    d.deliverno = trackingEdit->text().trimmed();
    d.deliverypersion = senderEdit->text().trimmed();
    d.expresscompname = expressEdit->text().trimmed();
    d.recvaddr = addressEdit->text().trimmed();
    d.recvname = customerEdit->text().trimmed();
    d.summary = summaryEdit->toPlainText().trimmed();
    d.deliverytime = PickerDayText(deliveryTimePicker);
    d.fax = faxEdit->text();
    d.deliveryphone = senderPhoneEdit->text();
    d.deliverymethod = methodEdit->text();
    d.sendno = billNoEdit->text();
    d.addpersion = addPerson;
    // The lines' sum as stored: a stored value that is that sum exactly stays as it was.
    d.deliveryproductvalue = StoredFigure(LinesStoredSum(shown), delivery.deliveryproductvalue);
    d.deliveryproductnum = num;
    d.expectdeliverytime = PickerDayText(expectedDeliveryPicker);
    // Must stay ahead of the loop below, which copies the day into each line. An unconfirmed plan
    // stores an empty day; once OnConfirmDelivery sets isConfirmed to 1, the picker's day remains.
    if ((isPlan == 1 && isConfirmed == 0) || m_noSendDay)
        d.deliverytime.clear(); // the plan stays pending
    // Each line carries its own copy of the bill's customer, order and dates, so they are
    // rewritten on each call to agree with the head.
    for (DeliveryProductInfo& l : shown) {
        l.customerid = d.customerid;
        l.compname = d.recvname;
        l.contactorname = d.contactorname;
        l.deliverytime = d.deliverytime;
        l.asstrade = d.asstradetitle;
        // Mind the names: on a line, deliverypersion holds who entered the bill, while the bill's
        // deliverypersion, the sender, goes to sellorpersion.
        l.deliverypersion = d.addpersion;
        l.tradeid = d.tradeid;
        l.arrivetime = d.arrivetime;
        // The flag follows from the day: any arrival day makes it 1, an empty one 0.
        l.isarrived = d.arrivetime.isEmpty() ? 0 : 1;
        // This is the bill's own number, not the tracking number, which the bill keeps in
        // deliverno.
        l.expressno = d.sendno;
        l.comphone = d.contactorphone;
        l.sellorpersion = d.deliverypersion;
        l.expectdeliverytime = d.expectdeliverytime;
        l.type = 0;
        l.returnnum = l.returnperprice = l.returndiscount = l.returntotalprice = 0;
    }
    if (formLines)
        *formLines = std::move(shown);
    return d;
}

// Returns true only when the bill was stored. The checks run from rights to required fields to
// amounts, and a failing one leaves delivery untouched, so the user can correct the form and try
// again.
bool CDialogDelivery::StoreBill()
{
    // Lowering isConfirmed matters as much as the message: otherwise a plan whose confirmation
    // failed would be stored as sent by a later plain save.
    const auto refuse = [this](const QString& text) {
        isConfirmed = 0;
        ShowMessage(text);
        return false;
    };
    if (isModify == 1) {
        if (!HasRight(&RightsInfo::modifyDelivery))
            return refuse(QStringLiteral("您没有修改发货记录的权限"));
        // Changing somebody else's bill takes both rights. The names are compared without regard
        // to case, so "Li" may change a bill entered by "li".
        if (delivery.addpersion.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersDelivery))
            return refuse(QStringLiteral("您没有修改他人发货记录的权限"));
    }
    // The trimmed text is written back, so a field holding only spaces is refused as empty.
    addressEdit->setText(addressEdit->text().trimmed());
    contactEdit->setText(contactEdit->text().trimmed());
    if (addressEdit->text().isEmpty())
        return refuse(QStringLiteral("收货地址不能为空"));
    if (contactEdit->text().isEmpty())
        return refuse(QStringLiteral("联系人姓名不能为空"));
    RecalcTotals();
    if (lines.empty())
        return refuse(QStringLiteral("产品不能为空"));
    // An empty fee field means a fee of 0, not an error.
    const QString feeText = feeEdit->text().trimmed();
    double fee = 0;
    if (!feeText.isEmpty()) {
        // A fee left as shown is the stored one.
        const std::optional<double> parsed = m_shownFee.Read(feeText, [](const QString& typed) {
            return ReadAmountOrSay(QStringLiteral("邮寄费用"), typed, ParseTypedAmountNumber);
        });
        // The reader was given the field's caption for its own message, so only the confirmation
        // is taken back here instead of calling refuse.
        if (!parsed) {
            isConfirmed = 0;
            return false;
        }
        fee = *parsed;
    }
    std::vector<DeliveryProductInfo> formLines;
    DeliveryInfo bill = FormBill(&formLines);
    bill.fees = fee;
    const bool stored = isModify == 1 && m_openedBill.has_value();
    // Compares three states: as stored, as the untouched form gave it, and as the form gives it
    // now. A stored contact "Li " shows up as "Li" in both form states, so it counts as unchanged
    // and keeps its stored spelling.
    if (stored) {
        // What the user left alone stays as it is stored, every column of the bill and its lines.
        KeepUnchangedColumns(delivery, *m_openedBill, &bill);
        KeepUnchangedLines(m_storedLines, m_openedLines, &formLines);
    }
    // The lines' sum is stored as the bill's value: beyond what the cents keep it is refused.
    if (!KeptSumOrSay(DeliveryTotalCaption(), LinesTotal(formLines))) {
        isConfirmed = 0;
        return false;
    }
    // The value and the count follow the lines only when a line changed; the lines' sum as
    // stored then, kept when the stored value is that sum exactly.
    if (!stored || LinesMoneyChanged(m_storedLines, formLines)) {
        // Counted again from formLines, because putting back untouched lines may have altered what
        // FormBill summed.
        double num = 0;
        for (const DeliveryProductInfo& l : formLines)
            num = AddQuantities(num, l.num);
        bill.deliveryproductnum = num;
        bill.deliveryproductvalue = StoredFigure(LinesStoredSum(formLines), delivery.deliveryproductvalue);
    } else {
        // FormBill has already summed the lines, so the stored figures must be put back. If a bill
        // holds 99.99 while its lines add up to 100.00, changing only the address leaves 99.99.
        bill.deliveryproductnum = delivery.deliveryproductnum;
        bill.deliveryproductvalue = delivery.deliveryproductvalue;
    }
    // The stored bill and lines are passed only if a snapshot was taken at opening; otherwise both
    // pointers are null. They point at members, so these may be replaced only after the call.
    if (!StoreDeliveryBill(bill, formLines, m_previousTradeId, outStorageBillId, stored ? &delivery : nullptr,
                           stored ? &m_storedLines : nullptr))
        return refuse(DeliveryStoreFailedText());
    delivery = bill;
    lines = std::move(formLines);
    return true;
}

// Asks for the send moment, then saves through the same OnOK as the OK button. Cancelling the
// question leaves the plan pending.
void CDialogDelivery::OnConfirmDelivery()
{
    CDialogDeliveryTime asked(this);
    if (ExecModal(&asked) != IDOK)
        return;
    deliveryTimePicker->setDate(asked.time.date());
    m_sendClock = asked.time.time();
    // Has to be set before OnOK, since FormBill clears the send day of a plan while this is 0.
    isConfirmed = 1;
    OnOK();
    // OnOK returns no outcome, so the dialog's result tells whether the save went through. If it
    // did not, the bill counts as a plan again.
    if (result() != QDialog::Accepted)
        isConfirmed = 0;
}

// Prints what the form shows now, unsaved edits included. The placeholders go into a local copy,
// so they never reach the delivery that is stored.
BillPrintRequest CDialogDelivery::MakePrintRequest(BillOutput output)
{
    std::vector<DeliveryProductInfo> formLines;
    DeliveryInfo bill = FormBill(&formLines);
    // An arrival nobody knows yet prints as such.
    if (bill.arrivetime.isEmpty())
        bill.arrivetime = QStringLiteral("未知");
    if (bill.expectarrivetime.isEmpty())
        bill.expectarrivetime = QStringLiteral("未知");
    BillPrintRequest request = MakeBillPrintRequest(kPrintDelivery, bill, formLines, output);
    // The form prints the fee as typed and the send moment with its time of day.
    request.fields.Set(QStringLiteral("fees"), feeEdit->text());
    // A pending bill has an empty day and keeps it. Otherwise day and time are joined: 2026-03-01
    // with a clock of 10:00 prints as "2026-03-01 10:00:00".
    if (!bill.deliverytime.isEmpty())
        request.fields.Set(QStringLiteral("deliverytime"),
                           QDateTime(deliveryTimePicker->date(), m_sendClock)
                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    request.folder = templateFolder;
    request.parent = this;
    return request;
}

// ------------------------------------------------------------------------------ delivery time

CDialogDeliveryTime::CDialogDeliveryTime(QWidget* parent) : QDialog(parent), time(Now())
{
    setWindowTitle(QStringLiteral("发货时间"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("确认发货时间："), this));
    picker = DayPicker(this);
    row->addWidget(picker, 1);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CDialogDeliveryTime::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the day comes from the picker; the time of day is the one at which the dialog was opened.
// Opened at 14:30 with 2026-03-01 picked, time becomes 2026-03-01 14:30 and timeText "2026-03-01".
// Both are set before accept, as the caller reads time once the dialog has closed.
void CDialogDeliveryTime::OnConfirm()
{
    time = QDateTime(picker->date(), time.time());
    timeText = time.toString(QStringLiteral("yyyy-MM-dd"));
    accept();
}
