/*
 * Accepts Escape, Return and keypad Enter so they travel no further; other keys stay untouched.
 */
#include "sales/BillDialogKeys.h"

#include <QKeyEvent>

bool SwallowBillDialogCloseKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return true;
    default:
        return false;
    }
}
