/*
 * Takes the details of a new account and inserts it with InsertBankAccount. All widgets are built
 * in the constructor and there is no loading step, so the record serves as output and is not read
 * into the form. The viewer list travels as text: OnChooseViewers writes it into a read-only box,
 * and OnOK copies that text into the account.
 */
#include "finance/DialogBankAccInfo.h"

#include "common/hooks/TeamDialogs.h"
#include "data/TeamRows.h"
#include "finance/AccountChoice.h"
#include "finance/BankAccountStore.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CDialogBankAccInfo::CDialogBankAccInfo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("账户信息"));
    auto* grid = new QGridLayout;
    int row = 0;
    // Captures row by reference and advances it, so the order of the calls is the order of the
    // lines. The edit spans columns 1 and 2, which leaves column 2 free for the button in the
    // viewers' line below.
    const auto addLine = [&](const QString& caption, QLineEdit** edit) {
        *edit = new QLineEdit(this);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(*edit, row++, 1, 1, 2);
    };
    addLine(QStringLiteral("账户名称："), &accnameEdit);
    addLine(QStringLiteral("开户名："), &bankpersionEdit);
    addLine(QStringLiteral("开户行："), &banknameEdit);
    addLine(QStringLiteral("银行账户："), &bankaccEdit);
    addLine(QStringLiteral("所属机构："), &departmentEdit);
    addLine(QStringLiteral("币种："), &moneytypeEdit);
    addLine(QStringLiteral("当前余额："), &balanceEdit);
    // Display only: OnOK does not read this box into the account.
    balanceEdit->setReadOnly(true);

    viewersEdit = new QPlainTextEdit(this);
    // Typing is blocked so that the text keeps the ';' form OnChooseViewers gives it.
    viewersEdit->setReadOnly(true);
    viewersEdit->setFixedHeight(60);
    viewersButton = new QPushButton(QStringLiteral("添加"), this);
    grid->addWidget(new QLabel(QStringLiteral("可查看操作人员："), this), row, 0, Qt::AlignTop);
    grid->addWidget(viewersEdit, row, 1);
    grid->addWidget(viewersButton, row++, 2, Qt::AlignTop);

    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(80);
    grid->addWidget(new QLabel(QStringLiteral("备注："), this), row, 0, Qt::AlignTop);
    grid->addWidget(summaryEdit, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    QPushButton* ok = FinishEditorForm(this, grid);
    connect(viewersButton, &QPushButton::clicked, this, &CDialogBankAccInfo::OnChooseViewers);
    connect(ok, &QPushButton::clicked, this, &CDialogBankAccInfo::OnOK);
    resize(460, sizeHint().height());
}

void CDialogBankAccInfo::OnChooseViewers()
{
    std::vector<DeptMemberInfo> chosen;
    // Leaving the chooser without confirming keeps the earlier viewers.
    if (!ChooseMembersDialog().Open(chosen))
        return;
    QString viewers;
    // Members A and B give ";A;;B;". With a ';' on both sides, a search for ";A;" does not hit a
    // longer name such as "AB".
    for (const DeptMemberInfo& m : chosen)
        viewers += QLatin1Char(';') + m.name + QLatin1Char(';');
    // Replaces the earlier list; the new choice is not added to it.
    viewersEdit->setPlainText(viewers);
}

void CDialogBankAccInfo::OnOK()
{
    const QString name = accnameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("账户名称不能为空"));
        return;
    }
    // Built from an empty struct and not from the record, so fields the form does not cover keep
    // their defaults.
    BankAccInfo account;
    account.accname = name;
    account.bankpersion = bankpersionEdit->text();
    account.bankname = banknameEdit->text();
    account.bankacc = bankaccEdit->text();
    account.childdepartment = departmentEdit->text();
    account.moneytype = moneytypeEdit->text();
    account.lookpersion = viewersEdit->toPlainText();
    account.summary = summaryEdit->toPlainText();
    // The result is the new account's id, with 0 meaning that the insert failed. The id goes into
    // the account before it is copied to the record, so the caller can use it after OK.
    account.bankaccinfoid = InsertBankAccount(account);
    if (account.bankaccinfoid == 0) {
        ShowMessage(QStringLiteral("保存账户信息失败"));
        return;
    }
    record = account;
    accept();
}
