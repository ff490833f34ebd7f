#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTest>

// A user choosing a row: he clicks the first shown row, then moves to the next one with the Down
// key. The list's selection is then the second row, while the row clicked was another; a command
// must act on the selection. The list is shown first, so that it has rows to click.
inline void ClickFirstRowThenKeyDown(QAbstractItemView* list, QHeaderView* header)
{
    list->window()->show();
    int column = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            break;
    }
    const QRect first = list->visualRect(list->model()->index(0, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::keyClick(list, Qt::Key_Down);
}

// A user clicking the header of a column (the list sorts by it).
inline void ClickHeader(QHeaderView* header, int logicalIndex)
{
    Q_EMIT header->sectionClicked(logicalIndex);
}
