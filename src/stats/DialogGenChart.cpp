/*
 * Draws analysis results as a line, bars, a pie or a ring in one chart control and saves the
 * picture. BuildChart makes the points from the data and the chosen value; ApplyChartType then
 * sets type, colours and value axis, and has to follow each rebuild because the axis depends on
 * the new points. ShowAnalysisChart fills the public fields before OnInitDialog reads them.
 * m_initialised keeps the list and resize handlers quiet until the first chart stands.
 */
#include "stats/DialogGenChart.h"

#include "platform/Dialogs.h"
#include "stats/ChartPictureFile.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartCtrl.h"
#include "stats/chart/ChartLegendWnd.h"
#include "stats/chart/ChartPlotWnd.h"
#include "stats/chart/ChartWnd.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The chart kinds of the type list's entries.
constexpr int kTypeKinds[] = {7, 2, 5, 8};

} // namespace

CDialogGenChart::CDialogGenChart(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("生成图表"));
    resize(820, 560);
    m_type = new QComboBox(this);
    m_type->setMinimumContentsLength(6);
    m_value = new QComboBox(this);
    m_value->setMinimumContentsLength(6);
    auto* label = new QLabel(QStringLiteral("数值类型："), this);
    auto* save = new QPushButton(QStringLiteral("保存图片"), this);
    m_chart = new CChartCtrl(this);
    auto* strip = new QHBoxLayout;
    strip->addWidget(m_type);
    strip->addSpacing(12);
    strip->addWidget(label);
    strip->addWidget(m_value);
    strip->addSpacing(12);
    strip->addWidget(save);
    strip->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(strip);
    page->addWidget(m_chart, 1);
    // Another type needs no new points, while another value below needs new points and then a
    // newly fitted axis.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        if (m_initialised)
            ApplyChartType();
    });
    connect(m_value, &QComboBox::currentIndexChanged, this, [this] {
        if (m_initialised) {
            BuildChart();
            ApplyChartType();
        }
    });
    connect(save, &QPushButton::clicked, this, &CDialogGenChart::OnSavePicture);
    // Hovering a point shows its own text: the argument and the value.
    connect(m_chart, &CChartCtrl::getPopupText, this, [](CChartPoint* point, QString* text) {
        if (point && text)
            *text = point->label;
    });
}

CDialogGenChart::~CDialogGenChart() = default;

void CDialogGenChart::OnInitDialog()
{
    // Clearing and filling the lists emits currentIndexChanged. With the flag down, a second call
    // does not build charts from half-filled lists.
    m_initialised = false;
    m_type->clear();
    m_type->addItems({QStringLiteral("曲线图"), QStringLiteral("柱状图"), QStringLiteral("饼状图"),
                      QStringLiteral("环状图")});
    m_type->setCurrentIndex(1);
    m_value->clear();
    // The order of the entries matters: BuildChart takes index 1 as the amount and index 0 as the
    // count. Customer analyses have no amount and so only one entry.
    if (kind == AnalysisCustomers)
        m_value->addItem(QStringLiteral("客户数目"));
    else if (kind == AnalysisDeals)
        m_value->addItems({QStringLiteral("客户数目"), QStringLiteral("销售金额")});
    else
        m_value->addItems({QStringLiteral("产品数目"), QStringLiteral("销售金额")});
    m_value->setCurrentIndex(0);
    BuildChart();
    ApplyChartType();
    m_initialised = true;
    m_chart->legendVisible = true;
    m_chart->RecalcLayout();
    m_chart->Refresh();
}

