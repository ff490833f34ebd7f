#pragma once

#include <QString>

// Rows of the settings tables.

// One treeparametes row: a category value (customer types, pay methods and the like) or a
// navigation item.
struct TreeParamInfo
{
    int treeparametersid = 0;
    QString parentname;
    QString name;
    QString dbname;
    int treetype = 0;
    // Set only by the show/hide dialog; no column.
    int showFlag = 0;
    int showOrder = 0;
};

// One entry of a sibling list being reordered.
struct TreeOrderInfo
{
    int itemId = 0;    // the treeparametersid
    int sortOrder = 0; // the position written to the order file
    QString itemText;
};
