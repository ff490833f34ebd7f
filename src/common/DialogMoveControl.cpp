/*
 * Lets the user arrange a dialog's child controls with mouse, arrow keys and menu. A press takes
 * m_mode from Idle to Band, Moving or Resizing, and a release or cancel takes it back. A drag
 * changes only the copies in m_working; on release they go to the tracker's selection and from
 * there, through ApplyTrackedRects, to the controls. The dialog paints the grid, and an overlay
 * kept above the controls paints frames and outlines. Edits are not written to fields, so a
 * derived class that stores a layout must read the controls' geometry.
 */
#include "common/DialogMoveControl.h"

#include "platform/Dialogs.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// Paints the selection frames and drag outlines above the field controls; lets the mouse through.
class CDialogMoveControl::Overlay : public QWidget
{
public:
    explicit Overlay(CDialogMoveControl* owner) : QWidget(owner), m_owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // During a drag the selection still holds the old rectangles, so the frames stay at the
        // starting place while dashed outlines show where the controls would go.
        if (m_owner->m_mode == Moving || m_owner->m_mode == Resizing) {
            if (m_owner->m_moved) {
                p.setPen(QPen(Qt::black, 1, Qt::DashLine));
                for (const QRect& r : m_owner->m_working)
                    p.drawRect(r.adjusted(0, 0, -1, -1));
            }
            for (const TrackedRect& e : m_owner->tracker.Selection())
                CMultiRectTracker::DrawFrame(p, e.rect, e.style);
            return;
        }
        m_owner->tracker.Draw(p);
        if (m_owner->m_mode == Band && !m_owner->m_band.isEmpty()) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(m_owner->m_band.adjusted(0, 0, -1, -1));
        }
    }

private:
    CDialogMoveControl* m_owner;
};

CDialogMoveControl::CDialogMoveControl(std::vector<ColumnFieldInfo> fieldList, QWidget* parent)
    : QDialog(parent), fields(std::move(fieldList))
{
    setFocusPolicy(Qt::StrongFocus);
    m_overlay = new Overlay(this);
    // The items need only ids, so they can be built before any control is registered.
    BuildItems();
}

CDialogMoveControl::~CDialogMoveControl() = default;

void CDialogMoveControl::RegisterControl(int id, QWidget* control)
{
    m_controls.insert(id, control);
    // A new child widget is stacked above its siblings and would otherwise cover the overlay.
    m_overlay->raise();
}

QWidget* CDialogMoveControl::Control(int id) const
{
    // An id that was never registered gives null, which callers have to test for.
    return m_controls.value(id).data();
}

void CDialogMoveControl::MoveControl(int id, const QRect& rect)
{
    if (QWidget* w = Control(id))
        w->setGeometry(rect);
}

void CDialogMoveControl::BuildItems()
{
    items.clear();
    for (const ColumnFieldInfo& f : fields) {
        if (!f.isshow)
            continue; // a field that is not shown can never be selected
        if (f.contentId != 0)
            items.push_back(std::make_unique<CDesignerItem>(this, f.contentId));
        if (f.labelId != 0)
            items.push_back(std::make_unique<CDesignerItem>(this, f.labelId));
    }
}

void CDialogMoveControl::OnInitDialog()
{
    m_initialised = true;
    // stack the item controls in item order, the last on top
    for (const auto& item : items)
        if (QWidget* w = Control(item->ControlId()))
            w->raise();
    m_overlay->raise();
    ShowDesignItems(designMode);
}

void CDialogMoveControl::SetDesignMode(bool on)
{
    designMode = on;
    tracker.ClearSelection();
    ShowDesignItems(on);
    // Takes the focus from the child controls so that arrow keys reach the dialog.
    setFocus();
    Repaint();
}

void CDialogMoveControl::ShowDesignItems(bool on)
{
    for (const auto& item : items) {
        QWidget* w = Control(item->ControlId());
        if (!w)
            continue;
        if (on) {
            // Only controls of items are shown here, that is, of fields whose isshow was set when
            // the items were built.
            w->setVisible(true);
            item->Enable(0);
        } else {
            item->Enable(1);
        }
        // in design mode the dialog itself takes every click
        w->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    }
}

QSize CDialogMoveControl::GridSpacing() const
{
    // dialog units: a quarter of the average character width, an eighth of the character height
    const QFontMetrics fm(font());
    const int baseX = qMax(1, fm.averageCharWidth());
    const int baseY = qMax(1, fm.height());
    // Multiplies before dividing to keep precision: a step of 5 at a character width of 7 gives 35
    // / 4 = 8 pixels. The lower bound of 1 keeps the grid from collapsing to zero spacing.
    return QSize(qMax(1, gridStepX * baseX / 4), qMax(1, gridStepY * baseY / 8));
}

