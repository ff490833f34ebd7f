/*
 * Turns an in-storage bill into form fields and back, and decides which ways of ending it are
 * allowed. OnInitDialog copies a stored bill into the working members, or draws a number when the
 * bill is new, so callers set the public members first. On ending, CheckEnding may refuse,
 * FillBill writes the working members into billInfo, and CompleteLines stamps bill values on the
 * lines. CompleteLines reads what FillBill has written, so that order matters.
 */
#include "inventory/DialogInStorageBill.h"

#include "common/BillKinds.h"
#include "data/CurrentUser.h"
#include "inventory/DialogInstorageFill.h"
#include "inventory/DialogStorageName.h"
#include "inventory/InventoryBillKinds.h"
#include "lists/ListTexts.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CDialogInStorageBill::CDialogInStorageBill(QWidget* parent)
    : CStockBillEditor(kPrintInStorage, QStringLiteral("dlginbill.ini"), QStringLiteral("RK: "), false,
                       parent)
{
    setWindowTitle(QStringLiteral("入库单"));
    // A new bill starts with the current user as the person taking it in; for a stored bill
    // OnInitDialog puts the stored name here instead.
    inPerson = g_currentUser.name;
    purchaseEdit = MakeLinkField();
    returnEdit = MakeLinkField();
    fillExtraButton = new QPushButton(QStringLiteral("录入入库额外信息"), this);
    connect(fillExtraButton, &QPushButton::clicked, this, &CDialogInStorageBill::OnFillExtra);

    // Only the two link fields and the extra button are created in this class; the other edits,
    // the combo and the status label come from the base and are merely placed.
    auto* head = new QGridLayout;
    auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    head->addWidget(label(u"入库主题："), 0, 0);
    head->addWidget(titleEdit, 0, 1);
    head->addWidget(label(u"入库单号："), 0, 2);
    head->addWidget(numberEdit, 0, 3);
    head->addWidget(label(u"入库仓库："), 1, 0);
    head->addWidget(storageCombo, 1, 1);
    head->addWidget(label(u"填单人："), 1, 2);
    head->addWidget(fillerEdit, 1, 3);
    head->addWidget(label(u"关联采购："), 2, 0);
    head->addWidget(purchaseEdit, 2, 1);
    head->addWidget(label(u"（关联采购须由采购入库生成）"), 2, 2, 1, 2);
    head->addWidget(label(u"关联退货："), 3, 0);
    head->addWidget(returnEdit, 3, 1);
    head->addWidget(label(u"（关联退货须由退货入库生成）"), 3, 2, 1, 2);
    head->addWidget(label(u"入库状态："), 4, 0);
    head->addWidget(statusLabel, 4, 1);
    head->addWidget(label(u"入库时间："), 4, 2);
    head->addWidget(dateEdit, 4, 3);
    head->addWidget(label(u"备注："), 5, 0, Qt::AlignTop);
    head->addWidget(summaryEdit, 5, 1, 1, 3);
    BuildLayout(head, fillExtraButton);
}

// For a stored bill the working members are overwritten from billInfo, so links, supplier, kind
// and warehouse preset by the caller count only on a new bill.
void CDialogInStorageBill::OnInitDialog()
{
    storages = LoadStorageNames();
    QString storage = presetStorage;
    if (isModify != 0) {
        // A finished bill can no longer be handed to the keeper; CheckEnding refuses the same
        // case.
        if (billInfo.instoragestatus == 1)
            submitButton->hide();
        assPurchaseId = billInfo.asspurchaseid;
        assReturnId = billInfo.assreturngoodsid;
        // The goods of a return go back to the warehouses they were sold from, as the return
        // has them.
        keepLineStorages = keepLineStorages || assReturnId > 0;
        // Or-ed, so a flag the caller has already set stays set on a bill without a return.
        linesFixed = linesFixed || assReturnId > 0;
        statusLabel->setText(billInfo.instoragestatus != 0 ? QStringLiteral("完成")
                                                           : QStringLiteral("未完成"));
        ShowCommonHead({billInfo.instorageno, billInfo.instoragetitle, billInfo.intime, billInfo.summary,
                        billInfo.addpersion, billInfo.addtime});
        assPurchaseText = billInfo.asspurchase;
        assReturnText = billInfo.assreturngoods;
        inPerson = billInfo.inpersion;
        storage = billInfo.storagename;
        isProcessed = billInfo.instoragestatus;
        inKind = billInfo.intype;
        supplierName = billInfo.supplyername;
        supplierId = billInfo.supplyerid;
    } else {
        // Only a new bill draws from the counter; a stored one keeps the number shown by
        // ShowCommonHead.
        numberEdit->setText(counter.Draw());
    }
    purchaseEdit->setText(assPurchaseText);
    returnEdit->setText(assReturnText);
    ShowStoragesAndLines(storage);
    fillExtraButton->setEnabled(MayFillEntries());
}

