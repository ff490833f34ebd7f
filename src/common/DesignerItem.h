#pragma once

#include <QRect>

class CDialogMoveControl;

// One designed control of a form-layout designer, known by its control id.
class CDesignerItem
{
public:
    CDesignerItem(CDialogMoveControl* owner, int controlId) : m_owner(owner), m_controlId(controlId) {}

    int ControlId() const { return m_controlId; }
    // The control's rectangle in the designer's client coordinates; null when the designer has no
    // control of that id.
    QRect GetRect() const;
    // 0 disables, 1 enables the control; other values do nothing.
    void Enable(int on);

private:
    CDialogMoveControl* m_owner;
    int m_controlId;
};
