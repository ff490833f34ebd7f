/*
 * Lays a report template out as rectangles in a QGraphicsScene and paints it for editing. Rebuild
 * turns the document's bands into scene areas and creates one item per control; the hit tests,
 * drawBackground and the mouse code then read those areas, so they must match the template's band
 * list. Edits go the other way: InsertControl hands a change to the document, whose changed signal
 * brings Rebuild back, while selectionChanged only refreshes the marks. Rebuild deletes the items,
 * so an item pointer must not be kept across an edit; a ControlRef is the thing to keep.
 */
#include "printing/TemplateCanvas.h"

#include "platform/reporting/TemplateDocument.h"
#include "platform/reporting/TemplatePainter.h"
#include "printing/DesignerTexts.h"
#include "printing/TemplateControlItem.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using template_canvas::kSelectionColor;

namespace {

constexpr double kCaptionHeight = 18.0; // px, the band caption strip of the normal view
constexpr double kEdgeGrip = 4.0;       // px each side of a band's lower edge
constexpr double kMargin = 24.0;        // px of grey around the bands

// A control's size when a click places it (mm).
QSizeF DefaultSize(TemplateControlKind kind)
{
    switch (kind) {
    case TemplateControlKind::MemoBox:
        return {60, 7};
    case TemplateControlKind::RichTextBox:
        return {60, 20};
    case TemplateControlKind::ShapeBox:
        return {30, 15};
    case TemplateControlKind::Line:
        return {40, 0};
    case TemplateControlKind::PictureBox:
        return {30, 20};
    case TemplateControlKind::Chart:
        return {80, 50};
    case TemplateControlKind::SubReport:
        return {100, 30};
    case TemplateControlKind::StaticBox:
        return {30, 7};
    default:
        return {25, 7};
    }
}

} // namespace

// The scene is a child of the view and owns the items, so m_items holds plain pointers that die
// with the scene. The scale has a floor: 96 dpi gives about 3.78 pixels a millimetre, and below
// 50.8 dpi it stays at 2.
TemplateCanvas::TemplateCanvas(TemplateDocument* document, QWidget* parent)
    : QGraphicsView(parent), m_document(document), m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setBackgroundBrush(QColor(0x9a, 0x9a, 0x9a));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Paper scale on this screen: a millimetre of the template is a millimetre on the screen.
    m_scale = std::max(2.0, logicalDpiX() / 25.4);
    // A child of the viewport, so its geometry is in viewport pixels and not in scene coordinates.
    m_rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
    // Rebuild runs on a change that the document reports. An edit that changes nothing leaves
    // dragged items where the drag put them, which is why the mouse code calls Rebuild itself in
    // that case.
    connect(m_document, &TemplateDocument::changed, this, &TemplateCanvas::Rebuild);
    connect(m_document, &TemplateDocument::selectionChanged, this, &TemplateCanvas::UpdateSelection);
    Rebuild();
}

TemplateCanvas::~TemplateCanvas() = default;

void TemplateCanvas::SetPageView(bool page)
{
    if (m_pageView == page)
        return;
    m_pageView = page;
    Rebuild();
}

void TemplateCanvas::SetNative(bool native)
{
    if (m_native == native)
        return;
    m_native = native;
    Rebuild();
}

void TemplateCanvas::PrepareInsert(TemplateControlKind kind)
{
    // Only arms the insert. The kind stays pending until a control is placed or Escape is pressed;
    // a click outside the bands leaves it armed.
    m_pendingInsert = kind;
    viewport()->setCursor(Qt::CrossCursor);
}

QString TemplateCanvas::DesignText(const TemplateControl& c) const
{
    return ControlDesignText(c, m_native);
}

QRectF TemplateCanvas::BandArea(int band) const
{
    // An index out of range gives an empty rectangle at the origin, so ScenePoint then measures
    // from the scene's origin instead of failing.
    return band >= 0 && band < static_cast<int>(m_bandAreas.size()) ? m_bandAreas[static_cast<size_t>(band)]
                                                                    : QRectF();
}

QPointF TemplateCanvas::ScenePoint(int band, QPointF mm) const
{
    return BandArea(band).topLeft() + mm * m_scale;
}

QPoint TemplateCanvas::ViewportPoint(int band, QPointF mm) const
{
    return mapFromScene(ScenePoint(band, mm));
}

