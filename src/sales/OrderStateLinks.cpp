#include "sales/OrderStateLinks.h"

#include "data/CurrentUser.h"
#include "lists/MessageRecordTransaction.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"

void MarkOrderStateLinks(ReportRecord* record)
{
    const auto* row = dynamic_cast<const CMessageRecordTransaction*>(record);
    if (!row)
        return;
    struct Rule
    {
        int cell;
        QString plainWhen;
        bool plainWhenEqual;
    };
    const Rule rules[] = {{3, QStringLiteral("已完成"), true},
                          {4, QStringLiteral("已收款"), true},
                          {5, QStringLiteral("未提交审核"), false}};
    for (const Rule& rule : rules) {
        ReportRecordItem* item = record->GetItem(rule.cell);
        if (!item)
            continue;
        const QString text = row->CellText(rule.cell);
        const bool equal = text.compare(rule.plainWhen, Qt::CaseInsensitive) == 0;
        const bool plain = rule.plainWhenEqual ? equal : !equal;
        item->SetCaption(ReportMarkup::HyperlinkBlock(text, plain ? QString() : QStringLiteral("Red")));
    }
}

QString OrderTotalsText(MoneySum total, MoneySum received, MoneySum outstanding)
{
    return QStringLiteral("总金额: %1, 已收金额: %2, 未收金额: %3")
        .arg(total.Text(), received.Text(), outstanding.Text());
}

bool CheckOrderExportRight()
{
    if (HasRight(&RightsInfo::exportTransactions))
        return true;
    ShowMessage(QStringLiteral("你没有权限导出成交客户数据到Excel"));
    return false;
}
