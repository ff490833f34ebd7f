#pragma once

#include "platform/reporting/ReportTemplate.h"
#include "platform/reporting/TemplateFill.h"

#include <map>
#include <memory>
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
// A sub-report control prints its embedded template inline with the same parameters and records
// (its bands one after another, no page header or footer); a chart draws the value field of the
// records its band covers against their category field.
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

    // An embedded template laid out without pages, for a sub-report control.
    struct SubReport
    {
        ReportTemplate report;
        std::unique_ptr<TemplateRenderer> renderer;
        double height = 0.0; // mm of its content
    };

    double BandHeight(const TemplateBand& band, int record, int first, int last) const;
    void PaintControl(QPainter& painter, const TemplateControl& c, const Placed& placed, int page) const;
    // The laid-out sub-report of the control (made on first use); null when it has none.
    const SubReport* SubReportOf(const TemplateControl& c) const;
    // A sub-report's content, at the painter's origin; `page` is the outer page.
    void PaintFlow(QPainter& painter, int page) const;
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
    bool m_flow = false;                       // a sub-report: one page of unlimited height
    double m_flowHeight = 0.0;                 // mm, after Layout
    const TemplateRenderer* m_outer = nullptr; // a sub-report's renderer: the one it prints in
    // Keyed by the control in m_report (stable while the renderer lives).
    mutable std::map<const TemplateControl*, std::unique_ptr<SubReport>> m_subReports;
};

// Makes sure the bundled CJK font is known to Qt, so Chinese text is drawn with real glyphs.
void EnsureTemplateFonts();
