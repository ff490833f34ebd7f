#pragma once

#include <QRect>
#include <QString>

// One user-configurable field of a form or list: the column settings dialog edits lists of it,
// the layout designers place forms from lists of it. Rectangles are in client pixels of the
// form; a null QRect means "not placed yet".
struct ColumnFieldInfo
{
    int id = 0;
    int isshow = 0;
    QString origcolumnname;
    QString caption;
    QString dbname;
    int columntype = 0; // 0 text, 1 choice, 2 date
    int isuniq = 0;
    int isforce = 0;
    int itemIndex = 0;
    int labelId = 0;
    int contentId = 0;
    int thirdId = 0;
    QRect labelRect;
    QRect contentRect;
    QRect thirdRect;
    QString asscustomer;
    QString assdbcustomer;
    int instoragefill = 0;
};