void TemplateCanvas::Rebuild()
{
    const ReportTemplate& t = m_document->Template();
    for (TemplateControlItem* item : m_items)
        delete item;
    m_items.clear();
    m_bandAreas.clear();
    m_bandCaptions.clear();

    const double width = t.page.ContentWidth() * m_scale;
    double y = 0.0;
    double left = 0.0;
    if (m_pageView) {
        left = t.page.leftMargin * m_scale;
        y = t.page.topMargin * m_scale;
        for (const TemplateBand& band : t.bands) {
            double top = y;
            // The footer sinks to the foot of the paper unless the bands above already reach
            // lower. With a 297 mm page, a 10 mm bottom margin and a 15 mm footer its top is at
            // 272 mm; if the bands above end at 280 mm it starts there.
            if (band.kind == TemplateBandKind::PageFooter)
                top = std::max(y, (t.page.height - t.page.bottomMargin - band.height) * m_scale);
            m_bandAreas.emplace_back(left, top, width, band.height * m_scale);
            // An empty caption keeps the two vectors at the same index; BandAtScene skips it, and
            // drawBackground writes the name in the left margin instead.
            m_bandCaptions.emplace_back();
            y = top + band.height * m_scale;
        }
        // Bands that outgrow the page stretch the paper, so that none is laid out beyond its lower
        // end.
        const double paperHeight = std::max(t.page.height * m_scale, y + t.page.bottomMargin * m_scale);
        m_paper = QRectF(0, 0, t.page.width * m_scale, paperHeight);
    } else {
        for (const TemplateBand& band : t.bands) {
            m_bandCaptions.emplace_back(left, y, width, kCaptionHeight);
            y += kCaptionHeight;
            m_bandAreas.emplace_back(left, y, width, band.height * m_scale);
            y += band.height * m_scale;
        }
        m_paper = QRectF(0, 0, width, std::max(y, kCaptionHeight));
    }

    for (int b = 0; b < static_cast<int>(t.bands.size()); ++b) {
        const TemplateBand& band = t.bands[static_cast<size_t>(b)];
        for (int i = 0; i < static_cast<int>(band.controls.size()); ++i) {
            const TemplateControl& c = band.controls[static_cast<size_t>(i)];
            auto* item =
                new TemplateControlItem({b, i}, c, TemplateControlFont(t, c), DesignText(c), m_scale);
            item->setPos(BandArea(b).topLeft() + ControlBox(c).topLeft() * m_scale);
            m_scene->addItem(item);
            m_items.push_back(item);
        }
    }
    // A control may reach past its band or the paper; taking in its bounds keeps it within
    // scrolling range.
    QRectF all = m_paper;
    for (TemplateControlItem* item : m_items)
        all |= item->sceneBoundingRect();
    m_scene->setSceneRect(all.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    // New items start unselected, so the marks have to be set again from the document.
    UpdateSelection();
    viewport()->update();
}

void TemplateCanvas::UpdateSelection()
{
    const ControlRefs& selection = m_document->Selection();
    for (TemplateControlItem* item : m_items) {
        // The first entry of the selection is the reference control and gets the filled handles.
        // With an empty selection begin equals end, so the reference flag is set too, but paint
        // reads it only for a selected item.
        const auto it = std::find(selection.begin(), selection.end(), item->ref);
        item->SetSelected(it != selection.end(), it == selection.begin());
    }
    viewport()->update();
}

void TemplateCanvas::drawBackground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawBackground(painter, rect);
    const ReportTemplate& t = m_document->Template();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (m_pageView) {
        painter->fillRect(m_paper.translated(3, 3), QColor(0x70, 0x70, 0x70));
        painter->fillRect(m_paper, Qt::white);
        painter->setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 0, Qt::DashLine));
        painter->drawRect(QRectF(
            QPointF(t.page.leftMargin, t.page.topMargin) * m_scale,
            QPointF(t.page.width - t.page.rightMargin, t.page.height - t.page.bottomMargin) * m_scale));
    }
    QFont captionFont = font();
    captionFont.setPointSizeF(9);
    painter->setFont(captionFont);
    // A band is highlighted only while no control is selected; -1 matches none.
    const int current = m_document->Selection().empty() ? m_document->CurrentBand() : -1;
    for (int b = 0; b < static_cast<int>(m_bandAreas.size()); ++b) {
        const QRectF area = m_bandAreas[static_cast<size_t>(b)];
        const TemplateBand& band = t.bands[static_cast<size_t>(b)];
        painter->fillRect(area, Qt::white);
        // Grid dots every 5 mm.
        painter->setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1));
        // The half pixel absorbs the rounding of the repeated additions, so the dots on the right
        // and lower edges are not lost.
        for (double gx = 0; gx <= area.width() + 0.5; gx += 5 * m_scale) {
            for (double gy = 0; gy <= area.height() + 0.5; gy += 5 * m_scale)
                painter->drawPoint(QPointF(area.left() + gx, area.top() + gy));
        }
        painter->setPen(QPen(b == current ? kSelectionColor : QColor(0x80, 0x80, 0x80), 0));
        painter->drawLine(area.bottomLeft(), area.bottomRight());
        if (!m_pageView) {
            const QRectF caption = m_bandCaptions[static_cast<size_t>(b)];
            painter->fillRect(caption, b == current ? kSelectionColor : QColor(0xdc, 0xe4, 0xee));
            painter->setPen(b == current ? Qt::white : QColor(0x30, 0x30, 0x30));
            painter->drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                              BandCaption(band, m_native));
        } else {
            painter->setPen(b == current ? kSelectionColor : QColor(0xa0, 0xa0, 0xa0));
            painter->drawText(
                QRectF(2, area.top(), std::max(0.0, area.left() - 4), std::max(area.height(), 14.0)),
                Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, BandCaption(band, m_native));
        }
    }
    painter->restore();
}

