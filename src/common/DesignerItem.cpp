/*
 * Finds its control by id through the owning designer on every call, so an id without a control
 * gives a null rectangle or no action.
 */
#include "common/DesignerItem.h"

#include "common/DialogMoveControl.h"

#include <QWidget>

QRect CDesignerItem::GetRect() const
{
    const QWidget* w = m_owner->Control(m_controlId);
    return w ? w->geometry() : QRect();
}

void CDesignerItem::Enable(int on)
{
    QWidget* w = m_owner->Control(m_controlId);
    if (!w || (on != 0 && on != 1))
        return;
    w->setEnabled(on == 1);
}
