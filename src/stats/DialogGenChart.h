#pragma once

#include "data/AnalysisRows.h"

#include <QDialog>

#include <vector>

class CChartCtrl;
class QComboBox;

// "生成图表": the figures of an analysis as a smooth line, bars, a pie or a ring, saved as a
// picture. The opener sets data, kind and title, then calls OnInitDialog().
class CDialogGenChart : public QDialog
{
    Q_OBJECT
public:
    explicit CDialogGenChart(QWidget* parent = nullptr);
    ~CDialogGenChart() override;

    void OnInitDialog();
    // The points again from the data, for the value chosen; the chart type stays.
    void BuildChart();
    // The chart type of the type list: 0 "曲线图", 1 "柱状图", 2 "饼状图", 3 "环状图".
    void ApplyChartType();
    // "保存图片".
    void OnSavePicture();
    // The chart at its window's size into the file, in the format its name asks for.
    bool SavePicture(const QString& path);

    CChartCtrl* chart() const { return m_chart; }
    QComboBox* typeList() const { return m_type; }
    QComboBox* valueList() const { return m_value; }

    std::vector<AnalysisResultInfo> data;
    int kind = AnalysisCustomers;
    QString title;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CChartCtrl* m_chart = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_value = nullptr;
    bool m_initialised = false;
};

// Opens the chart dialog modally on a copy of the results.
void ShowAnalysisChart(QWidget* parent, const std::vector<AnalysisResultInfo>& data, int kind,
                       const QString& title);
