#include "common/WindowScroller.h"

#include <QBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The page of the scroll area: at least the display size and what its layout needs, so that a
// window smaller than that scrolls instead of squeezing the controls.
class CScrollPage final : public QWidget
{
public:
    explicit CScrollPage(const CWindowScroller* scroller) : m_scroller(scroller) {}

    QSize minimumSizeHint() const override
    {
        const QSize display(m_scroller->displayWidth, m_scroller->displayHeight - m_scroller->KeptHeight());
        return layout() ? layout()->minimumSize().expandedTo(display) : display;
    }
    QSize sizeHint() const override
    {
        return layout() ? layout()->sizeHint().expandedTo(minimumSizeHint()) : minimumSizeHint();
    }

private:
    const CWindowScroller* m_scroller;
};

// Moves the children of `from` that are not windows onto `to`, each as shown or hidden as it was.
void MoveChildren(QWidget* from, QWidget* to)
{
    for (QWidget* child : from->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        child->setParent(to);
        child->setHidden(hidden);
    }
}

} // namespace

CWindowScroller::~CWindowScroller()
{
    Detach();
}

void CWindowScroller::Attach(QWidget* window, QLayout* kept)
{
    Detach();
    if (!window)
        return;
    m_window = window;
    m_content = new CScrollPage(this);
    // The layout goes with the controls it places (setLayout takes it from the window); controls
    // the window placed by hand keep their places on the page.
    QLayout* layout = window->layout();
    if (layout && kept && qobject_cast<QBoxLayout*>(layout) && layout->indexOf(kept) >= 0) {
        layout->removeItem(kept);
        m_kept = kept;
    }
    if (layout)
        m_content->setLayout(layout);
    MoveChildren(window, m_content);
    m_area = new QScrollArea(window);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setWidget(m_content);
    m_area->verticalScrollBar()->setSingleStep(lineStep);
    m_area->horizontalScrollBar()->setSingleStep(lineStep);
    auto* frame = new QVBoxLayout(window);
    m_frame = frame;
    m_frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_area, 1);
    if (m_kept) {
        // the row keeps the page's side and bottom margins; its controls go back onto the window
        m_keptMargins = m_kept->contentsMargins();
        const QMargins page = layout->contentsMargins();
        m_kept->setContentsMargins(page.left(), 0, page.right(), page.bottom());
        frame->addLayout(m_kept);
    }
}

void CWindowScroller::Detach()
{
    if (m_window && m_content) {
        if (m_kept) {
            m_frame->removeItem(m_kept);
            m_kept->setContentsMargins(m_keptMargins);
        }
        delete m_frame.data();
        if (QLayout* layout = m_content->layout()) {
            if (auto* box = qobject_cast<QBoxLayout*>(layout); box && m_kept)
                box->addLayout(m_kept);
            m_window->setLayout(layout);
        }
        MoveChildren(m_content, m_window);
    }
    m_kept = nullptr;
    delete m_area.data(); // owns the content page
    m_area = nullptr;
    m_content = nullptr;
    m_frame = nullptr;
    m_window = nullptr;
}

void CWindowScroller::SetDisplaySize(int width, int height)
{
    displayWidth = width;
    displayHeight = height;
    if (m_content)
        m_content->updateGeometry();
}

int CWindowScroller::KeptHeight() const
{
    if (!m_kept || !m_frame)
        return 0;
    return m_kept->sizeHint().height() + m_frame->spacing();
}

int CWindowScroller::ScrollPosX() const
{
    return m_area ? m_area->horizontalScrollBar()->value() : 0;
}

int CWindowScroller::ScrollPosY() const
{
    return m_area ? m_area->verticalScrollBar()->value() : 0;
}
