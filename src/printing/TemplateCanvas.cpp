#include "printing/TemplateCanvas.h"

#include "platform/reporting/TemplateDocument.h"
#include "platform/reporting/TemplatePainter.h"
#include "printing/DesignerTexts.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCaptionHeight = 18.0; // px, the band caption strip of the normal view
constexpr double kHandle = 6.0;         // px, a resize handle's side
constexpr double kEdgeGrip = 4.0;       // px each side of a band's lower edge
constexpr double kMargin = 24.0;        // px of grey around the bands
const QColor kSelectionColor(0x1f, 0x5f, 0xbf);

// The names of the undo steps.
QString MoveStep()
{
    return QStringLiteral("移动");
}
QString ResizeStep()
{
    return QStringLiteral("调整大小");
}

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

// Handles: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left.
QPointF HandleCentre(const QRectF& r, int h)
{
    switch (h) {
    case 0:
        return r.topLeft();
    case 1:
        return {r.center().x(), r.top()};
    case 2:
        return r.topRight();
    case 3:
        return {r.right(), r.center().y()};
    case 4:
        return r.bottomRight();
    case 5:
        return {r.center().x(), r.bottom()};
    case 6:
        return r.bottomLeft();
    default:
        return {r.left(), r.center().y()};
    }
}

Qt::CursorShape HandleCursor(int h)
{
    switch (h) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

} // namespace

// One control on the canvas. Its position is the scene point of its box's top-left corner.
class TemplateControlItem final : public QGraphicsItem
{
public:
    TemplateControlItem(const ControlRef& place, const TemplateControl& control, const QFont& font,
                        const QString& text, double scale)
        : ref(place), m_control(control), m_font(font), m_text(text), m_scale(scale)
    {
        const QRectF box = ControlBox(control);
        m_size = QSizeF(box.width() * scale, box.height() * scale);
        setZValue(ref.index);
    }

    const ControlRef ref;

    void SetSelected(bool selected, bool reference)
    {
        if (selected == m_selected && reference == m_reference)
            return;
        m_selected = selected;
        m_reference = reference;
        update();
    }
    bool Selected() const { return m_selected; }

    // While a handle is dragged: the box in item coordinates.
    void SetPreview(const QRectF& rect)
    {
        prepareGeometryChange();
        m_preview = rect;
    }

    QRectF Rect() const { return m_preview.isNull() ? QRectF(QPointF(0, 0), m_size) : m_preview; }

    QRectF boundingRect() const final
    {
        return Rect().normalized().adjusted(-kHandle, -kHandle, kHandle, kHandle);
    }

    QPainterPath shape() const final
    {
        QPainterPath path;
        // Lines and flat boxes stay easy to hit.
        path.addRect(Rect().normalized().adjusted(-3, -3, 3, 3));
        return path;
    }