// Decides by what lies under the pointer: nothing tracked starts a band, the middle of a selected
// control moves the whole selection, and a handle resizes one control. A press during a running
// drag is ignored.
void CDialogMoveControl::OnLButtonDown(const QPoint& point, bool ctrl)
{
    if (!designMode || m_mode != Idle)
        return;
    m_start = m_last = point;
    m_moved = false;
    const int hit = tracker.HitTest(point);
    if (hit == -1) {
        // Ctrl keeps the selection, so the band or click adds to it.
        if (!ctrl)
            tracker.ClearSelection();
        m_mode = Band;
        m_band = QRect();
    } else if (hit == CMultiRectTracker::hitMiddle) {
        m_mode = Moving;
        m_hit = hit;
        m_working.clear();
        for (const TrackedRect& e : tracker.Selection())
            m_working.push_back(e.rect);
        // the press itself is implicitly grabbed by Qt until the button is released
    } else {
        // Resizing handles a single control. The one remaining entry is what OnMouseMove relies on
        // when it uses front() and m_working[0].
        tracker.ReduceToCurrent();
        m_mode = Resizing;
        m_hit = hit;
        m_working.assign(1, tracker.Selection().front().rect);
    }
    Repaint();
}

void CDialogMoveControl::OnMouseMove(const QPoint& point)
{
    switch (m_mode) {
    case Idle:
        return;
    case Band:
        // Normalised so that the band can be drawn in any direction.
        m_band = QRect(m_start, point).normalized();
        break;
    case Moving:
        // Moving adds the step since the last event. From x 10 to 14 and then 20 the steps are 4
        // and 6, together 10.
        for (QRect& r : m_working)
            r.translate(point - m_last);
        if (point != m_start)
            m_moved = true;
        break;
    case Resizing:
        // Resizing starts each time from the untouched rectangle in the tracker and applies the
        // whole distance from the press, so nothing adds up between events.
        m_working[0] =
            CMultiRectTracker::ResizeByHandle(tracker.Selection().front().rect, m_hit, point - m_start);
        if (point != m_start)
            m_moved = true;
        break;
    }
    m_last = point;
    Repaint();
}

void CDialogMoveControl::OnLButtonUp(const QPoint& point)
{
    // A release can arrive after the drag was cancelled with Esc or the right button; it must then
    // change nothing.
    if (m_mode == Idle)
        return;
    // Takes in the release point itself, in case no move event came for it.
    OnMouseMove(point);
    const Mode mode = m_mode;
    m_mode = Idle;
    if (mode == Band) {
        const QRect band = QRect(m_start, point).normalized();
        // Press and release on the same pixel give a 1 x 1 rectangle, which counts as a click. One
        // pixel to the right gives a width of 2 and so a band.
        if (band.width() > 1 || band.height() > 1) {
            for (const auto& item : items) {
                const QRect r = item->GetRect();
                // The band picks up only items lying wholly inside it. The IsSelected test avoids
                // a second entry for a control kept selected with Ctrl.
                if (!r.isNull() && band.contains(r) && !tracker.IsSelected(item->ControlId()))
                    tracker.Add(r, item->ControlId());
            }
        } else {
            // A click selects on release, and only the first item in list order that contains the
            // point.
            for (const auto& item : items) {
                const QRect r = item->GetRect();
                if (!r.isNull() && r.contains(m_start)) {
                    if (!tracker.IsSelected(item->ControlId()))
                        tracker.Add(r, item->ControlId());
                    break;
                }
            }
        }
        m_band = QRect();
    } else if (m_moved) {
        auto& sel = tracker.Selection();
        // Both lists have the order of the selection at the press, so equal positions belong to
        // the same control.
        for (size_t i = 0; i < sel.size() && i < m_working.size(); ++i)
            sel[i].rect = m_working[i];
        ApplyTrackedRects();
    }
    m_working.clear();
    m_moved = false;
    Repaint();
}

// Nothing needs to be moved back, because neither the selection nor the controls change before the
// release.
void CDialogMoveControl::CancelTracking()
{
    if (m_mode == Idle)
        return;
    m_mode = Idle;
    m_moved = false;
    m_working.clear();
    m_band = QRect();
    Repaint();
}

// Moves the selection by 5 pixels. The result tells event whether the key was used: true for an
// arrow, even with nothing selected, and false for other keys, which then get their normal
// handling.
bool CDialogMoveControl::OnKeyDown(int key)
{
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -5;
        break;
    case Qt::Key_Right:
        dx = 5;
        break;
    case Qt::Key_Up:
        dy = -5;
        break;
    case Qt::Key_Down:
        dy = 5;
        break;
    default:
        return false;
    }
    tracker.Offset(dx, dy);
    ApplyTrackedRects();
    Repaint();
    return true;
}

