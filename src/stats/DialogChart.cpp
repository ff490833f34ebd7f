/*
 * Draws one of four member statistics as a chart and exports it to Word. A click on a radio button
 * goes to OnFigure, which stores the figure and has DrawChart rebuild the whole chart, either from
 * memberRows (mode 0) or from sums per period. The figure number links the parts: it selects the
 * value, the unit in the popup and the caption in the Word document. The data, mode and period
 * must be set before drawing.
 */
#include "stats/DialogChart.h"

#include "platform/Dialogs.h"
#include "stats/ChartWordExport.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartCtrl.h"
#include "stats/chart/ChartLegendWnd.h"
#include "stats/chart/ChartPlotWnd.h"
#include "stats/chart/ChartWnd.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

double FigureValue(const MemberStatInfo& s, int figure)
{
    switch (figure) {
    case 0:
        return s.newCustomers;
    case 1:
        return s.dealCount;
    case 2:
        return s.dealAmount.ToDouble();
    default:
        return s.contactCount;
    }
}

} // namespace

CDialogChart::CDialogChart(QWidget* parent) : QDialog(parent), m_random(std::random_device{}())
{
    setWindowTitle(QStringLiteral("图表统计"));
    auto* layout = new QVBoxLayout(this);
    auto* figures = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const QString captions[4] = {QStringLiteral("发展新客户"), QStringLiteral("成交客户量"),
                                 QStringLiteral("成交额"), QStringLiteral("联系次数")};
    for (int i = 0; i < 4; ++i) {
        m_figures[i] = new QRadioButton(captions[i], this);
        // The button's index is the figure number, so the order of the captions must match the
        // cases in FigureValue, PopupText and ChartWordCaption.
        group->addButton(m_figures[i], i);
        figures->addWidget(m_figures[i]);
        // The clicked signal comes from the user only; setChecked does not raise it, so OnFigure
        // can check the button without calling itself again.
        connect(m_figures[i], &QRadioButton::clicked, this, [this, i] { OnFigure(i); });
    }
    figures->addStretch();
    layout->addLayout(figures);

    m_chart = new CChartCtrl(this);
    m_chart->setFixedSize(720, 420);
    layout->addWidget(m_chart);
    connect(m_chart, &CChartCtrl::getPopupText, this, [this](CChartPoint* point, QString* text) {
        if (point && text)
            *text = PopupText(*point);
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("注：按住Ctrl并用鼠标左键点击图片可实现图片的调整"), this));
    bottom->addStretch();
    m_export = new QPushButton(QStringLiteral("导出到Word"), this);
    connect(m_export, &QPushButton::clicked, this, &CDialogChart::OnExportWord);
    bottom->addWidget(m_export);
    layout->addLayout(bottom);
}

CDialogChart::~CDialogChart() = default;

// Draws at once only for figure 0. For another figure no button is checked and nothing is drawn
// until OnFigure is called.
void CDialogChart::OnInitDialog()
{
    if (figure == 0) {
        m_figures[0]->setChecked(true);
        DrawChart();
    }
}

// The value indexes m_figures directly and so must lie between 0 and 3.
void CDialogChart::OnFigure(int value)
{
    figure = value;
    m_figures[value]->setChecked(true);
    DrawChart();
}

void CDialogChart::DrawChart()
{
    // Summed anew from the daily figures at each drawing, so a changed period takes effect with
    // the next one.
    if (mode == 1)
        periodFigures = SumMemberStatsByPeriod(dailyFigures, period);
    CChartCtrl& c = *m_chart;
    c.SetChartType(2);
    c.axes().SetPenColour(0);
    c.legend()->SetItemsTextColor(0);
    c.axes().wallColour = 0xC0C0C0;
    c.SetBackColor(0xFFFFFF);
    c.plot()->style |= 0x1;
    // The mask clears the top four bits of the flags and the new value puts 1 there for the X
    // axis, 2 for the Y axis below; the other bits stay, apart from 0x100, which is switched on.
    // Flags of 0x5 become 0x10000105.
    c.SetAxisStyle((c.axes().GetFlags(kChartAxisX) & 0x0FFFFFFF) | 0x10000100);
    c.SetAxisStyle((c.axes().GetFlags(kChartAxisY) & 0x0FFFFFFF) | 0x20000100);
    c.axes().SetLabelFormat(kChartAxisX, QStringLiteral("%.2f"));
    c.axes().SetLabelFormat(kChartAxisY, QStringLiteral("%.2f"));
    // The chart object lives as long as the dialog, so the old series and legend entries have to
    // go first, or each change of figure would add to them.
    c.seriesSet().RemoveAll();
    c.legend()->RemoveAll();
    c.AddSeries(QStringLiteral("Series 1"), 0xFF);
    // The bars take the palette's colours in turn, from a place drawn anew for every chart: each
    // bar stands apart from its neighbours and, up to the palette's size, from every other bar.
    const int first = int(m_random() % kChartPaletteSize);
    int x = 0;
    // The colour must be taken before x++ moves on: with first = 5 the bars at x = 0, 1, 2 ask for
    // colours 5, 6 and 7.
    auto add = [&](double y, const QString& label) {
        CChartPoint p;
        p.y = y;
        p.label = label;
        p.colour = ChartPaletteColour(first + x);
        p.x = x++;
        c.AddPoint(p, 0);
    };
    if (mode == 0) {
        for (const MemberStatInfo& row : memberRows)
            add(FigureValue(row, figure), row.name);
    } else {
        const QString suffix = period == 0   ? QStringLiteral("月")
                               : period == 1 ? QStringLiteral("年")
                                             : QStringLiteral("日");
        for (const auto& [key, sums] : periodFigures)
            add(FigureValue(sums, figure), key + suffix);
    }
    c.titleBand()->SetTextColor(0);
    c.bottomBand()->SetTextColor(0);
    c.titleVisible = false;
    c.bottomVisible = false;
    c.legendVisible = true;
    c.legend()->showPointItems = 1;
    c.legendPosition = mode == 0 ? 4 : 1;
    // The control and the legend each hold a position of their own, and both must get the same
    // value.
    c.legend()->position = c.legendPosition;
    c.legend()->SetMaxShare(30, 50);
    // Layout comes after the points and the visibility settings, since it has to take them into
    // account, and before the redraw that uses it.
    c.RecalcLayout();
    c.Redraw(true);
    c.Refresh();
}

// Amounts show two decimals, counts none: 1234.5 appears as "1234.50元", 7 contacts as "7次", 7
// customers as "7个".
QString CDialogChart::PopupText(const CChartPoint& point) const
{
    if (figure == 2)
        return QString::asprintf("%s %.2f元", point.label.toUtf8().constData(), point.y);
    if (figure == 3)
        return QString::asprintf("%s %.0f次", point.label.toUtf8().constData(), point.y);
    return QString::asprintf("%s %.0f个", point.label.toUtf8().constData(), point.y);
}

void CDialogChart::OnExportWord()
{
    QString written;
    ExportChartToWord(*m_chart, title + ChartWordCaption(figure), &written);
    // Empty when the export failed before the document was saved; when only opening it failed, the
    // path is kept.
    m_lastExport = written;
}
