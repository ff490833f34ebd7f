#pragma once

#include "platform/reporting/ReportTemplate.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;

// Paints one control of a template. The renderer (printed pages) and the designer (its canvas)
// both paint through here, so what the designer shows is what prints; they differ only in the
// texts and data they hand over.

// What a control shows, resolved by the caller.
struct ControlPaintData
{
    double pxPerMmX = 1.0;
    double pxPerMmY = 1.0;
    QFont font;   // the control's font (TemplateControlFont)
    QString text; // text boxes: the text to draw
    // Chart: one bar or point per value, labelled with the category of the same index.
    QStringList categories;
    std::vector<double> values;
    // Sub-report: paints the embedded template's content with the painter's origin at the
    // control's top-left corner, clipped to `size` (device pixels). Null: an empty frame.
    std::function<void(QPainter& painter, const QSizeF& size)> subReport;
};

// The control's font: its own family and size, or the template's where it gives none.
QFont TemplateControlFont(const ReportTemplate& report, const TemplateControl& control);

// True for the kinds that show text (static, memo, field, summary and system-variable boxes).
bool IsTemplateTextKind(TemplateControlKind kind);

// Qt's alignment and wrap flags of a text control.
int TemplateTextFlags(const TemplateControl& control);

// Paints the control into `rect` (device pixels; a line runs from the rect's top-left corner by
// the control's width and height).
void PaintTemplateControl(QPainter& painter, const TemplateControl& control, const QRectF& rect,
                          const ControlPaintData& data);
