#include "common/WindowScroller.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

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
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    m_area = new QScrollArea(window);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(false);
    m_content = new QWidget;
    for (QWidget* child : children)
        if (!child->isWindow())
            child->setParent(m_content);
    m_content->resize(displayWidth, displayHeight);
    m_area->setWidget(m_content);
    m_area->verticalScrollBar()->setSingleStep(lineStep);
    m_area->horizontalScrollBar()->setSingleStep(lineStep);
    if (!window->layout()) {
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    window->layout()->addWidget(m_area);
    m_area->show();
    for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(!child->isHidden());
}

void CWindowScroller::Detach()
{
    if (m_window && m_content) {
        for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool hidden = child->isHidden();
            child->setParent(m_window);
            child->setHidden(hidden);
        }
    }
    delete m_area.data(); // owns the content page
    m_area = nullptr;
    m_content = nullptr;
    m_window = nullptr;
}

void CWindowScroller::SetDisplaySize(int width, int height)
{
    displayWidth = width;
    displayHeight = height;
    if (m_content)
        m_content->resize(width, height);
}

int CWindowScroller::ScrollPosX() const
{
    return m_area ? m_area->horizontalScrollBar()->value() : 0;
}

int CWindowScroller::ScrollPosY() const
{
    return m_area ? m_area->verticalScrollBar()->value() : 0;
}
