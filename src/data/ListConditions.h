#pragma once

#include "data/LocalDatabase.h"

#include <QString>

// "column like ?" matching the text anywhere in the column, with '%', '_' and the escape
// character of the text matched as themselves; with matchCase, "instr(column, ?) > 0", where
// letters match only in the case typed. The column is the program's own name, never input. An
// empty (or blank) text gives the empty condition.
SqlCondition ContainsTextCondition(const QString& column, const QString& text, bool matchCase = false);

// Every period filter of the program: the column's calendar day lies within the two days (texts
// "yyyy-MM-dd"), both included; an empty end leaves that side open (both empty: no condition).
// A value of the stored form "yyyy-MM-dd..." is compared as text, which an index on the column
// can answer (a day the form allows but the calendar has not, such as "2026-02-30", is taken as it
// reads). Any other value counts by the day datediff reads in it (StoredDayOf), so "2026-12-2"
// and "2026-12-2 9:30" are the 2nd of December; such values are found through the partial index
// of them where the column has one (see the schema's indexes). A value that is no date is outside,
// and so is every row when an end given is no day.
SqlCondition DayRangeCondition(const QString& column, const QString& fromDay, const QString& toDay);

// The column's day lies before the day (text "yyyy-MM-dd").
SqlCondition DayBeforeCondition(const QString& column, const QString& day);
// The column's day lies on or before the day.
SqlCondition DayUpToCondition(const QString& column, const QString& day);
