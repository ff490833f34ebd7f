#include "common/WindowScroller.h"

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
        const QSize display(m_scroller->displayWidth, m_scroller->displayHeight);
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

void CWindowScroller::Attach(QWidget* window)
{
    Detach();
    if (!window)
        return;
    m_window = window;
    m_content = new CScrollPage(this);
    // The layout goes with the controls it places (setLayout takes it from the window); controls
    // the window placed by hand keep their places on the page.
    if (QLayout* layout = window->layout())
        m_content->setLayout(layout);
    MoveChildren(window, m_content);
    m_area = new QScrollArea(window);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setWidget(m_content);
    m_area->verticalScrollBar()->setSingleStep(lineStep);
    m_area->horizontalScrollBar()->setSingleStep(lineStep);
    m_frame = new QVBoxLayout(window);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->addWidget(m_area);
}

void CWindowScroller::Detach()
{
    if (m_window && m_content) {
        delete m_frame.data();
        if (QLayout* layout = m_content->layout())
            m_window->setLayout(layout);
        MoveChildren(m_content, m_window);
    }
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

int CWindowScroller::ScrollPosX() const
{
    return m_area ? m_area->horizontalScrollBar()->value() : 0;
}

int CWindowScroller::ScrollPosY() const
{
    return m_area ? m_area->verticalScrollBar()->value() : 0;
}
