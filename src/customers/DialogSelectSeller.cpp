/*
 * Lists two recycling entries followed by the member names and turns the chosen row into an owner
 * name. The first showEvent fills the list through OnInitDialog, so showShareBox and shareToSeller
 * have to be set before it. 确定 and a double-click both end in OnConfirm, which writes the results
 * just before accepting; a cancel leaves them alone.
 */
#include "customers/DialogSelectSeller.h"
#include "lists/ListTexts.h"

#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "data/CurrentUser.h"
#include "data/CustomerListHelpers.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogSelectSeller::CDialogSelectSeller(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择领用人"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择领用人："), this));
    memberList = new QListWidget(this);
    memberList->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(memberList);
    shareCheck = new QCheckBox(QStringLiteral("共享给销售人员"), this);
    shareCheck->hide();
    layout->addWidget(shareCheck);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogSelectSeller::OnConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(memberList, &QListWidget::itemDoubleClicked, this, &CDialogSelectSeller::OnConfirm);
    layout->addWidget(buttons);
    resize(260, 360);
}

void CDialogSelectSeller::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDialogSelectSeller::LoadMembers()
{
    return LoadChooserMembers(&members);
}

void CDialogSelectSeller::OnInitDialog()
{
    m_initialised = true;
    // The result is not looked at: the two recycling entries are offered even when no names could
    // be loaded.
    LoadMembers();
    memberList->clear();
    memberList->addItem(QStringLiteral("回收客户"));
    memberList->addItem(QStringLiteral("回收到公共客户池"));
    memberList->addItems(members);
    shareCheck->setChecked(shareToSeller != 0);
    shareCheck->setVisible(showShareBox != 0);
}

void CDialogSelectSeller::OnConfirm()
{
    const int i = memberList->currentRow();
    // The current row can outlive its selection, for example after a Ctrl-click has deselected it,
    // so both are tested.
    if (i < 0 || !memberList->currentItem()->isSelected()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // Two fixed entries precede the names, hence the offset: row 2 is members[0], row 5 is
    // members[3].
    if (i == 0)
        chosenOwner = g_currentUser.name;
    else if (i == 1)
        chosenOwner.clear();
    else
        chosenOwner = members.value(i - 2);
    // Read even while the box is hidden; it then still holds the state OnInitDialog gave it from
    // shareToSeller.
    shareToSeller = shareCheck->isChecked() ? 1 : 0;
    accept();
}
