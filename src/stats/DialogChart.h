#pragma once

#include "stats/MemberStatistics.h"

#include <QDialog>

#include <random>
#include <vector>

class CChartCtrl;
struct CChartPoint;
class QRadioButton;
class QPushButton;

// "图表统计": member figures as 3-D bars, one figure at a time (new customers, deal customers,
// deal amount, contact count), with a tooltip per bar and the export to a Word document.
// Mode 0 draws one bar per member row; mode 1 sums the daily figures per month, year or day
// and draws one bar per period.
class CDialogChart : public QDialog
{
    Q_OBJECT
public:
    explicit CDialogChart(QWidget* parent = nullptr);
    ~CDialogChart() override;

    // Checks the first figure and draws its chart.
    void OnInitDialog();
    // The radio buttons 1351 to 1354: figure 0 to 3.
    void OnFigure(int value);
    // "导出到Word".
    void OnExportWord();
    // The tooltip text of a bar.
    QString PopupText(const CChartPoint& point) const;

    CChartCtrl* chart() const { return m_chart; }
    QRadioButton* figureButton(int index) const { return m_figures[index]; }
    // The document the last export wrote (empty before).
    const QString& lastExport() const { return m_lastExport; }

    int figure = 0;
    std::vector<MemberStatInfo> memberRows; // mode 0
    MemberStatsByKey dailyFigures;          // mode 1
    MemberStatsByKey periodFigures;         // mode 1: rebuilt for every chart
    int period = 0;                         // mode 1: 0 month, 1 year, 2 day
    QString title;                          // the caption's first part in the export
    int mode = 0;

private:
    void DrawChart();

    CChartCtrl* m_chart = nullptr;
    QRadioButton* m_figures[4] = {};
    QPushButton* m_export = nullptr;
    std::minstd_rand m_random;
    QString m_lastExport;
};
