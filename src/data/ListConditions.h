#pragma once

#include "data/LocalDatabase.h"

#include <QString>

// "column like ?" matching the text anywhere in the column, with '%', '_' and the escape
// character of the text matched as themselves; with matchCase, "instr(column, ?) > 0", where
// letters match only in the case typed. The column is the program's own name, never input. An
// empty (or blank) text gives the empty condition.
SqlCondition ContainsTextCondition(const QString& column, const QString& text, bool matchCase = false);

// The column's date lies within the two days (texts "yyyy-MM-dd"), both included, as
// datediff('day', ...) reads dates; a value that is no date is outside. The cheap comparison of
// the first ten characters runs first, so datediff reads only the rows it may keep.
SqlCondition DayRangeCondition(const QString& column, const QString& fromDay, const QString& toDay);

// The column's date lies before the day (text "yyyy-MM-dd"), counted in whole days as
// DayRangeCondition counts them; a value that is no date is outside.
SqlCondition DayBeforeCondition(const QString& column, const QString& day);
// The column's date lies on or before the day.
SqlCondition DayUpToCondition(const QString& column, const QString& day);