// A stored, changeable bill with status 0 passes for everyone; with status 1 the stock right
// decides. A new bill has no positive id and fails.
bool CDialogInStorageBill::MayFillEntries() const
{
    // Entries are typed against the stored lines of a bill that may still be changed: never on a
    // bill only shown, nor on a finished one without the right to change it.
    return isModify != 0 && isReadOnly == 0 && billInfo.instoragebillid > 0 &&
           (billInfo.instoragestatus != 1 || HasStockRight());
}

void CDialogInStorageBill::OnFillExtra()
{
    if (!MayFillEntries())
        return;
    const int line = grid->GetChosenLine();
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const InStorageInfo& l = lines[static_cast<size_t>(line)];
    if (l.instorageid <= 0) {
        ShowMessage(QStringLiteral("请先保存")); // a line added since the bill was stored
        return;
    }
    CDialogInstorageFill dialog(this);
    dialog.billId = billInfo.instoragebillid;
    dialog.productId = l.productid;
    // The quantity times unitpercent gives the number of single units: 3 at 12 each expect 36
    // entries. The cast drops a fraction.
    dialog.expectedCount = static_cast<int>(l.innum * l.unitpercent);
    dialog.line = l;
    dialog.OnInitDialog();
    // The result is not looked at: the dialog works on a copy of the line and stores its entries
    // itself.
    ExecModal(&dialog);
}

// Each refusal shows its own message, so the caller needs only the result. The status tested is
// the one in billInfo, not the working copy in isProcessed.
bool CDialogInStorageBill::CheckEnding(Ending ending)
{
    switch (ending) {
    case Ending::Submit:
        if (billInfo.instoragestatus == 1) {
            ShowMessage(QStringLiteral("进仓已完成, 不能重复提交"));
            return false;
        }
        return true;
    case Ending::BookNow:
        if (billInfo.instoragestatus == 1) {
            ShowMessage(QStringLiteral("进仓已完成, 不能重复入库"));
            return false;
        }
        if (!HasStockRight()) {
            ShowMessage(QStringLiteral("您没有入库的权限， 请提交给库管进行入库"));
            return false;
        }
        return true;
    // The status is not tested here: a finished bill may be modified too, by someone with the
    // stock right.
    case Ending::Modify:
        if (isModify == 0) {
            ShowMessage(QStringLiteral("初次添加，不能修改"));
            return false;
        }
        if (!HasStockRight()) {
            ShowMessage(QStringLiteral("您没有修改入库的权限， 请联系库管进行修改"));
            return false;
        }
        return true;
    }
    // Reached only by a value that no case handles, which is refused.
    return false;
}

void CDialogInStorageBill::FillBill(Ending ending)
{
    InStorageBillInfo& b = billInfo;
    FillCommonHead(
        {b.instorageno, b.instoragetitle, b.intime, b.storagename, b.summary, b.addpersion, b.addtime});
    b.asspurchaseid = assPurchaseId;
    b.assreturngoodsid = assReturnId;
    b.asspurchase = assPurchaseText;
    b.assreturngoods = assReturnText;
    b.supplyerid = supplierId;
    b.intype = inKind;
    b.supplyername = supplierName;
    FillEndingState(ending, b.instoragestatus, b.inpersion, inPerson, 1, isProcessed);
}

void CDialogInStorageBill::CompleteLines()
{
    for (InStorageInfo& l : lines) {
        l.type = inKind;
        l.addpersion = billInfo.addpersion;
        l.intime = billInfo.intime;
        l.procpersion = g_currentUser.name;
        l.billname = billInfo.instorageno;
        // With keepLineStorages a line naming warehouse A stays there though the bill says B, and
        // a line naming none gets B. Without it every line goes to B.
        if (!keepLineStorages || l.storagename.isEmpty())
            l.storagename = billInfo.storagename;
        l.supplierorcustomer = supplierName;
        // Lines count as processed only when isProcessed is exactly 1.
        l.isproc = isProcessed == 1 ? 1 : 0;
        l.puchaseid = assPurchaseId;
        l.customersupplyerid = supplierId;
        l.tradepurchaseno = assPurchaseText;
        l.outnum = 0.0;
    }
}

BillPrintRequest CDialogInStorageBill::MakePrintRequest(BillOutput output)
{
    // The bill as the form shows it now, its lines as the grid shows them.
    InStorageBillInfo shown = billInfo;
    // The form is read into the copy, so printing unsaved edits leaves billInfo alone. Fields not
    // set here, such as status and supplier, print as billInfo has them.
    FillCommonHead({shown.instorageno, shown.instoragetitle, shown.intime, shown.storagename, shown.summary,
                    shown.addpersion, shown.addtime});
    shown.asspurchase = assPurchaseText;
    shown.assreturngoods = assReturnText;
    shown.inpersion = inPerson;
    return CompletePrintRequest(MakeBillPrintRequest(kPrintInStorage, shown, lines, output));
}
