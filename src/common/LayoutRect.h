#pragma once

#include "data/CustomerRows.h"

#include <QRect>

// Layout rectangles of the stored forms to and from Qt's; right and bottom are exclusive.
inline QRect ToQRect(const LayoutRect& r)
{
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

inline LayoutRect ToLayoutRect(const QRect& r)
{
    return LayoutRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