void CDialogMoveControl::OnAlignCommand(int command)
{
    AlignMode mode;
    switch (command) {
    case ID_ALIGN_LEFT:
        mode = alignLeft;
        break;
    case ID_ALIGN_RIGHT:
        mode = alignRight;
        break;
    case ID_ALIGN_TOP:
        mode = alignTop;
        break;
    case ID_ALIGN_BOTTOM:
        mode = alignBottom;
        break;
    case ID_SAME_WIDTH:
        mode = sameWidth;
        break;
    case ID_SAME_HEIGHT:
        mode = sameHeight;
        break;
    case ID_SAME_SIZE:
        mode = sameSize;
        break;
    default:
        return;
    }
    // The tracker computes the new rectangles; the controls follow only through ApplyTrackedRects.
    tracker.Align(mode);
    ApplyTrackedRects();
    Repaint();
}

void CDialogMoveControl::RunCommand(int command)
{
    if (command == ID_RESTORE_DEFAULT)
        OnRestoreDefault();
    else if (command == ID_SAME_AS_ADMIN)
        OnSameAsAdministrator();
    else
        OnAlignCommand(command);
}

QMenu* CDialogMoveControl::BuildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("位置设置"), parent);
    const std::pair<int, const char16_t*> entries[] = {
        {ID_ALIGN_LEFT, u"左对齐"},    {ID_ALIGN_RIGHT, u"右对齐"},       {ID_ALIGN_TOP, u"上对齐"},
        {ID_ALIGN_BOTTOM, u"下对齐"},  {ID_SAME_SIZE, u"大小一样"},       {ID_SAME_WIDTH, u"宽度一样"},
        {ID_SAME_HEIGHT, u"高度一样"}, {ID_RESTORE_DEFAULT, u"恢复默认"}, {ID_SAME_AS_ADMIN, u"与管理员一致"},
    };
    for (const auto& [id, text] : entries) {
        QAction* a = menu->addAction(QString::fromUtf16(text));
        a->setData(id);
        // The init capture copies the id, since a structured binding could not be captured by name
        // in C++17 and the loop variable is gone when the action fires.
        connect(a, &QAction::triggered, this, [this, id = id] { RunCommand(id); });
    }
    return menu;
}

void CDialogMoveControl::ApplyTrackedRects()
{
    for (const TrackedRect& e : tracker.Selection())
        MoveControl(e.controlId, e.rect);
}

void CDialogMoveControl::Repaint()
{
    // The grid belongs to the dialog and the frames to the overlay, so both need an update.
    update();
    m_overlay->update();
}

void CDialogMoveControl::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!designMode || !showGrid)
        return;
    QPainter p(this);
    p.setPen(Qt::black);
    const QSize d = GridSpacing();
    // the counts divide by the steps in dialog units, as the grid always did
    const int nx = width() / qMax(1, gridStepX);
    const int ny = height() / qMax(1, gridStepY);
    // The pixel test ends the loop where the spacing exceeds the step. At width 400, step 10 and
    // spacing 20, nx is 40 but the last column is i = 19, at 380.
    for (int i = 1; i <= nx && i * d.width() < width(); ++i)
        for (int j = 1; j <= ny && j * d.height() < height(); ++j)
            p.drawPoint(i * d.width(), j * d.height());
}

void CDialogMoveControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(event->position().toPoint(), event->modifiers() & Qt::ControlModifier);
        return;
    }
    if (event->button() == Qt::RightButton) {
        // During a drag the right button cancels it instead of opening the menu.
        if (IsTracking()) {
            CancelTracking();
            return;
        }
        // Freed when the handler ends; as a mere child of the dialog, a menu would pile up with
        // every right click.
        std::unique_ptr<QMenu> menu(BuildContextMenu(this));
        ExecMenu(menu.get(), event->globalPosition().toPoint());
        return;
    }
    QDialog::mousePressEvent(event);
}

void CDialogMoveControl::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint());
}

void CDialogMoveControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
}

void CDialogMoveControl::keyPressEvent(QKeyEvent* event)
{
    // Without a drag, Esc goes on to QDialog, which rejects the dialog.
    if (event->key() == Qt::Key_Escape && IsTracking()) {
        CancelTracking();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter does nothing in a designer
    QDialog::keyPressEvent(event);
}

bool CDialogMoveControl::event(QEvent* event)
{
    // arrow keys move the selection instead of moving the focus between controls
    if (event->type() == QEvent::KeyPress && designMode) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrows are held back during a drag, since the release would overwrite their effect with
        // the rectangles copied at the press.
        if (!IsTracking() && OnKeyDown(key->key()))
            return true;
    }
    return QDialog::event(event);
}

void CDialogMoveControl::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The overlay must cover the whole dialog, or frames outside it would be cut off.
    m_overlay->setGeometry(rect());
}

void CDialogMoveControl::showEvent(QShowEvent* event)
{
    // OnInitDialog is virtual, so a derived class sets up its controls here, before the dialog's
    // first appearance.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}
