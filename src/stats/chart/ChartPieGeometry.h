#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>

#include <cmath>

// Geometry the pie and ring painters share with the label placement: both ask where a slice's
// label would stand.

// The unit step towards the angle `degrees`, clockwise from 12 o'clock (y grows downwards).
inline QPointF Towards(double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return {std::sin(a), -std::cos(a)};
}

// The text box of a label centred on a point.
inline QRect LabelBox(const QPointF& centre, const QSize& size)
{
    return QRect(int(std::lround(centre.x() - size.width() / 2.0)),
                 int(std::lround(centre.y() - size.height() / 2.0)), size.width(), size.height());
}
