#pragma once

#include "platform/reporting/ReportTemplate.h"
#include "platform/reporting/TemplateEditing.h"

#include <QGraphicsView>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class QGraphicsScene;
class QRubberBand;
class TemplateDocument;
class TemplateControlItem;

// The design area: the template's bands at paper scale, their controls painted as they print.
// Click selects (Ctrl or Shift adds and removes), dragging moves the selection (into another band
// too), the handles resize, dragging a band's lower edge sets its height, dragging on empty paper
// draws a rubber band; positions snap to the grid. Arrow keys move the selection by a grid step
// (Ctrl: 0.1 mm), with Shift they resize it. After PrepareInsert the next click (or drag) in a
// band places a control of that kind. Every change is one step of the document's undo stack.
class TemplateCanvas : public QGraphicsView
{
    Q_OBJECT

public:
    explicit TemplateCanvas(TemplateDocument* document, QWidget* parent = nullptr);
    ~TemplateCanvas() override;

    static constexpr double kGrid = 1.0; // mm

    // Normal view: the bands one under another, each under its caption. Page view: the bands on
    // the paper, between its margins, with the page footer at the paper's foot.
    void SetPageView(bool page);
    bool PageView() const { return m_pageView; }
    void SetNative(bool native);

    // The next click in a band inserts a control of the kind; Escape cancels.
    void PrepareInsert(TemplateControlKind kind);
    std::optional<TemplateControlKind> PendingInsert() const { return m_pendingInsert; }
    // Inserts a control of the kind into the band with its box (mm, in the band); the new
    // control becomes the selection. What a click after PrepareInsert does.
    void InsertControl(TemplateControlKind kind, int band, QRectF box);

    // Scene pixels per millimetre.
    double Scale() const { return m_scale; }
    // The scene rectangle of a band's area (without its caption), and the scene point of a
    // point of a band (mm); for the tests, which click and drag in viewport coordinates.
    QRectF BandArea(int band) const;
    QPointF ScenePoint(int band, QPointF mm) const;
    QPoint ViewportPoint(int band, QPointF mm) const;

    // The text the canvas shows in a control (parameters and fields in brackets).
    QString DesignText(const TemplateControl& control) const;

public Q_SLOTS:
    void Rebuild();
    void UpdateSelection();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    enum class Drag
    {
        None,
        Pending, // pressed on a control, not moved far enough yet
        Move,
        Resize,
        BandHeight,
        RubberBand,
        Insert,
    };

    // The band whose area (or caption) holds the scene point; -1 when none.
    int BandAtScene(QPointF scene) const;
    // The band whose lower edge lies within a few pixels of the scene point; -1 when none.
    int BandEdgeAt(QPointF scene) const;
    TemplateControlItem* ItemAt(QPointF scene) const;
    TemplateControlItem* ItemOf(const ControlRef& ref) const;
    QRectF SceneBox(const ControlRef& ref) const;
    void FinishMove(QPointF scene);
    void FinishResize(QPointF scene);
    void UpdateCursor(QPointF scene);

    TemplateDocument* m_document;
    QGraphicsScene* m_scene;
    double m_scale = 96.0 / 25.4;
    bool m_pageView = false;
    bool m_native = true;
    std::optional<TemplateControlKind> m_pendingInsert;
    std::vector<QRectF> m_bandAreas;    // scene rectangles, by band index
    std::vector<QRectF> m_bandCaptions; // normal view: the caption strip above each band
    QRectF m_paper;                     // page view: the paper
    std::vector<TemplateControlItem*> m_items;

    Drag m_drag = Drag::None;
    QPointF m_pressScene;
    ControlRef m_resizeRef;
    int m_handle = -1;
    int m_dragBand = -1;
    QRubberBand* m_rubberBand = nullptr;
    QPoint m_pressViewport;
};
