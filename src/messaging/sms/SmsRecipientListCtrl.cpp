/*
 * Lists recipients in a grid that fetches its cell texts from m_shown on demand. SetUpColumns
 * creates the columns that ShowList's rows fill.
 */
#include "messaging/sms/SmsRecipientListCtrl.h"

CSmsRecipientListCtrl::CSmsRecipientListCtrl(QWidget* parent) : CStripeListCtrl(parent) {}

void CSmsRecipientListCtrl::SetUpColumns()
{
    const QString headings[] = {QStringLiteral("序号"), QStringLiteral("发送状态"),
                                QStringLiteral("手机号码"), QStringLiteral("联系人姓名"),
                                QStringLiteral("公司名称")};
    // The column numbers given here are the ones ShowList switches on, so a new or moved heading
    // needs its case there changed too.
    for (int i = 0; i < 5; ++i)
        InsertColumn(i, headings[i], Qt::AlignLeft, 100);
    SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
}

void CSmsRecipientListCtrl::ShowList(const std::vector<SmsRecipientInfo>& recipients)
{
    // The old rows go before m_shown is replaced, because their texts are looked up in it by row
    // number.
    DeleteAllItems();
    m_shown = recipients;
    // the texts are read from the copy when a row is drawn
    ShowRows(int(m_shown.size()), [this](int row, int column) {
        const SmsRecipientInfo& r = m_shown[size_t(row)];
        switch (column) {
        case 0:
            return QString::number(row + 1);
        case 1:
            return r.status;
        case 2:
            return r.mobile;
        case 3:
            return r.contactName;
        case 4:
            return r.company;
        default:
            return QString();
        }
    });
}
