#pragma once

#include "platform/reporting/ReportTemplate.h"
#include "platform/reporting/TemplateFill.h"

#include <QFont>

#include <vector>

class QPaintDevice;
class QPagedPaintDevice;
class QPainter;
class QRectF;

// Lays a template out on pages and paints them. The page header and footer go on every page,
// the report header once at the start, the column titles above the first detail row of every
// page, one detail row per record (with group headers and footers where the group fields
// change) and the report footer after the last record. A band that does not fit above the page
// footer starts a new page; a band taller than a whole page is cut at the page's end.
//
// The template and the fill must outlive the renderer.
class TemplateRenderer
{
public:
    TemplateRenderer(const ReportTemplate& report, const TemplateFill& fill);

    // Lays out the pages for the device (text heights depend on its resolution).
    void Layout(const QPaintDevice* device);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // Paints one page (0-based) with a painter open on the device the layout was made for;
    // the painter's origin is the paper's top-left corner.
    void PaintPage(QPainter& painter, int page) const;

    // Gives the device the template's paper (no margins), lays out and paints every page.
    // False when the device cannot be painted on.
    bool Render(QPagedPaintDevice* device);

    // The text a control shows for a record (-1: none) on a page; memo boxes resolve their
    // placeholders. For the designer's preview and the tests.
    QString ControlText(const TemplateControl& control, int record, int first, int last, int page) const;

private:
    struct Placed
    {
        const TemplateBand* band = nullptr;
        double top = 0.0; // mm from the paper's top
        double height = 0.0;
        int record = -1;           // the record its fields show
        int first = -1, last = -1; // the records its summaries cover
    };
    struct Page
    {
        std::vector<Placed> bands;
        int first = -1, last = -1;
    };

    double BandHeight(const TemplateBand& band, int record, int first, int last) const;
    void PaintControl(QPainter& painter, const TemplateControl& c, const Placed& placed, int page) const;
    QFont FontOf(const TemplateControl& c) const;
    QString ExpandMemo(const QString& text, int record, int page) const;
    QString ParameterText(const QString& name) const;
    QVariant FieldValue(int record, const QString& field) const;
    QString SummaryText(const TemplateControl& c, int first, int last) const;
    QString SystemVarText(TemplateSystemVar var, const QString& format, int page) const;
    QRectF ToDevice(double x, double y, double w, double h) const;

    const ReportTemplate& m_report;
    const TemplateFill& m_fill;
    const QPaintDevice* m_device = nullptr;
    double m_pxPerMmX = 1.0;
    double m_pxPerMmY = 1.0;
    std::vector<Page> m_pages;
};

// Makes sure the bundled CJK font is known to Qt, so Chinese text is drawn with real glyphs.
void EnsureTemplateFonts();
