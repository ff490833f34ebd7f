/*
 * Lists the placeholders of SmsPlaceholders in a table and returns the one picked. The rows follow
 * the order of that collection, so a row number is also the index into it: the selection handler
 * keeps selectedRow up to date, and OnOK copies the entry at that index to chosen before it
 * accepts.
 */
#include "messaging/sms/DialogMsgParam.h"

#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QVBoxLayout>

CDialogMsgParam::CDialogMsgParam(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("短信参数"));
    resize(440, 240);
    auto* layout = new QVBoxLayout(this);
    list = new CStripeListCtrl(this);
    list->SetSingleSelection(true);
    list->InsertColumn(0, QStringLiteral("参数名称"), Qt::AlignLeft, 100);
    list->InsertColumn(1, QStringLiteral("描述"), Qt::AlignLeft, 300);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    for (const SmsPlaceholderInfo& p : SmsPlaceholders()) {
        const int row = list->InsertItem(list->GetItemCount(), p.name);
        list->SetItemText(row, 1, p.description);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogMsgParam::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An empty selection is stored as -1, so clearing the selection makes OnOK refuse again.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const std::vector<int> rows = list->GetSelectedRows();
        selectedRow = rows.empty() ? -1 : rows.front();
    });
}

void CDialogMsgParam::OnOK()
{
    // Both ends are checked before the value is used as an index; on refusal the dialog stays open
    // and chosen is untouched.
    if (selectedRow < 0 || selectedRow >= int(SmsPlaceholders().size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    chosen = SmsPlaceholders()[size_t(selectedRow)];
    accept();
}
