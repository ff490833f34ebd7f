/*
 * Helpers shared by the analyses: they append bound conditions to a statement and its tail, total
 * and format results, build the SQLite expression that groups days by period, and export a striped
 * list.
 */
#include "stats/AnalysisQuery.h"

#include "data/CurrentUser.h"
#include "lists/ExcelExport.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"

void AddAnalysisCondition(AnalysisStatement* main, AnalysisStatement* tail, const SqlCondition& condition,
                          bool wrapped)
{
    if (condition.isEmpty())
        return;
    // Decided once, before the loop adds anything, so both statements get the same connector. The
    // tail must therefore gain its first condition together with the main statement. The search is
    // case-sensitive and needs the spaces around the word.
    const QString connector =
        main->sql.contains(QStringLiteral(" where ")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    const QString text = wrapped ? QString(u'(' + condition.sql + u')') : condition.sql;
    for (AnalysisStatement* s : {main, tail}) {
        if (!s)
            continue;
        s->sql += connector + text;
        // Values are appended in the same order as their conditions, which keeps positional
        // placeholders matched.
        s->params += condition.params;
    }
}

double TotalCount(const std::vector<AnalysisResultInfo>& results)
{
    double total = 0;
    for (const AnalysisResultInfo& r : results)
        total += r.count;
    return total;
}

StoredAmountSum TotalAmount(const std::vector<AnalysisResultInfo>& results)
{
    StoredAmountSum total;
    for (const AnalysisResultInfo& r : results)
        total += r.amount;
    return total;
}

QString AnalysisNumberText(double value)
{
    return QString::asprintf("%.2f", value);
}

QString AnalysisRatioText(double value)
{
    return QString::asprintf("%.2f%%", value);
}

QString PeriodKeyExpression(int period, const QString& column)
{
    static const char* const formats[] = {"%Y-%m-%d", "%Y-%W", "%Y-%m", "%Y"};
    // A period outside 0 to 3 is grouped by day.
    const int k = period >= 0 && period < 4 ? period : 0;
    // Days are read as the lists read them: one written without padding keeps its period.
    const QString day = QStringLiteral("storedday(") + column + u')';
    // In 2023, 1 January is a Sunday and counts 6 from Monday: day 1 gives (1 + 6 + 6) / 7 = 1,
    // and Monday the 2nd gives 14 / 7 = 2. The division is on integers and drops the remainder.
    if (k == 1) {
        // Weeks run Monday to Sunday and week 01 is the one that holds 1 January (the days
        // before the year's first Monday are no week "00"): (day of year − 1 + weekday of
        // 1 January counted from Monday) ÷ 7 + 1.
        return QStringLiteral("(strftime('%Y', ") + day +
               QStringLiteral(") || '-' || printf('%02d', (cast(strftime('%j', ") + day +
               QStringLiteral(") as integer) + 6 + (cast(strftime('%w', strftime('%Y-01-01', ") + day +
               QStringLiteral(")) as integer) + 6) % 7) / 7))");
    }
    return QStringLiteral("strftime('%1', %2)").arg(QLatin1String(formats[k]), day);
}

bool ExportAnalysisList(CStripeListCtrl* list, int RightsInfo::*right, const QString& refusal,
                        const QString& sheetName)
{
    // The right is checked before the list, so a user without it gets the refusal even when the
    // list is empty.
    if (!HasRight(right)) {
        ShowMessage(refusal);
        return false;
    }
    if (list->GetItemCount() == 0) {
        ShowMessage(QStringLiteral("没有要导出的数据"));
        return false;
    }
    QStringList captions;
    for (int c = 0; c < list->GetColumnCount(); ++c)
        captions << list->GetColumnHeading(c);
    std::vector<QStringList> rows;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            cells << list->GetItemText(r, c);
        rows.push_back(cells);
    }
    return ExportReportToExcel(captions, rows, sheetName);
}