void CDialogGenChart::BuildChart()
{
    CChartCtrl& c = *m_chart;
    // Series and legend are emptied first; otherwise each change of value would add another series
    // beside the old one.
    c.seriesSet().RemoveAll();
    c.legend()->RemoveAll();
    c.titleBand()->centreText = title;
    c.titleVisible = true;
    c.bottomVisible = false;
    const bool amounts = kind != AnalysisCustomers && m_value->currentIndex() == 1;
    c.AddSeries(m_value->currentText(), 0xFF);
    int x = 0;
    for (const AnalysisResultInfo& row : data) {
        const QString argument = kind == AnalysisProducts ? row.productName : row.content;
        // The amount becomes a double for drawing only; data keeps the exact value.
        const double value = amounts ? row.amount.ToDouble() : row.count;
        CChartPoint p;
        p.y = value;
        // "%s" in asprintf expects UTF-8, hence the conversion. Counts get two decimals as well:
        // 12 for "A" reads "A: 12.00".
        p.label = QString::asprintf("%s: %.2f", argument.toUtf8().constData(), value);
        // Every point in a colour of its own: neighbouring bars and slices stay apart.
        p.colour = ChartPaletteColour(x);
        // x is the row's position, 0, 1, 2 and so on, and has just picked the colour. The point
        // goes into series 0, the only one there is.
        p.x = x++;
        c.AddPoint(p, 0);
    }
}

void CDialogGenChart::ApplyChartType()
{
    CChartCtrl& c = *m_chart;
    // A list without a selection gives -1; the clamp makes it 0 and keeps the index inside
    // kTypeKinds.
    const int entry = std::clamp(m_type->currentIndex(), 0, 3);
    c.SetChartType(kTypeKinds[entry]);
    c.SetBackColor(0xFFFFFF);
    c.titleBand()->SetTextColor(0);
    c.legend()->SetItemsTextColor(0);
    c.plot()->SetTextColor(0);
    c.axes().SetPenColour(0);
    c.axes().wallColour = 0xF0F0F0;
    c.axes().SetLabelFormat(kChartAxisY, QStringLiteral("%.2f"));
    // The value axis follows the data: from 0 (or the lowest value below it) up to the highest,
    // so that bars and points of any size lie inside the plot. Without a value other than 0 the
    // axis keeps the chart's plain range.
    const ChartExtent& extent = c.seriesSet().extent();
    const bool positive = extent.yMin <= extent.yMax && extent.yMax > 1e-9;
    // Values from 3 to 12 set only positive, and the axis style gets 0x200; values from -5 to 12
    // leave it out. The mask clears that bit first, so the choice made for earlier data does not
    // linger. The 1e-9 lets rounding remains count as 0.
    const bool negative = extent.yMin <= extent.yMax && extent.yMin < -1e-9;
    if (positive || negative)
        c.SetAxisStyle((c.axes().GetFlags(kChartAxisY) & 0x0FFFFFFF & ~0x200) | kChartAxisY | 0x100 |
                       (negative ? 0 : 0x200));
    else
        c.SetAxisRange(kChartAxisY, 0, 10);
    c.seriesSet().pointLabels = true;
    c.seriesSet().ringHole = 0.6;
    // The series set is reused for every type, so the start has to be put back to 0 when the ring
    // is left.
    c.seriesSet().ringStart = entry == 3 ? 20.0 : 0.0;
    c.legend()->showPointItems = 1;
    c.legendPosition = 4;
    c.legend()->position = 4;
    c.legend()->SetMaxShare(30, 50);
    c.RecalcLayout();
    c.Redraw(true);
    c.Refresh();
}

// The base class runs first so that the chart has its new size. Before OnInitDialog there is
// nothing to refresh.
void CDialogGenChart::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // the layout has given the chart its new size: its axes and points again
    if (m_initialised)
        m_chart->Refresh();
}

void CDialogGenChart::OnSavePicture()
{
    const QString path = PickSaveFile(
        QStringLiteral("保存图片"),
        QStringLiteral("Jpge Files (*.jpg);;Gif Files(*.gif);;Png Files(*.png);;All Files (*.*)"),
        QStringLiteral("*.jpg"));
    // An empty path means no file was chosen, which is no error and shows no message.
    if (path.isEmpty())
        return;
    if (!SavePicture(path))
        ShowMessage(QStringLiteral("保存图片失败：%1").arg(path));
}

bool CDialogGenChart::SavePicture(const QString& path)
{
    return SavePictureByName(m_chart->Compose(), path);
}

void ShowAnalysisChart(QWidget* parent, const std::vector<AnalysisResultInfo>& data, int kind,
                       const QString& title)
{
    CDialogGenChart dialog(parent);
    dialog.kind = kind;
    dialog.data = data;
    dialog.title = title;
    dialog.OnInitDialog();
    ExecModal(&dialog);
}
