#pragma once

#include "data/SettingsRows.h"

#include <QString>

#include <vector>

// Full path of ContentValue.ini, set by the value-tree editor's constructor and kept afterwards.
extern QString g_contentValueIniPath;

// config/ContentValue.ini of the current program folder.
QString ContentValueIniPath();

// The position of a value among its siblings, from section TreeOrder; 400 without a key.
int ReadTreeOrder(int itemId);
// Writes every entry as key itemId = sortOrder.
void WriteTreeOrder(const std::vector<TreeOrderInfo>& entries);
