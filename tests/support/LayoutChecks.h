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

// What a user sees wrong in a window as it is drawn now (shown and laid out), walking every
// visible control down from the window: a control that leaves its parent (the content of a scroll
// area may be larger than its viewport), a control cut below what it shows (a caption, a date, the
// current entry of a list), two controls that cover each other (what they show, clipped by their
// parents: a button over a label, an edit over an edit), a scroll area that does not start at its
// top and left, and a window larger than `screen` less a title bar. Each entry names the controls
// by their class and text; empty when all is well.
QStringList DrawnFaults(QWidget* window, const QSize& screen);

// The push buttons of a window that a user cannot reach without scrolling: each visible button
// not wholly drawn where the window shows it (a scroll area's viewport, or any parent, cuts it).
// A window keeps its buttons in view; only its content scrolls. Empty when all is well.
QStringList ButtonsOutOfView(QWidget* window);
