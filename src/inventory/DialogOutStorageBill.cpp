/*
 * Edits one bill of goods leaving a warehouse. The caller sets the public fields and the lines
 * first and then runs OnInitDialog, which shows a stored bill or draws a number for a new one. The
 * overridden hooks serve the base editor when the user ends the dialog: CheckEnding allows or
 * refuses the ending, FillBill moves the head into billInfo, CompleteLines copies that head onto
 * the lines and CheckLines tests the stock. CompleteLines and CheckLines read billInfo, so they
 * need FillBill to have run before them.
 */
#include "inventory/DialogOutStorageBill.h"

#include "common/BillKinds.h"
#include "data/CurrentUser.h"
#include "data/StockHelpers.h"
#include "inventory/DialogStorageName.h"
#include "inventory/InventoryBillKinds.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CDialogOutStorageBill::CDialogOutStorageBill(QWidget* parent)
    : CStockBillEditor(kPrintOutStorage, QStringLiteral("dlgoutbill.ini"), QStringLiteral("CK: "), true,
                       parent)
{
    setWindowTitle(QStringLiteral("出库单"));
    billInfo.outtype = StockOut;
    outPerson = g_currentUser.name;
    tradeEdit = MakeLinkField();
    statusLabel->clear();

    auto* head = new QGridLayout;
    auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    head->addWidget(label(u"出库主题："), 0, 0);
    head->addWidget(titleEdit, 0, 1);
    head->addWidget(label(u"出库单号："), 0, 2);
    head->addWidget(numberEdit, 0, 3);
    head->addWidget(label(u"出库仓库："), 1, 0);
    head->addWidget(storageCombo, 1, 1);
    head->addWidget(label(u"出库时间："), 1, 2);
    head->addWidget(dateEdit, 1, 3);
    head->addWidget(label(u"出库状态："), 2, 0);
    head->addWidget(statusLabel, 2, 1);
    head->addWidget(label(u"填单人："), 2, 2);
    head->addWidget(fillerEdit, 2, 3);
    head->addWidget(label(u"关联客户："), 3, 0);
    head->addWidget(tradeEdit, 3, 1);
    head->addWidget(label(u"（关联订单须由订单发货生成）"), 3, 2, 1, 2);
    head->addWidget(label(u"备注："), 4, 0, Qt::AlignTop);
    head->addWidget(summaryEdit, 4, 1, 1, 3);
    BuildLayout(head, nullptr);
}

void CDialogOutStorageBill::OnInitDialog()
{
    storages = LoadStorageNames();
    QString storage;
    if (isModify != 0) {
        isProcessed = 0;
        // Status 1 and 2 both count as booked out. Setting isProcessed here makes a later save of
        // such a bill go through the stock check in CheckLines and keeps its lines marked as
        // processed.
        if (billInfo.outstoragestatus == 1 || billInfo.outstoragestatus == 2) {
            submitButton->hide();
            isProcessed = 1;
        }
        assTradeId = billInfo.asstradeid;
        statusLabel->setText(billInfo.outstoragestatus != 0 ? QStringLiteral("完成")
                                                            : QStringLiteral("未完成"));
        ShowCommonHead({billInfo.outstorageno, billInfo.outstoragetitle, billInfo.outtime, billInfo.summary,
                        billInfo.addpersion, billInfo.addtime});
        // FillBill writes these fields back into billInfo, so one that is not copied here would
        // replace the stored value with its default on saving. A new bill skips this and keeps the
        // order, customer and kind its caller set.
        assTradeText = billInfo.asstradetitle;
        storage = billInfo.storagename;
        loadedStatus = billInfo.outstoragestatus;
        outKind = billInfo.outtype;
        customerId = billInfo.customerid;
        customerName = billInfo.customername;
    } else {
        numberEdit->setText(counter.Draw());
    }
    tradeEdit->setText(assTradeText);
    ShowStoragesAndLines(storage);
}

bool CDialogOutStorageBill::CheckEnding(Ending ending)
{
    const bool booked = billInfo.outstoragestatus == 1 || billInfo.outstoragestatus == 2;
    switch (ending) {
    case Ending::Submit:
        if (booked) {
            ShowMessage(QStringLiteral("出库已完成, 不能重复提交"));
            return false;
        }
        // Leaves before the right check below, so a member without the stock right can still hand
        // an unbooked bill to the keeper.
        return true;
    case Ending::BookNow:
        if (booked) {
            ShowMessage(QStringLiteral("出库已完成, 不能重复出库"));
            return false;
        }
        break;
    // A booked bill may be modified, unlike the two endings above, but the bill must be a stored
    // one and the user needs the stock right.
    case Ending::Modify:
        if (isModify == 0) {
            ShowMessage(QStringLiteral("初次添加，不能修改"));
            return false;
        }
        break;
    }
    if (!HasStockRight()) {
        ShowMessage(QStringLiteral("您没有出库的权限， 请提交给库管进行出库"));
        return false;
    }
    return true;
}

void CDialogOutStorageBill::FillBill(Ending ending)
{
    OutStorageBillInfo& b = billInfo;
    assTradeText = tradeEdit->text();
    FillCommonHead(
        {b.outstorageno, b.outstoragetitle, b.outtime, b.storagename, b.summary, b.addpersion, b.addtime});
    b.asstradeid = assTradeId;
    b.asstradetitle = assTradeText;
    b.outtype = outKind;
    b.customerid = customerId;
    b.customername = customerName;
    // A bill booked for an order waits for its delivery.
    FillEndingState(ending, b.outstoragestatus, b.outpersion, outPerson, assTradeId < 1 ? 1 : 2,
                    loadedStatus);
}

void CDialogOutStorageBill::CompleteLines()
{
    for (InStorageInfo& l : lines) {
        l.type = billInfo.outtype;
        l.addpersion = billInfo.addpersion;
        l.intime = billInfo.outtime;
        l.procpersion = g_currentUser.name;
        l.supplierorcustomer = billInfo.customername;
        l.billname = billInfo.outstorageno;
        l.storagename = billInfo.storagename;
        l.isproc = isProcessed == 1 ? 1 : 0;
        l.tradepurchaseno = billInfo.asstradetitle;
        l.customersupplyerid = billInfo.customerid;
        // The quantity of an outgoing line is in outnum, so innum is zeroed to keep the line from
        // also carrying an incoming amount.
        l.innum = 0.0;
    }
}

bool CDialogOutStorageBill::CheckLines(Ending)
{
    // A bill that is not booked takes nothing out yet, so it may ask for more than the warehouse
    // holds.
    if (isProcessed != 1)
        return true;
    // What a stored booked bill took out already is netted: an unchanged bill passes its own check.
    QString message;
    if (CheckOutBillStock(lines, billInfo.storagename, billInfo.outstoragebillid, billInfo.outtype, &message))
        return true;
    ShowMessage(message);
    return false;
}

BillPrintRequest CDialogOutStorageBill::MakePrintRequest(BillOutput output)
{
    // Works on a copy, so the print shows what is typed now while billInfo keeps its values if the
    // user then cancels.
    OutStorageBillInfo shown = billInfo;
    FillCommonHead({shown.outstorageno, shown.outstoragetitle, shown.outtime, shown.storagename,
                    shown.summary, shown.addpersion, shown.addtime});
    shown.asstradetitle = tradeEdit->text();
    shown.outpersion = outPerson;
    return CompletePrintRequest(MakeBillPrintRequest(kPrintOutStorage, shown, lines, output));
}
