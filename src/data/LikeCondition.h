#pragma once

#include "data/LocalDatabase.h"

#include <QString>

// "column like ?" matching the text anywhere in the column, with '%', '_' and the escape
// character of the text matched as themselves. The column is the program's own name, never
// input. An empty (or blank) text gives the empty condition.
SqlCondition ContainsTextCondition(const QString& column, const QString& text);
