#pragma once

#include "stats/chart/ChartData.h"

#include <QFont>
#include <QRect>
#include <QString>

class CChartMemDC;

// Axis state of the plot: ranges after shifting, steps, flags, captions and the 3-D view.
// Axis flags: 0x1 ticks by label step, 0x2 ticks by major step, 0x4 ticks inward, 0x8 outward,
// 0x10 labels, 0x20 grid by label step, 0x40 grid by major step, 0x80 usual side, 0x100
// automatic range, 0x200 (y) range from 0, 0x400 (y) zero line.
// Chart flags: 0x1 axes drawn, 0x2 pie, 0x100/0x200 time axis.
class CChartAxes
{
public:
    CChartAxes() = default;
    virtual ~CChartAxes() = default;

    // axis is kChartAxisX or kChartAxisY; both arguments come back shifted.
    void SetRange(int axis, double& minimum, double& maximum);
    void SetSteps(int axis, double major, double label);
    int GetFlags(int which) const;
    void SetFlags(int flags);
    void SetLabelFormat(int axis, const QString& format);
    void SetPenColour(ChartColour colour);

    // Draws labels, captions, walls, grid and ticks (when the chart flags hold 0x1), shrinking
    // the plot rectangle to make room for them (ChartAxesDraw.cpp).
    void Draw(CChartMemDC* target, QRect* plot);

    // Value-to-pixel mapping inside the current plot rectangle.
    int XPixel(double x) const;
    int YPixel(double y) const;
    double Dx3D() const;
    double Dy3D() const;

    QFont verticalFont;
    QFont horizontalFont;
    QString xCaption, yCaption;
    QString xLabelFormat = QStringLiteral("%f");
    QString yLabelFormat = QStringLiteral("%f");
    double xMin = 0, xMax = 10.0;
    double yMin = 0, yMax = 10.0;
    double prevYMin = 0, prevYMax = 10.0;
    double xShift = 0, yShift = 0;
    double xMajorStep = 1.0, xLabelStep = 5.0, xLabelStepInUse = 5.0;
    double yMajorStep = 1.0, yLabelStep = 5.0, yLabelStepInUse = 5.0;
    int xFlags = 0xB9;
    int yFlags = 0x4B9;
    int chartFlags = 0;
    ChartColour axisColour = 0xFFFFFF;
    ChartColour wallColour = kChartNoWalls;
    uint8_t depth3D = 30;
    double xViewAngle = 30.0, yViewAngle = 30.0;
    int alignTimeLabels = 0;
    QRect plotRect; // where the data are mapped; shrunk by labels and captions while drawing

private:
    QString XLabel(double v) const;
    QString YLabel(double v) const;
    void DrawLabels(CChartMemDC* target, int wx, int hx, int wy, int hy, int yCaptionHeight);
    void DrawWalls(CChartMemDC* target);
    void DrawGrid(CChartMemDC* target);
    void DrawTicks(CChartMemDC* target);
    int TimeLabelSpacing() const;

    CChartMemDC* m_target = nullptr;
};

// Formats one double with a printf-style format of one value ("%f", "%.2f").
QString ChartFormatValue(const QString& format, double value);
