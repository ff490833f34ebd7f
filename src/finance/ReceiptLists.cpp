/*
 * Supplies the columns, row access, totals and navigation condition that lists of receipts and
 * payments share. Totals come either from loaded rows or from the cells on show, and both end in
 * the same ReceiptSums, which IncomeExpenseText formats. FillReceiptList uses the first way after
 * a load, RefreshReceiptList the second after a change.
 */
#include "finance/ReceiptLists.h"

#include "lists/ListColumns.h"
#include "lists/MessageRecordYingShouRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

namespace {

// Positions of inmoneyrecord and outmoneyrecord in ReceiptColumns, counted from 0. Inserting or
// moving a column before them means changing these too, or SumShownReceipts adds up the wrong
// cells.
constexpr int kIncomeCell = 6;
constexpr int kExpenseCell = 7;

} // namespace

std::vector<ReportColumnInfo> ReceiptColumns(const QString& handlerCaption)
{
    const std::pair<const char*, QString> columns[] = {{"owetime", QStringLiteral("支付时间")},
                                                       {"type", QStringLiteral("类别")},
                                                       {"recvno", QStringLiteral("编号")},
                                                       {"yingshoutype", QStringLiteral("业务类型")},
                                                       {"compname", QStringLiteral("往来单位")},
                                                       {"sellno", QStringLiteral("业务单号")},
                                                       {"inmoneyrecord", QStringLiteral("收入金额")},
                                                       {"outmoneyrecord", QStringLiteral("支出金额")},
                                                       {"decpremoney", QStringLiteral("含抵扣金额")},
                                                       {"checkstatus", QStringLiteral("发票状态")},
                                                       {"checkhead", QStringLiteral("发票抬头")},
                                                       {"paymethod", QStringLiteral("支付方式")},
                                                       {"recvbankacc", QStringLiteral("对应资金账号")},
                                                       {"addtime", QStringLiteral("添加时间")},
                                                       {"responspersion", handlerCaption},
                                                       {"addpersion", QStringLiteral("添加人")},
                                                       {"summary", QStringLiteral("备注")}};
    std::vector<ReportColumnInfo> out;
    int cell = 0;
    // The cell number is the position in the table above: owetime gets 0, inmoneyrecord 6,
    // outmoneyrecord 7.
    for (const auto& [field, caption] : columns)
        out.push_back(ListColumn(field, caption, cell++));
    return out;
}

bool ReceiptOfRow(ReportRecord* record, YingShouRecordInfo* out)
{
    // A null record or a row of another class gives a null pointer here, so both end in false with
    // out untouched.
    auto* r = dynamic_cast<CMessageRecordYingShouRecord*>(record);
    if (!r)
        return false;
    r->GetInfo(r->GetIndex(), out);
    return true;
}

bool SelectedReceipt(CMyReport* list, ReportRecord** record, YingShouRecordInfo* out)
{
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    // Just the first selected row counts: if it holds no receipt the result is false, even when a
    // later one does. On false, *record keeps its old value.
    if (selected.empty() || !ReceiptOfRow(selected.front(), out))
        return false;
    *record = selected.front();
    return true;
}

ReceiptSums SumReceipts(const std::vector<YingShouRecordInfo>& rows)
{
    ReceiptSums sums;
    for (const YingShouRecordInfo& r : rows) {
        ++sums.count;
        sums.income += r.inmoneyrecord;
        sums.expense += r.outmoneyrecord;
    }
    return sums;
}

ReceiptSums SumShownReceipts(const CMyReport* list)
{
    ReceiptSums sums;
    const ReportRecords* records = list->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        // Rows that are not message records are left out of the count as well as the sums.
        auto* r = dynamic_cast<const CMessageRecord*>(records->GetAt(i));
        if (!r)
            continue;
        ++sums.count;
        sums.income += r->CellNumber(kIncomeCell);
        sums.expense += r->CellNumber(kExpenseCell);
    }
    return sums;
}

QString IncomeExpenseText(const ReceiptSums& sums)
{
    // The balance is taken from the two rounded totals, so it agrees with the figures printed
    // beside it: unrounded totals of 10.004 and 5.006 show as 10.00 and 5.01, and the balance as
    // 4.99.
    return QStringLiteral("数目: %1, 总收入: %2, 总支出: %3, 盈亏: %4")
        .arg(sums.count)
        .arg(sums.income.Text(), sums.expense.Text(),
             (sums.income.Rounded() - sums.expense.Rounded()).Text());
}

SqlCondition KindAndCategories(const QString& kindColumn, int kind, const QString& categoryColumn,
                               const QStringList& categories)
{
    // Kind 1 with two categories gives "kind = ?" and "category in (?, ?)", with the values 1,
    // first, second. Kind -1 and an empty list leave the condition as constructed. The column
    // names go into the text unbound, so they must come from the code and not from input.
    SqlCondition where;
    if (kind != -1)
        where = SqlCondition{kindColumn + QStringLiteral(" = ?"), {kind}};
    if (!categories.isEmpty()) {
        QStringList marks;
        QVariantList params;
        for (const QString& c : categories) {
            // One mark for each value, added together, so that their numbers and order match.
            marks << QStringLiteral("?");
            params << c;
        }
        where =
            where &&
            SqlCondition{QStringLiteral("%1 in (%2)").arg(categoryColumn, marks.join(QStringLiteral(", "))),
                         params};
    }
    return where;
}

QString FillReceiptList(CMyReport* list, ShownRows<YingShouRecordInfo>& records)
{
    list->ResetContent();
    records.AddRecords<CMessageRecordYingShouRecord>(list);
    list->Populate();
    return IncomeExpenseText(SumReceipts(records.Rows()));
}

QString RefreshReceiptList(CMyReport* list)
{
    list->Populate();
    // Summed from the cells, since an edit such as ModifyListedReceipt rewrites or removes the
    // list's row and does not touch the loaded rows.
    return IncomeExpenseText(SumShownReceipts(list));
}
