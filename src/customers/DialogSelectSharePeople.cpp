/*
 * Lets the user mark several members and returns their names in chosen, in list order. Row 0 is
 * the entry that withdraws the sharing and the rows below it are the names loaded at the first
 * showEvent. OnConfirm accepts either row 0 alone or one to kMaxShared names, and keeps the dialog
 * open otherwise.
 */
#include "customers/DialogSelectSharePeople.h"
#include "lists/ListTexts.h"

#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "data/CurrentUser.h"
#include "data/CustomerListHelpers.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CDialogSelectSharePeople::CDialogSelectSharePeople(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("共享"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择共享对象（可多选，最多20个）："), this));
    memberList = new QListWidget(this);
    memberList->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(memberList);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogSelectSharePeople::OnConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogSelectSharePeople::OnCancel);
    layout->addWidget(buttons);
    resize(300, 380);
}

void CDialogSelectSharePeople::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDialogSelectSharePeople::LoadMembers()
{
    return LoadChooserMembers(&members);
}

void CDialogSelectSharePeople::OnInitDialog()
{
    m_initialised = true;
    LoadMembers();
    memberList->clear();
    memberList->addItem(QStringLiteral("回收客户"));
    memberList->addItems(members);
}

void CDialogSelectSharePeople::OnConfirm()
{
    // Emptied before the checks, so a refused selection leaves no earlier result behind.
    chosen.clear();
    std::vector<int> rows;
    for (const QListWidgetItem* item : memberList->selectedItems())
        rows.push_back(memberList->row(item));
    // Qt promises no order for selectedItems(). Sorting gives list order and brings row 0 to the
    // front, where the tests below look for it: rows 5, 0, 3 become 0, 3, 5 and are refused.
    std::sort(rows.begin(), rows.end());
    if (rows.size() > static_cast<size_t>(kMaxShared)) {
        ShowMessage(QStringLiteral("最多只能共享给20个成员"));
        return;
    }
    if (rows.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (rows.size() > 1 && rows.front() == 0) {
        ShowMessage(QStringLiteral("选择多个时不能选择回收客户"));
        return;
    }
    if (rows.front() == 0) {
        // One empty name, not an empty list, so that withdrawing the sharing can be told from the
        // empty result of OnCancel.
        chosen << QString();
    } else {
        for (int r : rows)
            chosen << memberList->item(r)->text();
    }
    accept();
}

void CDialogSelectSharePeople::OnCancel()
{
    chosen.clear();
    reject();
}
