#pragma once

#include <QString>

#include <vector>

// One row of treeparametes: a category value (customer type, pay method, ...) or a navigation
// item. Values are stored by caption in the tables that use them, never by id.
struct TreeParamInfo
{
    int treeparametersid = 0;
    QString parentname; // empty for a top-level value
    QString name;
    QString dbname;
    int treetype = 0;
    // Not columns of the table: set only by the show/hide dialog, 0 when a row is read.
    int showFlag = 0;
    int showOrder = 0;
};

// One sibling being reordered; itemText is filled only when sorting by caption.
struct TreeOrderInfo
{
    int itemId = 0;
    int sortOrder = 0;
    QString itemText;
};

// Full path of ContentValue.ini, set by the value-tree editor's constructor and kept afterwards.
extern QString g_contentValueIniPath;

// config/ContentValue.ini of the current program folder.
QString ContentValueIniPath();

// The position of a value among its siblings, from section TreeOrder; 400 without a key.
int ReadTreeOrder(int itemId);
// Writes every entry as key itemId = sortOrder.
void WriteTreeOrder(const std::vector<TreeOrderInfo>& entries);
