/*
 * Turns a banded report template and its records into painted pages, in two passes. Layout first
 * measures the bands in millimetres and stacks them into m_pages, each with the record it shows
 * and the range it sums up; painting then walks those placements, resolves each control's text or
 * chart values and hands them to PaintTemplateControl. Layout has to run before painting, because
 * it also sets the device and the scale that the const methods read. A sub-report is a nested
 * renderer in flow mode, cached per control, that measures while the outer layout runs and paints
 * inside the outer page.
 */
#include "platform/reporting/TemplateRenderer.h"

#include "platform/Clock.h"
#include "platform/reporting/TemplateFile.h"
#include "platform/reporting/TemplatePainter.h"
#include "platform/reporting/TemplateValues.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kMmPerInch = 25.4;
// Slack for comparing sums of millimetres: a band that fills the page exactly must not break to a
// new one because of rounding.
constexpr double kLayoutEpsilon = 0.01; // mm

} // namespace

void EnsureTemplateFonts()
{
    // Substitutions and application fonts belong to the whole process, so the first renderer sets
    // them up and later ones return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    if (!QFontDatabase::families().contains(family)) {
        const QString path = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    // Templates made on Windows name its Chinese fonts; draw them with the bundled one.
    for (const char16_t* windowsFamily :
         {u"宋体", u"新宋体", u"黑体", u"微软雅黑", u"楷体", u"仿宋", u"SimSun", u"NSimSun", u"SimHei",
          u"Microsoft YaHei", u"KaiTi", u"FangSong"}) {
        const QString name = QString::fromUtf16(windowsFamily);
        // A font that is really installed under the Windows name wins; only absent names are
        // redirected.
        if (!QFontDatabase::families().contains(name))
            QFont::insertSubstitution(name, family);
    }
}

TemplateRenderer::TemplateRenderer(const ReportTemplate& report, const TemplateFill& fill)
    : m_report(report), m_fill(fill)
{
    EnsureTemplateFonts();
}

// Millimetres to device pixels, with a scale per axis because a device may have different
// resolutions across and down. At 254 dpi the scale is 10, so x = 20 mm becomes pixel 200.
QRectF TemplateRenderer::ToDevice(double x, double y, double w, double h) const
{
    return QRectF(x * m_pxPerMmX, y * m_pxPerMmY, w * m_pxPerMmX, h * m_pxPerMmY);
}

QString TemplateRenderer::ParameterText(const QString& name) const
{
    // The fill's value wins over the template's default, even when it is an empty string: the test
    // is on the pointer, not the text. A name known to neither gives an empty text.
    if (const QString* given = m_fill.Parameter(name))
        return *given;
    if (const TemplateParameter* p = m_report.FindParameter(name))
        return p->value;
    return {};
}

QVariant TemplateRenderer::FieldValue(int record, const QString& field) const
{
    // An invalid QVariant means "no such value". ExpandMemo relies on it to fall back to a
    // parameter and SummaryText to skip the record, so callers may pass -1 for "no record".
    if (!m_fill.records || record < 0 || record >= m_fill.records->RecordCount() || field.isEmpty())
        return {};
    return m_fill.records->FieldValue(record, field);
}

QString TemplateRenderer::SystemVarText(TemplateSystemVar var, const QString& format, int page) const
{
    switch (var) {
    case TemplateSystemVar::PageNumber:
        // Pages are counted from 0 inside and from 1 on paper.
        return FormatTemplateNumber(page + 1, format);
    case TemplateSystemVar::PageCount:
        // A sub-report lives on one flow page of its own, so it asks the renderer it prints in for
        // the total. While Layout runs, the count covers only the pages begun so far; the maximum
        // keeps it at 1 or more.
        return FormatTemplateNumber(std::max(1, m_outer ? m_outer->PageCount() : PageCount()), format);
    case TemplateSystemVar::CurrentDate:
        return FormatTemplateValue(Now(), format.isEmpty() ? QStringLiteral("%Y-%m-%d") : format);
    }
    return {};
}

