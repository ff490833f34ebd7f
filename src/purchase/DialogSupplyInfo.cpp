/*
 * Edits the fields of one supplier and shows its purchase records and offered products on two tab
 * pages. The caller sets `supplier` and `isModify` and then calls OnInitDialog, which fills the
 * edits for an existing supplier and starts both pages. On OK the right to change and the name are
 * checked first, then CommitEdits copies the edits back into `supplier`, where the caller finds
 * them after the dialog was accepted. Cancel leaves `supplier` as it was unless CommitEdits was
 * called separately.
 */
#include "purchase/DialogSupplyInfo.h"

#include "data/CurrentUser.h"
#include "platform/Dialogs.h"
#include "purchase/SupplierPages.h"
#include "purchase/SupplierStore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CDialogSupplyInfo::CDialogSupplyInfo(QWidget* parent)
    : QDialog(parent), addpersion(g_currentUser.name), ownpersion(g_currentUser.name)
{
    setWindowTitle(QStringLiteral("供应商信息"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Places a caption and its edit as one pair, so `column` counts pairs and not grid columns:
    // pair 0 uses grid columns 0 and 1, pair 1 uses 2 and 3.
    auto add = [this, grid](int row, int column, const char16_t* caption) {
        auto* edit = new QLineEdit(this);
        grid->addWidget(new QLabel(QString::fromUtf16(caption), this), row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        return edit;
    };
    // Qt's default tab order follows the order of creation, so these calls let Tab move left to
    // right and then down.
    compEdit = add(0, 0, u"供应商名称：");
    legagentEdit = add(0, 1, u"法定代表：");
    contactEdit = add(1, 0, u"联系人：");
    faxEdit = add(1, 1, u"传真：");
    phoneEdit = add(2, 0, u"联系电话：");
    legagentPhoneEdit = add(2, 1, u"电话：");
    addrEdit = add(3, 0, u"地址：");
    establishEdit = add(3, 1, u"成立时间：");
    taxEdit = add(4, 0, u"纳税编号：");
    regEdit = add(4, 1, u"工商注册号：");
    bankAccEdit = add(5, 0, u"银行账户：");
    bankNameEdit = add(5, 1, u"开户行：");
    supplyProductEdit = new QPlainTextEdit(this);
    summaryEdit = new QPlainTextEdit(this);
    for (QPlainTextEdit* e : {supplyProductEdit, summaryEdit})
        e->setFixedHeight(54);
    grid->addWidget(new QLabel(QStringLiteral("其他描述信息："), this), 6, 0, Qt::AlignTop);
    // The span of three grid columns stretches the box from the first edit column to the end of
    // the second.
    grid->addWidget(supplyProductEdit, 6, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备注："), this), 7, 0, Qt::AlignTop);
    grid->addWidget(summaryEdit, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    tabs = new QTabWidget(this);
    purchasePage = new CPageSupplyerPurchase(tabs);
    productPage = new CPageSupplyerProduct(tabs);
    tabs->addTab(purchasePage, QStringLiteral("采购记录"));
    tabs->addTab(productPage, QStringLiteral("供应产品"));
    layout->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Neither button is default or auto-default, so Enter in a single-line field does not press
    // one of them by accident.
    for (QPushButton* b : {okButton, cancelButton})
        b->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &CDialogSupplyInfo::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 680);
}

void CDialogSupplyInfo::OnInitDialog()
{
    // For a new supplier the edits stay empty, and both persons keep the current user's name from
    // the constructor.
    if (isModify == 1) {
        const SupplierInfo& s = supplier;
        compEdit->setText(s.suppliercomp);
        contactEdit->setText(s.contactorname);
        phoneEdit->setText(s.contactorphone);
        addrEdit->setText(s.addr);
        legagentEdit->setText(s.legagent);
        faxEdit->setText(s.fax);
        legagentPhoneEdit->setText(s.legagentphone);
        establishEdit->setText(s.establishtime);
        taxEdit->setText(s.taxno);
        regEdit->setText(s.regno);
        bankAccEdit->setText(s.bankacc);
        bankNameEdit->setText(s.bankname);
        supplyProductEdit->setPlainText(s.supplyproduct);
        summaryEdit->setPlainText(s.summary);
        // CommitEdits writes these two members back, so they must be taken over here; otherwise
        // changing a supplier would replace its persons with the current user.
        addpersion = s.addpersion;
        ownpersion = s.ownpersion;
    }
    // The pages receive the supplier, and the product page its owner, before their own
    // OnInitDialog runs, so that both are in place when they start.
    purchasePage->supplier = supplier;
    productPage->supplier = supplier;
    productPage->owner = this;
    purchasePage->OnInitDialog();
    productPage->OnInitDialog();
}

// Only the fields shown and the two persons are written. The rest of `supplier`, such as its id,
// stays as the caller set it, so the result still belongs to the same stored row.
void CDialogSupplyInfo::CommitEdits()
{
    SupplierInfo& s = supplier;
    s.suppliercomp = compEdit->text();
    s.contactorname = contactEdit->text();
    s.contactorphone = phoneEdit->text();
    s.addr = addrEdit->text();
    s.legagent = legagentEdit->text();
    s.fax = faxEdit->text();
    s.legagentphone = legagentPhoneEdit->text();
    s.establishtime = establishEdit->text();
    s.taxno = taxEdit->text();
    s.regno = regEdit->text();
    s.bankacc = bankAccEdit->text();
    s.bankname = bankNameEdit->text();
    s.supplyproduct = supplyProductEdit->toPlainText();
    s.summary = summaryEdit->toPlainText();
    s.addpersion = addpersion;
    s.ownpersion = ownpersion;
}

void CDialogSupplyInfo::OnOK()
{
    // The right is judged on `supplier` as it was handed in, so this has to come before
    // CommitEdits overwrites it. A new supplier skips the check.
    if (isModify == 1 && !MayChangeSupplier(supplier, QStringLiteral("您没有权限修改")))
        return;
    if (compEdit->text().isEmpty()) {
        ShowMessage(QStringLiteral("供应商名称不能为空"));
        return;
    }
    // Reached only after both checks, so a refused OK changes nothing in `supplier` and keeps the
    // typed text on the form.
    CommitEdits();
    accept();
}
