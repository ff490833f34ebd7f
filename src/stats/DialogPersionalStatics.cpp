/*
 * Sums one member's daily figures per month, year or day and lists one row per period, with an
 * Excel export and a chart. The opener fills the public fields, then calls OnInitDialog, which
 * opens the columns and runs Fill. The chart gets the daily figures and not the sums, as it does
 * its own summing.
 */
#include "stats/DialogPersionalStatics.h"

#include "lists/PlainRecordList.h"
#include "platform/Dialogs.h"
#include "stats/DialogChart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Being a template, it takes any amount type that has Text(), so the columns need not name the
// type.
template <class Sum> QString PeriodAmountText(const Sum& value)
{
    return value.Text();
}

} // namespace

CDialogPersionalStatics::CDialogPersionalStatics(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("统计概况"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    m_list = new CStripeListCtrl(this);
    m_list->setMinimumSize(640, 320);
    using Row = PeriodRow;
    // Each column is a caption with a function that makes the cell's text from a row. Counts and
    // amounts are marked as numbers because the cells hold text.
    m_records = std::make_unique<CPlainRecords<Row>>(
        m_list, QString(),
        std::vector<PlainColumn<Row>>{
            {QStringLiteral("日期"), [](const Row& r) { return r.first; }},
            {QStringLiteral("发展新客户数目"),
             [](const Row& r) { return QString::number(r.second.newCustomers); }, SheetCellOrder::Number},
            {QStringLiteral("成交客户数目"), [](const Row& r) { return QString::number(r.second.dealCount); },
             SheetCellOrder::Number},
            {QStringLiteral("成交额"), [](const Row& r) { return PeriodAmountText(r.second.dealAmount); },
             SheetCellOrder::Number},
            {QStringLiteral("已收账款"),
             [](const Row& r) { return PeriodAmountText(r.second.receivedAmount); }, SheetCellOrder::Number},
            {QStringLiteral("未收账款"),
             [](const Row& r) { return PeriodAmountText(r.second.unreceivedAmount); },
             SheetCellOrder::Number}});
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* chart = new QPushButton(QStringLiteral("生成图表"), this);
    auto* excel = new QPushButton(QStringLiteral("导出到Excel"), this);
    connect(chart, &QPushButton::clicked, this, &CDialogPersionalStatics::OnChart);
    connect(excel, &QPushButton::clicked, this, &CDialogPersionalStatics::OnExport);
    buttons->addWidget(chart);
    buttons->addWidget(excel);
    layout->addLayout(buttons);
}

// Defined here because the unique_ptr needs the full CPlainRecords type to delete it, and the
// header only declares it.
CDialogPersionalStatics::~CDialogPersionalStatics() = default;

void CDialogPersionalStatics::OnInitDialog()
{
    m_label->setText(label);
    // The columns are opened once, so a second call only renews label and rows.
    if (m_list->GetColumnCount() == 0)
        m_records->Open();
    Fill();
}

// Rows come from the summed map, one per key: in mode 0, three days of one month make one row.
void CDialogPersionalStatics::Fill()
{
    m_result = SumMemberStatsByPeriod(dailyStatistics, periodMode);
    m_records->rows.assign(m_result.begin(), m_result.end());
    m_records->Fill();
}

void CDialogPersionalStatics::OnChart()
{
    CDialogChart dialog(this);
    dialog.dailyFigures = dailyStatistics;
    // Both dialogs number the periods alike: 0 month, 1 year, 2 day.
    dialog.period = periodMode;
    dialog.title = chartTitle;
    dialog.mode = 1;
    dialog.OnInitDialog();
    ExecModal(&dialog);
}

void CDialogPersionalStatics::OnExport()
{
    m_records->Export(&RightsInfo::exportStatistics, QStringLiteral("成员统计"));
}