    int HandleAt(QPointF scene) const
    {
        if (!m_selected)
            return -1;
        const QPointF p = mapFromScene(scene);
        for (int h = 0; h < 8; ++h) {
            const QPointF c = HandleCentre(Rect(), h);
            if (std::abs(p.x() - c.x()) <= kHandle / 2 + 1 && std::abs(p.y() - c.y()) <= kHandle / 2 + 1)
                return h;
        }
        return -1;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) final
    {
        const QRectF r = Rect();
        ControlPaintData data;
        data.pxPerMmX = data.pxPerMmY = m_scale;
        data.font = m_font;
        data.text = m_text;
        if (m_control.kind == TemplateControlKind::Chart) {
            data.categories = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4")};
            data.values = {3, 5, 2, 4};
        }
        if (m_control.kind == TemplateControlKind::SubReport) {
            const QString text = m_text;
            data.subReport = [text](QPainter& p, const QSizeF& size) {
                p.setPen(Qt::darkGray);
                p.drawText(QRectF(QPointF(4, 2), size - QSizeF(8, 4)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            };
        }
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        TemplateControl drawn = m_control;
        QRectF target = r;
        if (drawn.kind == TemplateControlKind::Line) {
            // The line runs from its start point; the box may have been turned by a drag.
            const QRectF box = ControlBox(m_control);
            const double sx = m_size.width() > 0 ? r.width() / m_size.width() : 1.0;
            const double sy = m_size.height() > 0 ? r.height() / m_size.height() : 1.0;
            target.moveTopLeft(QPointF(r.left() + (m_control.x - box.left()) * m_scale * sx,
                                       r.top() + (m_control.y - box.top()) * m_scale * sy));
            drawn.width = m_control.width * (m_size.width() > 0 ? sx : 1.0);
            drawn.height = m_control.height * (m_size.height() > 0 ? sy : 1.0);
        }
        PaintTemplateControl(*painter, drawn, target, data);

        // An invisible box (no border, no background) gets a faint outline, so it can be found.
        const bool framed = m_control.border.Any() || m_control.backColor.isValid() ||
                            m_control.kind == TemplateControlKind::Line ||
                            m_control.kind == TemplateControlKind::ShapeBox;
        if (!framed || m_control.kind == TemplateControlKind::SubReport) {
            painter->setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.normalized());
        }
        if (m_selected) {
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QPen(kSelectionColor, 0, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.normalized());
            painter->setPen(QPen(kSelectionColor, 0));
            painter->setBrush(m_reference ? QBrush(kSelectionColor) : QBrush(Qt::white));
            for (int h = 0; h < 8; ++h) {
                const QPointF c = HandleCentre(r, h);
                painter->drawRect(QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle));
            }
        }
    }

private:
    TemplateControl m_control;
    QFont m_font;
    QString m_text;
    double m_scale;
    QSizeF m_size;
    QRectF m_preview;
    bool m_selected = false;
    bool m_reference = false;
};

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
    m_rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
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
    m_pendingInsert = kind;
    viewport()->setCursor(Qt::CrossCursor);
}

QString TemplateCanvas::DesignText(const TemplateControl& c) const
{
    return ControlDesignText(c, m_native);
}

QRectF TemplateCanvas::BandArea(int band) const
{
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
            if (band.kind == TemplateBandKind::PageFooter)
                top = std::max(y, (t.page.height - t.page.bottomMargin - band.height) * m_scale);
            m_bandAreas.emplace_back(left, top, width, band.height * m_scale);
            m_bandCaptions.emplace_back();
            y = top + band.height * m_scale;
        }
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
    QRectF all = m_paper;
    for (TemplateControlItem* item : m_items)
        all |= item->sceneBoundingRect();
    m_scene->setSceneRect(all.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    UpdateSelection();
    viewport()->update();
}

void TemplateCanvas::UpdateSelection()
{
    const ControlRefs& selection = m_document->Selection();
    for (TemplateControlItem* item : m_items) {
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
    const int current = m_document->Selection().empty() ? m_document->CurrentBand() : -1;
    for (int b = 0; b < static_cast<int>(m_bandAreas.size()); ++b) {
        const QRectF area = m_bandAreas[static_cast<size_t>(b)];
        const TemplateBand& band = t.bands[static_cast<size_t>(b)];
        painter->fillRect(area, Qt::white);
        // Grid dots every 5 mm.
        painter->setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1));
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
        c.field = t.fields.value(1, firstField);
        c.border = {true, true, true, true};
        break;
    default:
        break;
    }
    if (box.isNull() || (box.width() < 1 && box.height() < 1))
        box.setSize(DefaultSize(kind));
    if (kind == TemplateControlKind::Line)
        box.setHeight(0); // a drawn line is level; the inspector and the handles turn it
    SetControlBox(c, box);
    m_document->Edit(QStringLiteral("插入") + ControlKindText(kind, true),
                     [&](ReportTemplate& report, ControlRefs& selection, int&) {
                         selection = {AddControl(report, band, c)};
                         FitBandsToControls(report, selection);
                         return true;
                     });
}

void TemplateCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    const QPointF scene = mapToScene(event->position().toPoint());
    m_pressScene = scene;
    m_pressViewport = event->position().toPoint();
    m_drag = Drag::None;

    if (m_pendingInsert) {
        const int band = BandAtScene(scene);
        if (band < 0)
            return;
        m_dragBand = band;
        m_drag = Drag::Insert;
        m_rubberBand->setGeometry(QRect(m_pressViewport, QSize()));
        m_rubberBand->show();
        return;
    }
    for (const ControlRef& ref : m_document->Selection()) {
        if (TemplateControlItem* item = ItemOf(ref)) {
            const int handle = item->HandleAt(scene);
            if (handle >= 0) {
                m_drag = Drag::Resize;
                m_resizeRef = ref;
                m_handle = handle;
                return;
            }
        }
    }
    const bool adding = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (TemplateControlItem* item = ItemAt(scene)) {
        ControlRefs selection = m_document->Selection();
        const auto it = std::find(selection.begin(), selection.end(), item->ref);
        if (adding) {
            if (it != selection.end())
                selection.erase(it);
            else
                selection.push_back(item->ref);
            m_document->SetSelection(selection);
            return;
        }
        if (it == selection.end())
            m_document->SetSelection({item->ref});
        m_drag = Drag::Pending;
        return;
    }
    const int edge = BandEdgeAt(scene);
    if (edge >= 0) {
        m_drag = Drag::BandHeight;
        m_dragBand = edge;
        return;
    }
    if (!adding)
        m_document->SetSelection({}, BandAtScene(scene));
    m_drag = Drag::RubberBand;
    m_rubberBand->setGeometry(QRect(m_pressViewport, QSize()));
    m_rubberBand->show();
}

void TemplateCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF scene = mapToScene(event->position().toPoint());
    const QPointF delta = scene - m_pressScene;
    switch (m_drag) {
    case Drag::None:
        UpdateCursor(scene);
        QGraphicsView::mouseMoveEvent(event);
        return;
    case Drag::Pending:
        if ((event->position().toPoint() - m_pressViewport).manhattanLength() < 3)
            return;
        m_drag = Drag::Move;
        [[fallthrough]];
    case Drag::Move:
        for (const ControlRef& ref : m_document->Selection()) {
            if (TemplateControlItem* item = ItemOf(ref))
                item->setPos(SceneBox(ref).topLeft() + delta);
        }
        return;
    case Drag::Resize:
        if (TemplateControlItem* item = ItemOf(m_resizeRef)) {
            QRectF r(QPointF(0, 0), SceneBox(m_resizeRef).size());
            const int h = m_handle;
            if (h == 0 || h == 6 || h == 7)
                r.setLeft(r.left() + delta.x());
            if (h == 2 || h == 3 || h == 4)
                r.setRight(r.right() + delta.x());
            if (h == 0 || h == 1 || h == 2)
                r.setTop(r.top() + delta.y());
            if (h == 4 || h == 5 || h == 6)
                r.setBottom(r.bottom() + delta.y());
            item->SetPreview(r);
        }
        return;
    case Drag::BandHeight: {
        // Shown by moving the band's lower edge line; the bands are rebuilt on release.
        const QRectF area = BandArea(m_dragBand);
        m_rubberBand->setGeometry(
            QRect(mapFromScene(QPointF(area.left(), std::max(area.top(), scene.y()))),
                  QSize(mapFromScene(area.topRight()).x() - mapFromScene(area.topLeft()).x(), 2)));
        m_rubberBand->show();
        return;
    }
    case Drag::RubberBand:
    case Drag::Insert:
        m_rubberBand->setGeometry(QRect(m_pressViewport, event->position().toPoint()).normalized());
        return;
    }
}

void TemplateCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPointF scene = mapToScene(event->position().toPoint());
    const Drag drag = m_drag;
    m_drag = Drag::None;
    m_rubberBand->hide();
    switch (drag) {
    case Drag::None:
        break;
    case Drag::Pending: {
        // A click on a control of the selection makes it the reference of align and same size.
        ControlRefs selection = m_document->Selection();
        if (TemplateControlItem* item = ItemAt(m_pressScene)) {
            const auto it = std::find(selection.begin(), selection.end(), item->ref);
            if (it != selection.end() && it != selection.begin()) {
                std::rotate(selection.begin(), it, it + 1);
                m_document->SetSelection(selection);
            }
        }
        break;
    }
    case Drag::Move:
        FinishMove(scene);
        break;
    case Drag::Resize:
        FinishResize(scene);
        break;
    case Drag::BandHeight: {
        const double height =
            SnapToGrid(std::max(0.0, scene.y() - BandArea(m_dragBand).top()) / m_scale, kGrid);
        const int band = m_dragBand;
        if (!m_document->Edit(QStringLiteral("调整节高度"),
                              [&](ReportTemplate& t, ControlRefs& selection, int& current) {
                                  selection.clear();
                                  current = band;
                                  return SetBandHeight(t, band, height);
                              }))
            Rebuild();
        break;
    }
    case Drag::RubberBand: {
        const QRectF area = QRectF(m_pressScene, scene).normalized();
        if (area.width() < 2 && area.height() < 2)
            break;
        ControlRefs selection;
        if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            selection = m_document->Selection();
        for (TemplateControlItem* item : m_items) {
            const QRectF box = item->mapRectToScene(item->Rect().normalized());
            if (area.intersects(box) || (box.isEmpty() && area.contains(box.topLeft())))
                if (std::find(selection.begin(), selection.end(), item->ref) == selection.end())
                    selection.push_back(item->ref);
        }
        std::stable_sort(selection.begin(), selection.end());
        m_document->SetSelection(selection, selection.empty() ? m_document->CurrentBand() : -1);
        break;
    }
    case Drag::Insert: {
        if (!m_pendingInsert)
            break; // Escape was pressed while dragging
        const TemplateControlKind kind = *m_pendingInsert;
        m_pendingInsert.reset();
        viewport()->unsetCursor();
        const QPointF origin = BandArea(m_dragBand).topLeft();
        QRectF box = QRectF(m_pressScene - origin, scene - origin).normalized();
        box = QRectF(box.topLeft() / m_scale, box.size() / m_scale);
        const QPointF topLeft(SnapToGrid(box.left(), kGrid), SnapToGrid(box.top(), kGrid));
        if (box.width() < 2 && box.height() < 2)
            box = QRectF(topLeft, QSizeF());
        else
            box = QRectF(topLeft, QPointF(SnapToGrid(box.right(), kGrid), SnapToGrid(box.bottom(), kGrid)));
        InsertControl(kind, m_dragBand, box);
        break;
    }
    }
}

void TemplateCanvas::FinishMove(QPointF scene)
{
    const ControlRefs selection = m_document->Selection();
    if (selection.empty())
        return;
    QPointF delta = scene - m_pressScene;
    // The reference control lands on the grid of the band it lands in; the others keep their
    // places relative to it.
    const QRectF refBox = SceneBox(selection.front()).translated(delta);
    int refBand = BandAtScene(refBox.topLeft() + QPointF(0, 1));
    if (refBand < 0)
        refBand = selection.front().band;
    const QPointF origin = BandArea(refBand).topLeft();
    const QPointF mm = (refBox.topLeft() - origin) / m_scale;
    const QPointF snapped(SnapToGrid(mm.x(), kGrid), SnapToGrid(mm.y(), kGrid));
    delta += (snapped - mm) * m_scale;

    std::vector<ControlPlacement> places;
    for (const ControlRef& ref : selection) {
        const QRectF box = SceneBox(ref).translated(delta);
        int band = BandAtScene(box.topLeft() + QPointF(0, 1));
        if (band < 0)
            band = ref.band;
        const QPointF bandOrigin = BandArea(band).topLeft();
        QPointF topLeft = (box.topLeft() - bandOrigin) / m_scale;
        topLeft = QPointF(std::round(topLeft.x() * 1000) / 1000, std::round(topLeft.y() * 1000) / 1000);
        places.push_back({band, QRectF(topLeft, box.size() / m_scale)});
        // Sizes come back from pixels: keep the stored ones exactly.
        places.back().box.setSize(ControlBox(*FindControl(m_document->Template(), ref)).size());
    }
    if (!m_document->Edit(MoveStep(), [&](ReportTemplate& t, ControlRefs& sel, int&) {
            const ReportTemplate before = t;
            sel = PlaceControls(t, sel, places);
            FitBandsToControls(t, sel);
            return !(t == before);
        }))
        Rebuild(); // nothing moved: put the items back
}

