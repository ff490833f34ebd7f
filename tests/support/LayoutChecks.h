#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

class QWidget;

// What a user would see cut or covered among controls placed side by side: every pair of the
// visible widgets that overlap, every one that leaves `bounds` (in the coordinates of the first
// widget's parent), and every one too narrow for what it shows. Each entry names the controls
// by their texts; empty when all is well.
QStringList LayoutFaults(const QList<QWidget*>& widgets, const QRect& bounds);

// The visible child widgets of a container, in creation order.
QList<QWidget*> VisibleChildren(QWidget* container);
