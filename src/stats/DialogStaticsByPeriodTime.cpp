/*
 * Shows the figures of an analysis grouped by day, week, month or year, with buttons for export
 * and a chart. OnInitDialog() sets up the columns and runs the first query; after that a change of
 * the period box repeats RunQuery() and FillList(). RunQuery() reads the rows of g_localDb into
 * m_results, which feeds both the list and the chart. kind decides the time column, the result
 * columns read and whether an amount is shown, so it has to be set before OnInitDialog().
 */
#include "stats/DialogStaticsByPeriodTime.h"

#include "data/LocalDatabase.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"
#include "stats/DialogGenChart.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The time column each kind is broken down by.
QString PeriodColumn(int kind)
{
    if (kind == AnalysisDeals)
        return QStringLiteral("transactionlog.donetime");
    if (kind == AnalysisProducts)
        return QStringLiteral("transactionproduct.selltime");
    return QStringLiteral("customers.addtime");
}

} // namespace

CDialogStaticsByPeriodTime::CDialogStaticsByPeriodTime(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("分时段统计"));
    resize(520, 460);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_period = new QComboBox(this);
    m_period->addItems({QStringLiteral("按天查看"), QStringLiteral("按周查看"), QStringLiteral("按月查看"),
                        QStringLiteral("按年查看")});
    top->addWidget(m_period);
    top->addStretch();
    auto* excel = new QPushButton(QStringLiteral("导出到Excel"), this);
    auto* chart = new QPushButton(QStringLiteral("生成图表"), this);
    top->addWidget(excel);
    top->addWidget(chart);
    layout->addLayout(top);
    m_list = new CStripeListCtrl(this);
    layout->addWidget(m_list);
    // m_initialised holds this back while OnInitDialog() resets the box, so the query does not run
    // twice. The result of RunQuery() is not looked at: after a failed statement m_results is
    // empty, and FillList() then clears the list.
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_initialised)
            return;
        RunQuery();
        FillList();
    });
    connect(excel, &QPushButton::clicked, this, &CDialogStaticsByPeriodTime::OnExport);
    connect(chart, &QPushButton::clicked, this, &CDialogStaticsByPeriodTime::OnChart);
}

CDialogStaticsByPeriodTime::~CDialogStaticsByPeriodTime() = default;

void CDialogStaticsByPeriodTime::OnInitDialog()
{
    m_initialised = false;
    m_period->setCurrentIndex(0);
    // The columns are inserted once, so a second call adds no duplicates; whether there is an
    // amount column is settled by kind at the first call.
    if (m_list->GetColumnCount() == 0) {
        QStringList captions{QStringLiteral("时间"), QStringLiteral("数目")};
        if (kind != AnalysisCustomers)
            captions << QStringLiteral("金额");
        for (int i = 0; i < captions.size(); ++i)
            m_list->InsertColumn(i, captions[i], Qt::AlignLeft, 100);
        m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP |
                                 LVS_EX_GRIDLINES);
    }
    m_initialised = true;
    RunQuery();
    FillList();
}

bool CDialogStaticsByPeriodTime::RunQuery()
{
    if (tail.sql.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("查询条件不能为空"));
        return false;
    }
    // The box index is passed on as the period, so the order of its entries matters. Key and tail
    // go into the statement in one arg() call, so a % sequence inside either text is not taken for
    // a placeholder.
    const QString key = PeriodKeyExpression(m_period->currentIndex(), PeriodColumn(kind));
    // Periods in key order; times that are no date share one row with an empty key.
    const QString sql = QStringLiteral("select %1 as pertime,  %2 group by pertime "
                                       "order by pertime")
                            .arg(key, tail.sql);
    m_results.clear();
    if (!g_localDb.ExecQuery(sql, tail.params)) {
        ShowMessage(QStringLiteral("查询数据库customers失败"));
        return false;
    }
    // The tail must give its columns these names: custnum and totalprice for deals, totnum and
    // totsum for products, contentnum for customers, whose amount is not read.
    const QString countColumn = kind == AnalysisDeals      ? QStringLiteral("custnum")
                                : kind == AnalysisProducts ? QStringLiteral("totnum")
                                                           : QStringLiteral("contentnum");
    const QString amountColumn =
        kind == AnalysisDeals ? QStringLiteral("totalprice") : QStringLiteral("totsum");
    while (!g_localDb.IsEof()) {
        AnalysisResultInfo row;
        g_localDb.GetStringField(QStringLiteral("pertime"), &row.content);
        g_localDb.GetFloatField(countColumn, &row.count);
        if (kind != AnalysisCustomers)
            g_localDb.GetAmountSumField(amountColumn, &row.amount);
        if (kind == AnalysisProducts)
            row.productName = row.content;
        m_results.push_back(row);
        g_localDb.NextRow();
    }
    return true;
}

void CDialogStaticsByPeriodTime::FillList()
{
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_results.size(); ++i) {
        const AnalysisResultInfo& r = m_results[i];
        const int row = m_list->InsertItem(int(i), r.content);
        m_list->SetItemText(row, 1, AnalysisNumberText(r.count));
        // Customers have no third column to write to.
        if (kind != AnalysisCustomers)
            m_list->SetItemText(row, 2, r.amount.Text());
    }
}

void CDialogStaticsByPeriodTime::OnChart()
{
    ShowAnalysisChart(this, m_results, kind, title);
}

void CDialogStaticsByPeriodTime::OnExport()
{
    ExportAnalysisList(m_list, &RightsInfo::exportStatistics, QStringLiteral("你没有权限导出联系计划到Excel"),
                       QStringLiteral("回访计划"));
}

void ShowPeriodStatistics(QWidget* parent, const AnalysisStatement& tail, int kind, const QString& title)
{
    // The fields are set before OnInitDialog() because it runs the query at once. The dialog lives
    // on the stack until ExecModal() returns.
    CDialogStaticsByPeriodTime dialog(parent);
    dialog.tail = tail;
    dialog.kind = kind;
    dialog.title = title;
    dialog.OnInitDialog();
    ExecModal(&dialog);
}
