#pragma once

#include "data/SettingsRows.h"

#include <vector>

// Rows of treeparametes for the navigation tree and its settings, in table order. Each reads
// nothing while no user is logged in or when the query fails.
std::vector<TreeParamInfo> GuideLoadTreeParamsByType(int type); // rows of one treetype
std::vector<TreeParamInfo> GuideLoadTreeRoots(int type);        // rows of one treetype without parent
// False when the query could not be run; rows is then left alone.
bool GuideQueryTreeParams(const QString& sql, const QVariantList& params, std::vector<TreeParamInfo>* rows);
