/*
 * Selects a stored text in a combo box; in a fixed list the first match keeps its own spelling, so
 * "abc" chooses "ABC" and adds nothing.
 */
#include "followup/ComboText.h"

#include <QComboBox>

void SelectKeepingText(QComboBox* combo, const QString& text)
{
    if (!combo || text.isEmpty())
        return;
    if (combo->isEditable()) {
        combo->setCurrentText(text);
        return;
    }
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->addItem(text);
    combo->setCurrentIndex(combo->count() - 1);
}