int TemplateCanvas::BandAtScene(QPointF scene) const
{
    // Only the height counts, so a point beside a band belongs to it as well. The lower bound is
    // exclusive: where two bands meet, the point is the lower band's.
    for (int b = 0; b < static_cast<int>(m_bandAreas.size()); ++b) {
        QRectF span = m_bandAreas[static_cast<size_t>(b)];
        if (!m_bandCaptions[static_cast<size_t>(b)].isNull())
            span |= m_bandCaptions[static_cast<size_t>(b)];
        if (scene.y() >= span.top() && scene.y() < span.bottom())
            return b;
    }
    return -1;
}

int TemplateCanvas::BandEdgeAt(QPointF scene) const
{
    // Searched from the last band up, so that where edges coincide the later band wins. In page
    // view a band of no height shares its edge with the one above, and this order lets a drag open
    // it again.
    for (int b = static_cast<int>(m_bandAreas.size()) - 1; b >= 0; --b) {
        const QRectF area = m_bandAreas[static_cast<size_t>(b)];
        if (std::abs(scene.y() - area.bottom()) <= kEdgeGrip && scene.x() >= area.left() - kEdgeGrip &&
            scene.x() <= area.right() + kEdgeGrip)
            return b;
    }
    return -1;
}

TemplateControlItem* TemplateCanvas::ItemAt(QPointF scene) const
{
    TemplateControlItem* best = nullptr;
    for (TemplateControlItem* item : m_items) {
        if (!item->shape().contains(item->mapFromScene(scene)))
            continue;
        // The topmost: the later band's, then the higher index.
        if (!best || item->ref > best->ref)
            best = item;
    }
    return best;
}

TemplateControlItem* TemplateCanvas::ItemOf(const ControlRef& ref) const
{
    for (TemplateControlItem* item : m_items) {
        if (item->ref == ref)
            return item;
    }
    return nullptr;
}

QRectF TemplateCanvas::SceneBox(const ControlRef& ref) const
{
    // Taken from the document and not from the item, so the result stays put while a drag moves
    // the item.
    const TemplateControl* c = FindControl(m_document->Template(), ref);
    if (!c)
        return {};
    const QRectF box = ControlBox(*c);
    return QRectF(ScenePoint(ref.band, box.topLeft()), box.size() * m_scale);
}

void TemplateCanvas::InsertControl(TemplateControlKind kind, int band, QRectF box)
{
    const ReportTemplate& t = m_document->Template();
    if (band < 0 || band >= static_cast<int>(t.bands.size()))
        return;
    TemplateControl c;
    c.kind = kind;
    c.name = UniqueControlName(t, ControlBaseName(kind));
    const QString firstField = t.fields.value(0);
    switch (kind) {
    case TemplateControlKind::StaticBox:
    case TemplateControlKind::MemoBox:
        c.text = c.name;
        break;
    case TemplateControlKind::RichTextBox:
        c.text = QStringLiteral("<p>") + c.name.toHtmlEscaped() + QStringLiteral("</p>");
        c.wordWrap = true;
        c.vAlign = TemplateVAlign::Top;
        break;
    case TemplateControlKind::FieldBox:
    case TemplateControlKind::SummaryBox:
        c.field = firstField;
        break;
    case TemplateControlKind::ShapeBox:
        c.border.width = 0.3;
        break;
    case TemplateControlKind::Line:
        c.border.width = 0.3;
        break;
    case TemplateControlKind::Chart:
        c.categoryField = firstField;
        // The second field holds the values; with a single field the chart uses it for both.
        c.field = t.fields.value(1, firstField);
        c.border = {true, true, true, true};
        break;
    default:
        break;
    }
    // A click passes QSizeF(), which is -1 by -1 and so not null; the second test catches it. A
    // box flat on one side only is kept: 30 by 0 stays, 0.5 by 0.5 becomes the default size.
    if (box.isNull() || (box.width() < 1 && box.height() < 1))
        box.setSize(DefaultSize(kind));
    if (kind == TemplateControlKind::Line)
        box.setHeight(0); // a drawn line is level; the inspector and the handles turn it
    SetControlBox(c, box);
    m_document->Edit(QStringLiteral("插入") + ControlKindText(kind, true),
                     [&](ReportTemplate& report, ControlRefs& selection, int&) {
                         selection = {AddControl(report, band, c)};
                         // The new control has to be the selection by now, because the bands are
                         // fitted to the controls named there.
                         FitBandsToControls(report, selection);
                         return true;
                     });
}
