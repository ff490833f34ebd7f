/*
 * Loads one customer's order lines from the local database, lists them in a filterable grid and
 * totals them. The first show runs the setup, so the caller sets the customer and order ids before
 * showing the dialog; later shows keep what was loaded. The columns come first, then LoadLines
 * fills m_lines, and FillGrid turns those into records and the summary text. The export uses the
 * same grid and columns.
 */
#include "sales/DialogBuyProduct.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowIo.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "data/StoredAmountSum.h"
#include "lists/ExcelExport.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogBuyProduct::CDialogBuyProduct(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("购买产品"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    summaryLabel = new QLabel(this);
    filterEdit = new QLineEdit(this);
    filterEdit->setMinimumWidth(280);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    bar->addWidget(summaryLabel, 1);
    bar->addWidget(filterEdit);
    bar->addWidget(exportButton);
    layout->addLayout(bar);
    grid = new CMyReport(this);
    layout->addWidget(grid, 1);
    connect(exportButton, &QPushButton::clicked, this, &CDialogBuyProduct::OnExport);
    resize(900, 520);
}

void CDialogBuyProduct::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogBuyProduct::OnInitDialog()
{
    m_initialised = true;
    m_columns = LineDetailColumns(
        {u"成交时间", u"销售主题", u"订单编号", u"销售员", u"客户名称", u"单价", u"数目", u"总金额"});
    grid->RebuildColumns(m_columns);
    // The columns as returned with the layout applied replace the plain definitions, because
    // OnExport passes m_columns on together with the grid.
    m_columns = grid->ApplyColumnLayout(m_columns);
    LoadLines();
    FillGrid();
    grid->AttachFilterEdit(filterEdit, QStringLiteral("输入订单号,产品名称,规格,型号等查询"));
}

void CDialogBuyProduct::LoadLines()
{
    m_lines.clear();
    // The lines were cleared just before, so without a login or a customer the grid comes up
    // empty, as it does when the query fails.
    if (!g_currentUser.loggedIn || m_customerId <= 0)
        return;
    // Only the lines the user may see, by their salesperson.
    const SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("sellor"), g_currentUser.rights.viewAllTransactions,
                               g_currentUser.rights.viewDeptTransactions);
    // Conditions and their bound values are joined together, in the order customer, order (when
    // set), rights, so each placeholder meets its own value.
    SqlCondition where{QStringLiteral("customerid = ? and customerid != 0"), {m_customerId}};
    if (m_tradeId > 0)
        where = where && SqlCondition{QStringLiteral("tradeid = ?"), {m_tradeId}};
    where = where && visible;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from transactionproduct where ") + where.sql,
                             where.params))
        return;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        TransactionProductInfo l;
        ReadRow(&l);
        // The copies of the order each line keeps, which the line record itself does not read.
        l.selltitle = rowio::Text(QStringLiteral("selltitle"));
        l.sellno = rowio::Text(QStringLiteral("sellno"));
        l.compname = rowio::Text(QStringLiteral("compname"));
        l.contactor = rowio::Text(QStringLiteral("contactor"));
        l.selltime = rowio::Text(QStringLiteral("selltime"));
        m_lines.push_back(l);
    }
}

void CDialogBuyProduct::FillGrid()
{
    grid->ResetContent();
    double num = 0;
    StoredAmountSum amount;
    for (const TransactionProductInfo& l : m_lines) {
        grid->AddRecord(new CMessageRecordTradeProductDetail(l));
        // Quantities are converted before summing: 3 units with a unitpercent of 12 add 36.
        num += l.num * l.unitpercent;
        amount += l.totalprice;
    }
    grid->Populate();
    // The sums run over m_lines, so text typed into the quick filter leaves them unchanged.
    m_summaryText = QStringLiteral("数目: %1, 金额: %2").arg(QString::asprintf("%.2f", num), amount.Text());
    summaryLabel->setText(m_summaryText);
}

void CDialogBuyProduct::OnExport()
{
    // The right is checked on the click; the button itself stays enabled for users without it.
    if (!HasRight(&RightsInfo::exportTransactions)) {
        ShowMessage(QStringLiteral("你没有权限导出数据到Excel"));
        return;
    }
    ExportListRecords(*grid, m_columns, QStringLiteral("购买记录"));
}
