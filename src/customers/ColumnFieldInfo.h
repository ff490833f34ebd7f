#pragma once

#include <QRect>
#include <QString>

// A control rectangle of a laid-out form: left, top, right, bottom in client pixels, right and
// bottom exclusive.
struct LayoutRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline QRect ToQRect(const LayoutRect& r)
{
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

inline LayoutRect ToLayoutRect(const QRect& r)
{
    return LayoutRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// One configurable field of a form or list: the column settings dialog edits lists of it, the
// layout designers place forms from lists of it.
struct ColumnFieldInfo
{
    int id = 0; // row id in its catalogue table
    int isshow = 0;
    QString origcolumnname; // the built-in caption
    QString caption;
    QString dbname;     // the database column of the field
    int columntype = 0; // 0 text, 1 choice, 2 date
    int isuniq = 0;
    int isforce = 0;
    // Only in memory: the position in the built-in catalogue, the form's control ids and rectangles.
    int itemIndex = 0;
    int labelId = 0;
    int contentId = 0;
    int thirdId = 0;
    LayoutRect labelRect;
    LayoutRect contentRect;
    LayoutRect thirdRect;
    QString asscustomer;   // caption of the linked customer field
    QString assdbcustomer; // its database column
    int instoragefill = 0; // 1: filled in at stock-in
    QString category;      // "成本" or "收入" for the cost and income columns of a transaction
};
