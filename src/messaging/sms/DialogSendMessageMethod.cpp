/*
 * Shows the logged-in member's saved send records in a table, where they can be filtered, deleted
 * or picked for a new message. Loading fills `records`; a query copies the matching ones to
 * `shown`, and the table draws from there. Row numbers are therefore indexes into `shown`, both
 * for drawing and for the selected rows that are added or deleted. Accepting the dialog leaves
 * copies of the picked records in `chosen`, which can then be turned into recipients.
 */
#include "messaging/sms/DialogSendMessageMethod.h"

#include "data/CurrentUser.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The old text, status and time are not carried over, so those recipients start afresh. Order and
// duplicates are kept: two records of one number give two recipients.
std::vector<SmsRecipientInfo> RecipientsFromRecords(const std::vector<SmsRecordInfo>& records)
{
    std::vector<SmsRecipientInfo> recipients;
    for (const SmsRecordInfo& r : records) {
        SmsRecipientInfo info;
        info.company = r.compname;
        info.contactName = r.contactorname;
        info.mobile = r.mobilephone;
        recipients.push_back(info);
    }
    return recipients;
}

CDialogSendMessageMethod::CDialogSendMessageMethod(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("短信发送记录"));
    resize(900, 480);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    fieldCombo = new QComboBox(this);
    // The position of an entry is the field number OnQuery passes to SmsRecordField, so both
    // orders must change together. For example "联系人" is entry 2, and case 2 there returns
    // contactorname.
    for (const char16_t* field : {u"发送状态", u"手机", u"联系人", u"公司名称", u"发送人", u"发送时间"})
        fieldCombo->addItem(QString::fromUtf16(field));
    fieldCombo->setCurrentIndex(0);
    conditionEdit = new QLineEdit(this);
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    top->addWidget(new QLabel(QStringLiteral("查询字段："), this));
    top->addWidget(fieldCombo);
    top->addWidget(new QLabel(QStringLiteral("条件："), this));
    top->addWidget(conditionEdit, 1);
    top->addWidget(new QLabel(QStringLiteral("（留空为查询所有）"), this));
    top->addWidget(query);
    layout->addLayout(top);
    list = new CStripeListCtrl(this);
    list->InsertColumn(0, QStringLiteral("序号"), Qt::AlignLeft, 50);
    // These fill columns 1 to 7, after the serial number in column 0, and must follow the cases in
    // ShowRecords. Index 5, the send time, lands in column 6 and gets the wider 140.
    const char16_t* headings[] = {u"发送状态", u"手机",     u"联系人",  u"公司名称",
                                  u"发送人",   u"发送时间", u"发送内容"};
    for (int i = 0; i < 7; ++i)
        list->InsertColumn(i + 1, QString::fromUtf16(headings[i]), Qt::AlignLeft, i == 5 ? 140 : 100);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list, 1);
    auto* bottom = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加到发信列表"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    bottom->addStretch(1);
    bottom->addWidget(add);
    bottom->addWidget(remove);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(query, &QPushButton::clicked, this, &CDialogSendMessageMethod::OnQuery);
    connect(add, &QPushButton::clicked, this, &CDialogSendMessageMethod::OnAddToSendList);
    connect(remove, &QPushButton::clicked, this, &CDialogSendMessageMethod::OnDelete);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This only fills `records`; the table stays empty until the first query.
    LoadRecords();
}

void CDialogSendMessageMethod::LoadRecords()
{
    records.clear();
    if (!g_currentUser.loggedIn)
        return;
    if (!LoadSmsRecords(g_currentUser.name, &records))
        ShowMessage(QStringLiteral("读取短信发送记录失败"));
}

// Taken by value, so a caller can move a result in or pass a copy of a list it keeps.
void CDialogSendMessageMethod::ShowRecords(std::vector<SmsRecordInfo> rows)
{
    // The old rows go before `shown` is replaced, because the cell function indexes `shown`
    // without a range check: row count and vector size have to agree.
    list->DeleteAllItems();
    shown = std::move(rows);
    // the texts are read from the shown records when a row is drawn
    list->ShowRows(int(shown.size()), [this](int row, int column) {
        const SmsRecordInfo& r = shown[size_t(row)];
        switch (column) {
        case 0:
            // A position in the current view, not the record id; it changes with the filter.
            return QString::number(row + 1);
        case 1:
            return r.sendstatus;
        case 2:
            return r.mobilephone;
        case 3:
            return r.contactorname;
        case 4:
            return r.compname;
        case 5:
            return r.sendpersion;
        case 6:
            return r.sendtime;
        case 7:
            return r.sendcontent;
        default:
            return QString();
        }
    });
}

void CDialogSendMessageMethod::OnQuery()
{
    // The index is -1 when the combo box has no current entry.
    const int field = fieldCombo->currentIndex();
    if (field < 0) {
        ShowMessage(QStringLiteral("请选择查询条件"));
        return;
    }
    const QString condition = conditionEdit->text();
    std::vector<SmsRecordInfo> found;
    for (const SmsRecordInfo& r : records) {
        // A case-sensitive substring match on the text as typed, without trimming; an empty
        // condition keeps every record. With field 1 and "138", a number matches wherever 138
        // occurs in it.
        if (condition.isEmpty() || SmsRecordField(r, field).contains(condition, Qt::CaseSensitive))
            found.push_back(r);
    }
    // Read before the move below, after which the content of `found` can't be relied on.
    const bool none = found.empty();
    ShowRecords(std::move(found));
    if (none)
        ShowMessage(QStringLiteral("查询结果为空"));
}

void CDialogSendMessageMethod::OnAddToSendList()
{
    const std::vector<int> rows = list->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要添加的列"));
        return;
    }
    // Drops the picks of an earlier call, so `chosen` holds just this selection.
    chosen.clear();
    for (const int row : rows) {
        if (row >= 0 && row < int(shown.size()))
            chosen.push_back(shown[size_t(row)]);
    }
    accept();
}

void CDialogSendMessageMethod::OnDelete()
{
    const std::vector<int> rows = list->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        return;
    }
    std::vector<int> ids;
    for (const int row : rows) {
        // The id comes from `shown`, not `records`: under a filter, row 0 may be the fifth record
        // loaded.
        if (row >= 0 && row < int(shown.size()))
            ids.push_back(shown[size_t(row)].sendmessagerecordid);
    }
    if (!DeleteSmsRecords(ids))
        ShowMessage(QStringLiteral("删除短信发送记录失败"));
    // Reloaded even after a failed delete, so the table shows what the database holds. The view
    // returns to all records, although the condition stays in its edit. ShowRecords gets a copy
    // here, since later queries still need `records`.
    LoadRecords();
    ShowRecords(records);
}
