#pragma once

#include <QString>

class QComboBox;

// Shows a stored value in a drop-down list: the entry equal to the text (ignoring case) is
// chosen; a text the list does not hold is added and chosen, so that a stored value is never
// replaced by the list's first entry. An editable list takes the text as typed; an empty text
// (or no list) leaves the selection.
void SelectKeepingText(QComboBox* combo, const QString& text);