void TemplateCanvas::FinishResize(QPointF scene)
{
    const TemplateControl* c = FindControl(m_document->Template(), m_resizeRef);
    if (!c)
        return;
    const QPointF d = (scene - m_pressScene) / m_scale;
    const QRectF box = ControlBox(*c);
    double left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    const int h = m_handle;
    if (h == 0 || h == 6 || h == 7)
        left = SnapToGrid(left + d.x(), kGrid);
    if (h == 2 || h == 3 || h == 4)
        right = SnapToGrid(right + d.x(), kGrid);
    if (h == 0 || h == 1 || h == 2)
        top = SnapToGrid(top + d.y(), kGrid);
    if (h == 4 || h == 5 || h == 6)
        bottom = SnapToGrid(bottom + d.y(), kGrid);
    QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    const bool line = c->kind == TemplateControlKind::Line;
    if (!line) {
        r.setWidth(std::max(r.width(), kGrid));
        r.setHeight(std::max(r.height(), kGrid));
    }
    const ControlRef ref = m_resizeRef;
    if (!m_document->Edit(ResizeStep(), [&](ReportTemplate& t, ControlRefs&, int&) {
            TemplateControl& control = *FindControl(t, ref);
            const QRectF old = ControlBox(control);
            SetControlBox(control, r);
            FitBandsToControls(t, {ref});
            return old != ControlBox(control);
        }))
        Rebuild();
}

void TemplateCanvas::UpdateCursor(QPointF scene)
{
    if (m_pendingInsert) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    for (const ControlRef& ref : m_document->Selection()) {
        if (TemplateControlItem* item = ItemOf(ref)) {
            const int handle = item->HandleAt(scene);
            if (handle >= 0) {
                viewport()->setCursor(HandleCursor(handle));
                return;
            }
        }
    }
    if (ItemAt(scene))
        viewport()->setCursor(Qt::SizeAllCursor);
    else if (BandEdgeAt(scene) >= 0)
        viewport()->setCursor(Qt::SplitVCursor);
    else
        viewport()->unsetCursor();
}

void TemplateCanvas::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_pendingInsert) {
            m_pendingInsert.reset();
            viewport()->unsetCursor();
        } else {
            m_document->SetSelection({});
        }
        return;
    }
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (m_document->Selection().empty()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    const double step = (event->modifiers() & Qt::ControlModifier) ? 0.1 : kGrid;
    if (event->modifiers() & Qt::ShiftModifier) {
        m_document->Edit(
            ResizeStep(),
            [&](ReportTemplate& t, ControlRefs& selection, int&) {
                const bool changed = ResizeControls(t, selection, dx * step, dy * step, 0.1);
                FitBandsToControls(t, selection);
                return changed;
            },
            2);
    } else {
        m_document->Edit(
            MoveStep(),
            [&](ReportTemplate& t, ControlRefs& selection, int&) {
                const bool changed = MoveControls(t, selection, dx * step, dy * step);
                FitBandsToControls(t, selection);
                return changed;
            },
            1);
    }
}
