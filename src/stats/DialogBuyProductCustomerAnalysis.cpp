/*
 * Lists the customers who bought one product, with the amount and quantity of their purchases.
 * Load reads one summed row per customer into m_results, and AddRecords turns those rows into
 * report records, so it has to come after Load. The remaining overrides word the column filters as
 * Chinese text. The product's id must be set before Load, which binds it into the query.
 */
#include "stats/DialogBuyProductCustomerAnalysis.h"

#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "lists/MessageRecordAnalysis.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"

CDialogBuyProductCustomerAnalysis::CDialogBuyProductCustomerAnalysis(QWidget* parent)
    : CAnalysisCustomersDialog(QStringLiteral("buycustany.ini"), QStringLiteral("购买次数"), parent)
{
    setWindowTitle(QStringLiteral("购买产品客户分析"));
}

bool CDialogBuyProductCustomerAnalysis::Load(const QString& fromDay, const QString& toDay)
{
    m_results.clear();
    // The first part joins the two tables, since the query simply names both; without it each
    // customer would be paired with every sale of the product. The day range and the scope narrow
    // the sales further.
    const SqlCondition where =
        SqlCondition{QStringLiteral("customers.customerid = transactionproduct.customerid and "
                                    "transactionproduct.productid = ?"),
                     {product.productid}} &&
        DayRangeCondition(QStringLiteral("transactionproduct.selltime"), fromDay, toDay) && scope;
    // Quantities are brought to the base unit before they are summed: 3 packs with a unitpercent
    // of 12 and 5 single pieces with 1 give 3 * 12 + 5 * 1 = 41.
    const QString sql =
        CustomerGroupSelect(
            QStringLiteral("amountsumexact(transactionproduct.totalprice) as totalprice, "
                           "sum(transactionproduct.num * transactionproduct.unitpercent) as totalcount"),
            QStringLiteral("customers, transactionproduct")) +
        QStringLiteral(" where ") + where.sql + QStringLiteral(" group by customers.customerid");
    // The results were cleared at the start, so a failed query leaves none from an earlier day
    // range.
    if (!g_localDb.ExecQuery(sql, where.params)) {
        ShowMessage(QStringLiteral("查询数据库 transactionproduct失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        CustomerPurchaseInfo row;
        // The amount comes from amountsumexact and is read with GetAmountSumField, while the
        // quantity is a plain sum read as a float; the two readers are not interchangeable.
        g_localDb.GetAmountSumField(QStringLiteral("totalprice"), &row.amount);
        g_localDb.GetFloatField(QStringLiteral("totalcount"), &row.quantity);
        ReadCustomerRow(&row.customer);
        m_results.push_back(row);
        g_localDb.NextRow();
    }
    return true;
}

void CDialogBuyProductCustomerAnalysis::AddRecords()
{
    for (const CustomerPurchaseInfo& row : m_results)
        list()->AddRecord(new CMessageRecordBuyProductCustomerAnalysis(row));
}

// Names only the first of the values; an empty list gives an empty text.
QString CDialogBuyProductCustomerAnalysis::ValueDescription(const QString& caption,
                                                            const QStringList& values) const
{
    return values.isEmpty() ? QString() : QStringLiteral(" %1等于%2").arg(caption, values.first());
}

QString CDialogBuyProductCustomerAnalysis::TextDescription(const QString& caption, const QString& text) const
{
    return QStringLiteral(" %1包含%2").arg(caption, text);
}

// With a maximum of 100 and a minimum of 10 on "金额" the text is " 金额小于: 100.00 金额大于: 10.00 "; the
// minimum alone gives " 大于: 10.00 ", and no bound gives an empty text. The caption is turned into
// UTF-8 because that is how QString::asprintf reads %s.
QString CDialogBuyProductCustomerAnalysis::NumberDescription(const QString& caption,
                                                             const ColumnFilterInfo& f) const
{
    // Each text starts with a blank; a lower bound alone is said without the column, with an
    // upper bound it names the column again.
    const QByteArray name = caption.toUtf8();
    QString text;
    if (f.maxOn)
        text += QString::asprintf(" %s小于: %.2f", name.constData(), f.maxValue);
    if (f.minOn)
        text += f.maxOn ? QString::asprintf(" %s大于: %.2f ", name.constData(), f.minValue)
                        : QString::asprintf(" 大于: %.2f ", f.minValue);
    return text;
}

// The upper bound comes first and names the column; unlike in NumberDescription, the lower bound
// never names it, even when both are set.
QString CDialogBuyProductCustomerAnalysis::DateDescription(const QString& caption, bool useAfter,
                                                           const QString& afterText, bool useBefore,
                                                           const QString& beforeText) const
{
    QString text;
    if (useBefore)
        text += QStringLiteral(" %1小于: %2").arg(caption, beforeText);
    if (useAfter)
        text += QStringLiteral(" 大于: %1 ").arg(afterText);
    return text;
}
