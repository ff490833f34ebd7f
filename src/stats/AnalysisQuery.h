#pragma once

#include "data/AnalysisRows.h"
#include "data/SqlCondition.h"
#include "data/TeamRows.h"

#include <QString>
#include <QVariantList>

#include <vector>

class CStripeListCtrl;

// A statement of an analysis with its bound values: the main query or the tail handed to the
// statistics by period (its select list and FROM / WHERE part: no "select", no GROUP BY).
struct AnalysisStatement
{
    QString sql;
    QVariantList params;
};

// Adds an optional condition to the main statement and, when given, the tail: " where " before
// the first, " and " before each later one, decided on the main statement. A wrapped condition
// (one that may hold "or") goes in parentheses. An empty condition adds nothing.
void AddAnalysisCondition(AnalysisStatement* main, AnalysisStatement* tail, const SqlCondition& condition,
                          bool wrapped);

// The total count and the total amount of the results: the amount of all their rows, the sum of
// the cents each row shows (each result's amount is its sum, amountsumexact).
double TotalCount(const std::vector<AnalysisResultInfo>& results);
StoredAmountSum TotalAmount(const std::vector<AnalysisResultInfo>& results);
// "%.2f" and "%.2f%%".
QString AnalysisNumberText(double value);
QString AnalysisRatioText(double value);

// The period key of the statistics by period (0 day, 1 week, 2 month, 3 year) over the column:
// "2024-03-05", "2024-09" (week of the year, weeks from Monday), "2024-03", "2024".
QString PeriodKeyExpression(int period, const QString& column);

// "导出到Excel" of a striped list: the right (or the administrator) else the refusal, "没有要导出的数据"
// for an empty list, then every row under the sheet name.
bool ExportAnalysisList(CStripeListCtrl* list, int RightsInfo::*right, const QString& refusal,
                        const QString& sheetName);
