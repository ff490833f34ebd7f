#include "sales/DialogBuyProduct.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowIo.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The detail row's cell of a product catalogue column; -1 for one the list leaves out.
int BoughtLineCellOf(const QString& dbname)
{
    static const QHash<QString, int> cells = [] {
        QHash<QString, int> h{{QStringLiteral("productname"), 8},
                              {QStringLiteral("productno"), 9},
                              {QStringLiteral("specs"), 10},
                              {QStringLiteral("producttype"), 11},
                              {QStringLiteral("unit"), 12}};
        for (int i = 0; i < 12; ++i)
            h.insert(QStringLiteral("selfdef%1").arg(i), 13 + i);
        return h;
    }();
    return cells.value(dbname.toLower(), -1);
}

constexpr int kBoughtSummaryCell = 25;

} // namespace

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
    static const QStringList fixed{QStringLiteral("成交时间"), QStringLiteral("销售主题"),
                                   QStringLiteral("订单编号"), QStringLiteral("销售员"),
                                   QStringLiteral("客户名称"), QStringLiteral("单价"),
                                   QStringLiteral("数目"),     QStringLiteral("总金额")};
    m_columns.clear();
    for (int i = 0; i < fixed.size(); ++i) {
        ReportColumnInfo d;
        d.caption = fixed[i];
        d.itemIndex = i;
        m_columns.push_back(d);
    }
    std::vector<ColumnFieldInfo> catalogue = LoadProductColumns();
    if (catalogue.empty())
        catalogue = BuildProductColumns();
    for (const ColumnFieldInfo& c : catalogue) {
        const int cell = BoughtLineCellOf(c.dbname);
        if (cell < 0)
            continue;
        ReportColumnInfo d;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.shown = c.isshow;
        d.itemIndex = cell;
        m_columns.push_back(d);
    }
    ReportColumnInfo summary;
    summary.caption = QStringLiteral("备注");
    summary.fieldName = QStringLiteral("summary");
    summary.itemIndex = kBoughtSummaryCell;
    m_columns.push_back(summary);
    grid->RebuildColumns(m_columns);
    m_columns = grid->ApplyColumnLayout(m_columns);
    LoadLines();
    FillGrid();
    grid->AttachFilterEdit(filterEdit, QStringLiteral("输入订单号,产品名称,规格,型号等查询"));
}

void CDialogBuyProduct::LoadLines()
{
    m_lines.clear();
    if (!g_currentUser.loggedIn || m_customerId <= 0)
        return;
    // Only the lines the user may see, by their salesperson.
    const SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("sellor"), g_currentUser.rights.viewAllTransactions,
                               g_currentUser.rights.viewDeptTransactions);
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
    Money amount;
    for (const TransactionProductInfo& l : m_lines) {
        grid->AddRecord(new CMessageRecordTradeProductDetail(l));
        num += l.num * l.unitpercent;
        amount += Money::FromDouble(l.totalprice);
    }
    grid->Populate();
    m_summaryText = QStringLiteral("数目: %1, 金额: %2").arg(QString::asprintf("%.2f", num), amount.Text());
    summaryLabel->setText(m_summaryText);
}

void CDialogBuyProduct::OnExport()
{
    if (!HasRight(&RightsInfo::exportTransactions)) {
        ShowMessage(QStringLiteral("你没有权限导出数据到Excel"));
        return;
    }
    ExportListRecords(*grid, m_columns, QStringLiteral("购买记录"));
}