QString TemplateRenderer::ExpandMemo(const QString& text, int record, int page) const
{
    // The lazy match ends at the nearest closing mark, so "[#a#] of [#b#]" holds two placeholders,
    // not one long one.
    static const QRegularExpression placeholder(QStringLiteral("\\[#(.*?)#\\]"));
    static const QRegularExpression systemVar(QStringLiteral("^\\s*SystemVar\\s*\\(\\s*(\\w+)\\s*\\)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the literal text between the previous placeholder and this one. For "No. [#id#]!"
        // that is "No. " here, and the "!" is added after the loop.
        out += text.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString name = m.captured(1).trimmed();
        if (const QRegularExpressionMatch sv = systemVar.match(name); sv.hasMatch()) {
            const QString var = sv.captured(1);
            if (var.compare(QLatin1String("PageNumber"), Qt::CaseInsensitive) == 0)
                out += SystemVarText(TemplateSystemVar::PageNumber, {}, page);
            else if (var.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0)
                out += SystemVarText(TemplateSystemVar::PageCount, {}, page);
            else if (var.compare(QLatin1String("CurrentDate"), Qt::CaseInsensitive) == 0)
                out += SystemVarText(TemplateSystemVar::CurrentDate, {}, page);
            // A system variable is never looked up as a field or parameter, so one with an unknown
            // name prints nothing.
            continue;
        }
        const QVariant value = FieldValue(record, name);
        // A record's field hides a parameter of the same name. Validity decides, not content: a
        // field that exists but is null does not fall back to the parameter.
        if (value.isValid())
            out += FormatTemplateValue(value, {});
        else
            out += ParameterText(name);
    }
    out += text.mid(from);
    return out;
}

QString TemplateRenderer::SummaryText(const TemplateControl& c, int first, int last) const
{
    // Count takes records, not values, so rows whose field is null count too. Records 3 to 5 give
    // 3; the empty range 0 to -1 gives 0.
    if (c.summary == TemplateSummary::Count)
        return FormatTemplateNumber(first < 0 || last < first ? 0 : last - first + 1, c.format);
    double sum = 0.0;
    double minV = std::numeric_limits<double>::infinity();
    double maxV = -std::numeric_limits<double>::infinity();
    int count = 0;
    for (int i = std::max(first, 0); i <= last; ++i) {
        const QVariant v = FieldValue(i, c.field);
        // Nulls are left out of the count as well as the sum, so 10, null, 20 averages 15, not 10.
        // Values that don't convert to a number are treated the same way below.
        if (!v.isValid() || v.isNull())
            continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            continue;
        sum += d;
        minV = std::min(minV, d);
        maxV = std::max(maxV, d);
        ++count;
    }
    double result = sum;
    // With no usable value the minimum and maximum are still infinite, so these cases return 0
    // instead. Sum takes the default branch.
    switch (c.summary) {
    case TemplateSummary::Average:
        result = count ? sum / count : 0.0;
        break;
    case TemplateSummary::Min:
        result = count ? minV : 0.0;
        break;
    case TemplateSummary::Max:
        result = count ? maxV : 0.0;
        break;
    default:
        break;
    }
    return FormatTemplateNumber(result, c.format);
}

QString TemplateRenderer::ControlText(const TemplateControl& c, int record, int first, int last,
                                      int page) const
{
    switch (c.kind) {
    case TemplateControlKind::StaticBox:
        // Once a parameter is named, the box's own text is ignored, even if the parameter turns
        // out empty.
        return c.parameter.isEmpty() ? c.text : ParameterText(c.parameter);
    case TemplateControlKind::MemoBox:
        return ExpandMemo(c.text, record, page);
    case TemplateControlKind::FieldBox:
        return FormatTemplateValue(FieldValue(record, c.field), c.format);
    case TemplateControlKind::SummaryBox:
        return SummaryText(c, first, last);
    case TemplateControlKind::SystemVarBox:
        return SystemVarText(c.systemVar, c.format, page);
    case TemplateControlKind::RichTextBox:
        return c.text;
    default:
        return {};
    }
}

double TemplateRenderer::BandHeight(const TemplateBand& band, int record, int first, int last) const
{
    // Without a device there is no resolution to measure text with, so the design height stands.
    if (!band.canGrow || !m_device)
        return band.height;
    double height = band.height;
    for (const TemplateControl& c : band.controls) {
        if (c.kind == TemplateControlKind::SubReport) {
            // Asking for the sub-report lays it out on first use, in the middle of the outer
            // layout; its content height is then known here.
            if (const SubReport* sub = SubReportOf(c))
                height = std::max(height, c.y + sub->height);
            continue;
        }
        const bool rich = c.kind == TemplateControlKind::RichTextBox;
        if (!(rich || (IsTemplateTextKind(c.kind) && c.wordWrap)))
            continue;
        const double innerWidth = std::max(0.0, c.width - 2 * c.padding) * m_pxPerMmX;
        if (innerWidth <= 0)
            continue;
        double textPx = 0.0;
        if (rich) {
            QTextDocument doc;
            // Measures at the target device's resolution, so that the pixel height below can be
            // divided by the same device's scale. The cast is needed because Qt takes a non-const
            // pointer.
            doc.documentLayout()->setPaintDevice(const_cast<QPaintDevice*>(m_device));
            doc.setDefaultFont(TemplateControlFont(m_report, c));
            doc.setHtml(c.text);
            doc.setTextWidth(innerWidth);
            textPx = doc.size().height();
        } else {
            // Page numbers are not known yet: two digits hold their place.
            const QString text = ControlText(c, record, first, last, 98);
            if (text.isEmpty())
                continue;
            const QFontMetricsF fm(TemplateControlFont(m_report, c), m_device);
            // Only the width limits the text; the huge height leaves room for however many lines
            // the wrapping yields.
            textPx = fm.boundingRect(QRectF(0, 0, innerWidth, 1e7), TemplateTextFlags(c), text).height();
        }
        // The design height is the minimum, and the neediest control decides. At 10 px per mm, a
        // text 100 px high at y = 1 mm with 0.5 mm padding needs 1 + 10 + 1 = 12 mm.
        height = std::max(height, c.y + textPx / m_pxPerMmY + 2 * c.padding);
    }
    return height;
}

void TemplateRenderer::Layout(const QPaintDevice* device)
{
    // Set before any band is measured, since BandHeight and SubReportOf do nothing useful without
    // a device. Cached sub-reports are dropped because their heights were measured for the
    // previous one.
    m_device = device;
    m_pxPerMmX = device->logicalDpiX() / kMmPerInch;
    m_pxPerMmY = device->logicalDpiY() / kMmPerInch;
    m_pages.clear();
    m_subReports.clear();

    const TemplatePage& paper = m_report.page;
    // A sub-report flows on without pages: no page header or footer, no page breaks.
    const TemplateBand* pageHeader = m_flow ? nullptr : m_report.FindBand(TemplateBandKind::PageHeader);
    const TemplateBand* pageFooter = m_flow ? nullptr : m_report.FindBand(TemplateBandKind::PageFooter);
    const TemplateBand* reportHeader = m_report.FindBand(TemplateBandKind::ReportHeader);
    const TemplateBand* reportFooter = m_report.FindBand(TemplateBandKind::ReportFooter);
    const TemplateBand* titles = m_report.FindBand(TemplateBandKind::ColumnTitles);
    const TemplateBand* detail = m_report.FindBand(TemplateBandKind::Detail);
    const QStringList groupFields = m_report.GroupFields();
    const int levels = static_cast<int>(groupFields.size());
    const int count = m_fill.records ? std::max(0, m_fill.records->RecordCount()) : 0;

    const double footerHeight = pageFooter ? pageFooter->height : 0.0;
    // Where the body must stop, in mm from the paper's top: 297 high with a 10 margin and an 8
    // footer gives 279. Infinity means that a flow never breaks.
    const double bodyBottom =
        m_flow ? std::numeric_limits<double>::infinity() : paper.height - paper.bottomMargin - footerHeight;
    double y = 0.0;
    bool titlesOnPage = false;
    bool bodyOnPage = false;

    // Appends at the current y without checking for room; that decision belongs to placeBody.
    auto place = [&](const TemplateBand* band, double height, int record, int first, int last) {
        m_pages.back().bands.push_back({band, y, height, record, first, last});
        y += height;
    };
    // The header's records aren't known until the page is filled, so it gets -1 here and its range
    // at the end of Layout. It doesn't count as body either, so bodyOnPage stays false.
    auto newPage = [&] {
        m_pages.emplace_back();
        y = m_flow ? 0.0 : paper.topMargin;
        titlesOnPage = false;
        bodyOnPage = false;
        if (pageHeader)
            place(pageHeader, pageHeader->height, -1, -1, -1);
    };
    // A band of the body; table bands bring the column titles along on a page that has none yet.
    // A band that does not fit goes to a new page, unless the page holds no body yet (then it is
    // cut at the page's end rather than pushing blank pages forever).
    auto placeBody = [&](const TemplateBand* band, int record, int first, int last, bool table) {
        const double height = band ? BandHeight(*band, record, first, last) : 0.0;
        const bool withTitles = table && titles && !titlesOnPage;
        // Titles are reserved together with the band that brings them, so they aren't left alone
        // at the foot of a page.
        const double need = height + (withTitles ? titles->height : 0.0);
        if (y + need > bodyBottom + kLayoutEpsilon && bodyOnPage)
            newPage();
        // Asked again rather than reusing withTitles: newPage clears the flag, so a band that
        // needed no titles on the old page may need them on the new one.
        if (table && titles && !titlesOnPage) {
            place(titles, titles->height, record, first, last);
            titlesOnPage = true;
        }
        if (band)
            place(band, height, record, first, last);
        bodyOnPage = true;
        // Only detail rows widen the page's range, so page header and footer summaries cover the
        // rows printed on that page. A page without any keeps -1.
        if (table && band == detail && record >= 0) {
            Page& page = m_pages.back();
            if (page.first < 0)
                page.first = record;
            page.last = record;
        }
    };

    // place writes to the last page, so one must exist first. A report without records therefore
    // still has a page.
    newPage();
    if (reportHeader)
        placeBody(reportHeader, count ? 0 : -1, 0, count - 1, false);

    if (detail || titles) {
        // The text of each record's group values, to find where groups change.
        auto key = [&](int record, int level) { return FieldValue(record, groupFields[level]).toString(); };
        // The first level whose value differs between two neighbouring records (levels: none).
        auto breakLevel = [&](int a, int b) {
            // Levels run from the outermost group inwards, so a change at level g also ends the
            // groups inside it, even if their own values stay the same.
            for (int g = 0; g < levels; ++g) {
                if (key(a, g) != key(b, g))
                    return g;
            }
            return levels;
        };
        // Looks ahead to the last record of the group, so a group header can show totals of rows
        // not placed yet. A break deeper than `level` doesn't end this group.
        auto groupEnd = [&](int start, int level) {
            int end = start;
            while (end + 1 < count && breakLevel(end, end + 1) > level)
                ++end;
            return end;
        };
        std::vector<int> groupStart(levels, 0);
        // No records: a null band still brings the column titles onto the page.
        if (count == 0)
            placeBody(nullptr, -1, -1, -1, true);
        for (int i = 0; i < count; ++i) {
            // The first record opens a group at each level.
            const int level = i == 0 ? 0 : breakLevel(i - 1, i);
            if (i > 0) {
                // Closes groups from the inside out, before groupStart is overwritten below. With
                // records (A,x), (A,y), (B,y), i = 1 closes level 1 over 0..0; i = 2 breaks at
                // level 0 and closes level 1 over 1..1, then level 0 over 0..1.
                for (int g = levels - 1; g >= level; --g) {
                    if (const TemplateBand* footer =
                            m_report.FindBand(TemplateBandKind::GroupFooter, groupFields[g]))
                        placeBody(footer, i - 1, groupStart[g], i - 1, true);
                }
            }
            for (int g = level; g < levels; ++g) {
                groupStart[g] = i;
                if (const TemplateBand* header =
                        m_report.FindBand(TemplateBandKind::GroupHeader, groupFields[g]))
                    placeBody(header, i, i, groupEnd(i, g), true);
            }
            if (detail)
                placeBody(detail, i, i, i, true);
            else
                placeBody(nullptr, i, i, i, true);
        }
        // The last groups have no following record to close them. Without records none was opened,
        // hence the test on count.
        for (int g = levels - 1; g >= 0 && count > 0; --g) {
            if (const TemplateBand* footer = m_report.FindBand(TemplateBandKind::GroupFooter, groupFields[g]))
                placeBody(footer, count - 1, groupStart[g], count - 1, true);
        }
    }
    if (reportFooter)
        placeBody(reportFooter, count - 1, 0, count - 1, false);
    // A flow starts at 0, so y is now the full height of its content.
    m_flowHeight = y;

    // Page headers and footers cover the records of their page.
    for (Page& page : m_pages) {
        for (Placed& p : page.bands) {
            if (p.band == pageHeader) {
                p.record = page.first;
                p.first = page.first;
                p.last = page.last;
            }
        }
        // Pinned to the bottom margin however full the page is, in the strip that bodyBottom kept
        // free. Its fields show the page's last detail record.
        if (pageFooter)
            page.bands.push_back({pageFooter, paper.height - paper.bottomMargin - footerHeight, footerHeight,
                                  page.last, page.first, page.last});
    }
}

void TemplateRenderer::PaintControl(QPainter& painter, const TemplateControl& c, const Placed& placed,
                                    int page) const
{
    // In a band that grew, the word-wrapped texts and sub-reports (what made it grow) and the
    // controls that reach the band's bottom (the cells of a table row) stretch to its new bottom.
    double height = c.height;
    const bool grew = placed.height > placed.band->height + kLayoutEpsilon;
    const bool wraps =
        c.wordWrap || c.kind == TemplateControlKind::RichTextBox || c.kind == TemplateControlKind::SubReport;
    // In a band grown from 8 to 12 mm, a cell at y = 0 with height 8 becomes 12 high and a wrapped
    // text at y = 2 becomes 10, while a plain label at y = 1 with height 4 stays as it is.
    if (grew && (wraps || c.y + c.height >= placed.band->height - kLayoutEpsilon))
        height = std::max(c.height, placed.height - c.y);
    // A flow is painted from its control's corner, so the paper's margin must not be added again.
    const double left = (m_flow ? 0.0 : m_report.page.leftMargin) + c.x;
    const double top = placed.top + c.y;

    ControlPaintData data;
    data.pxPerMmX = m_pxPerMmX;
    data.pxPerMmY = m_pxPerMmY;
    data.font = TemplateControlFont(m_report, c);
    if (IsTemplateTextKind(c.kind))
        data.text = ControlText(c, placed.record, placed.first, placed.last, page);
    if (c.kind == TemplateControlKind::Chart) {
        // Both lists grow once per record, keeping label and value at the same index. A missing or
        // non-numeric value is plotted as 0 rather than skipped.
        for (int i = std::max(placed.first, 0); i <= placed.last; ++i) {
            data.categories.append(FormatTemplateValue(FieldValue(i, c.categoryField), {}));
            data.values.push_back(FieldValue(i, c.field).toDouble());
        }
    }
    if (c.kind == TemplateControlKind::SubReport) {
        if (const SubReport* sub = SubReportOf(c)) {
            // The page is the outer one, so page numbers inside the sub-report match the paper.
            // Intersecting keeps any clip already set, such as that of an enclosing sub-report.
            data.subReport = [sub, page](QPainter& p, const QSizeF& size) {
                p.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
                sub->renderer->PaintFlow(p, page);
            };
        }
    }
    PaintTemplateControl(painter, c, ToDevice(left, top, c.width, height), data);
}

const TemplateRenderer::SubReport* TemplateRenderer::SubReportOf(const TemplateControl& c) const
{
    if (c.subReport.isEmpty() || !m_device)
        return nullptr;
    // Failures are cached too, as null, so a template that doesn't parse is tried once per layout
    // and not for each record.
    auto it = m_subReports.find(&c);
    if (it == m_subReports.end()) {
        auto sub = std::make_unique<SubReport>();
        QString problem;
        // The file was checked when it was read; a sub-report that still does not parse prints
        // empty rather than failing the whole print.
        if (ParseReportTemplate(c.subReport, &sub->report, &problem)) {
            // The nested renderer keeps a reference to sub->report, which stays valid because the
            // SubReport is on the heap and only its pointer moves into the map.
            sub->renderer = std::make_unique<TemplateRenderer>(sub->report, m_fill);
            // Both must be set before Layout, which reads m_flow to leave out page bands and
            // breaks, and may need m_outer for the page count.
            sub->renderer->m_flow = true;
            sub->renderer->m_outer = this;
            sub->renderer->Layout(m_device);
            sub->height = sub->renderer->m_flowHeight;
        } else {
            sub.reset();
        }
        it = m_subReports.emplace(&c, std::move(sub)).first;
    }
    return it->second.get();
}

void TemplateRenderer::PaintFlow(QPainter& painter, int page) const
{
    if (m_pages.empty())
        return;
    // A flow never breaks, so its first page holds all of its bands.
    for (const Placed& placed : m_pages.front().bands) {
        for (const TemplateControl& c : placed.band->controls)
            PaintControl(painter, c, placed, page);
    }
}

void TemplateRenderer::PaintPage(QPainter& painter, int page) const
{
    if (page < 0 || page >= PageCount())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Placed& placed : m_pages[page].bands) {
        for (const TemplateControl& c : placed.band->controls)
            PaintControl(painter, c, placed, page);
    }
}

bool TemplateRenderer::Render(QPagedPaintDevice* device)
{
    const TemplatePage& paper = m_report.page;
    const bool landscape = paper.width > paper.height;
    // Qt expects the portrait size plus an orientation: paper 297 wide and 210 high is passed as
    // 210 x 297, landscape.
    const QSizeF portrait = landscape ? QSizeF(paper.height, paper.width) : QSizeF(paper.width, paper.height);
    // Set before the painter opens the device, so that the first page already has this size.
    device->setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // Has to finish before the first page is painted, or a "page 1 of n" would not know n.
    Layout(device);
    for (int i = 0; i < PageCount(); ++i) {
        // Opening the painter has already started the first page, so a new one is needed only
        // between pages.
        if (i > 0)
            device->newPage();
        PaintPage(painter, i);
    }
    return painter.end();
}
